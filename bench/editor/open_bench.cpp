// Opening a 100 MB file of CR LF lines in the editor until the text shows,
// beside what Qt does with it plainly (QFile::readAll, QString::fromUtf8,
// QPlainTextEdit::setPlainText, shown in a box of the same size), in the
// same run: the editor's time as a ratio to Qt's. Then a character typed at
// the end of that text, until the box has repainted.

#include "editor/note.h"
#include "toolkit/form.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr qint64 fileBytes = 100'000'000;

// The file, made once: numbered lines of ordinary words, CR LF after each.
const QString& bigFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath("big.txt");
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray chunk;
        for (int line = 0; file.size() + chunk.size() < fileBytes; ++line) {
            chunk += "Line " + QByteArray::number(line) +
                     ": the quick brown fox jumps over the lazy dog, " +
                     QByteArray(line % 40, 'x') + "\r\n";
            if (chunk.size() > (1 << 20)) {
                file.write(chunk);
                chunk.clear();
            }
        }
        file.write(chunk);
        return p;
    }();
    return path;
}

// Lets the box lay out and paint what it shows now.
void show(QWidget* box)
{
    QApplication::processEvents();
    static_cast<QAbstractScrollArea*>(box)->viewport()->repaint();
}

double seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

void OpenBigFile(benchmark::State& state)
{
    const QString& path = bigFile();
    Note& note = tk::Form::get<Note>();
    note.Show(tk::Modality::Modeless);
    QPlainTextEdit plain;
    plain.setGeometry(note.Text1.widget()->geometry());
    plain.setFont(note.Text1.widget()->font());
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.show();

    double qtTotal = 0;
    double editorTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            plain.setPlainText(QString::fromUtf8(file.readAll()));
            show(&plain);
        }
        const double qt = seconds(timer);

        timer.restart();
        const std::optional<tk::DecodedText> opened = tk::readTextFile(path);
        note.Text1.setText(opened->text);
        show(note.Text1.widget());
        const double editor = seconds(timer);
        state.SetIterationTime(editor);
        qtTotal += qt;
        editorTotal += editor;

        plain.clear();
        note.Text1.setText(QString());
        QApplication::processEvents();
    }
    state.counters["Qt s"] = qtTotal / double(state.iterations());
    state.counters["ratio"] = editorTotal / qtTotal;
    note.Unload();
    QApplication::processEvents();
}

void TypeAtTheEnd(benchmark::State& state)
{
    Note& note = tk::Form::get<Note>();
    note.Show(tk::Modality::Modeless);
    note.Text1.setText(tk::readTextFile(bigFile())->text);
    QWidget* box = note.Text1.widget();
    box->setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(box, &end);
    show(box);
    double worst = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(box, &release);
        show(box);
        const double took = seconds(timer);
        worst = std::max(worst, took);
        state.SetIterationTime(took);
    }
    state.counters["worst ms"] = worst * 1000;
    note.Unload();
    QApplication::processEvents();
}

BENCHMARK(OpenBigFile)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TypeAtTheEnd)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
