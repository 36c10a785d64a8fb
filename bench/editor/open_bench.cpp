// The editor with large texts, in process (offscreen), each figure beside
// Qt's plain way in the same run:
//   OpenMemory: a 100 MB file of CR LF lines opened in the editor, the
//     process's peak memory while it opens and what it holds once the text
//     shows, beside QFile::readAll, QString::fromUtf8 and
//     QPlainTextEdit::setPlainText of the same file in a box of the same
//     size.
//   OpenBigFile: the same open until the text shows, its time as a ratio
//     to Qt's plain way.
//   TypeAtTheEnd: a character typed at the end of that text, until the box
//     has repainted.
//   OpenALongLine: a text that is one line of 1 or 10 MB (a minified file)
//     opened until it shows.
//   TypeIntoALongLine: a character typed into that text, at its end and at
//     its start, until the box has repainted.
// The files are made in a temporary folder, or in the folder that
// KANTEL_BENCH_TEXTS names, where they stay for the peers' script.

#include "bench/memory.h"
#include "editor/note.h"
#include "toolkit/form.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>

namespace {

const QDir& folder()
{
    static QTemporaryDir temporary;
    static const QDir dir(qEnvironmentVariableIsEmpty("KANTEL_BENCH_TEXTS")
                              ? temporary.path()
                              : qEnvironmentVariable("KANTEL_BENCH_TEXTS"));
    return dir;
}

// Writes a file of the given size once, from pieces that the generator
// gives for a running number.
QString madeFile(const QString& name, qint64 bytes, const std::function<QByteArray(int)>& piece,
                 const QByteArray& end = QByteArray())
{
    const QString path = folder().filePath(name);
    if (QFileInfo(path).size() == bytes)
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray chunk;
    qint64 written = 0;
    for (int i = 0; written + chunk.size() < bytes - end.size(); ++i) {
        chunk += piece(i);
        if (chunk.size() > (1 << 20)) {
            written += file.write(chunk);
            chunk.clear();
        }
    }
    chunk.truncate(bytes - end.size() - written);
    file.write(chunk + end);
    return path;
}

// Numbered lines of ordinary words, CR LF after each.
QString bigFile()
{
    return madeFile("lines-100MB.txt", 100'000'000, [](int line) {
        return "Line " + QByteArray::number(line) +
               ": the quick brown fox jumps over the lazy dog, " + QByteArray(line % 40, 'x') +
               "\r\n";
    });
}

// One line of records as a minified file has them, with one CR LF at its
// end.
QString longLineFile(int megabytes)
{
    return madeFile(
        QStringLiteral("one-line-%1MB.txt").arg(megabytes), megabytes * 1'000'000LL,
        [](int record) {
            const QByteArray n = QByteArray::number(record);
            return R"({"id":)" + n + R"(,"name":"item )" + n +
                   R"(","tags":["alpha","beta"],"value":0.)" + n + "},";
        },
        "\r\n");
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

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A box as Qt has it, beside the editor's, of the same size and font.
class PlainBox : public QPlainTextEdit {
public:
    explicit PlainBox(const Note& note)
    {
        setGeometry(note.Text1.widget()->geometry());
        setFont(note.Text1.widget()->font());
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        show();
    }
};

Note& openNote()
{
    Note& note = tk::Form::get<Note>();
    note.Show(tk::Modality::Modeless);
    QApplication::processEvents();
    return note;
}

void closeNote(Note& note)
{
    note.Unload();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// The process's memory in MiB: before, at its peak during, and after the
// work.
struct Memory {
    double before = 0;
    double peak = 0;
    double after = 0;
};

Memory memoryOf(const std::function<void()>& work)
{
    Memory memory;
    memory.before = double(bench::kibibytes("VmRSS:")) / 1024;
    bench::resetPeak();
    work();
    memory.peak = double(bench::kibibytes("VmHWM:")) / 1024;
    memory.after = double(bench::kibibytes("VmRSS:")) / 1024;
    return memory;
}

void OpenMemory(benchmark::State& state)
{
    const QString path = bigFile();
    for (auto _ : state) {
        Note& note = openNote();
        qsizetype characters = 0;
        const Memory editor = memoryOf([&] {
            std::optional<tk::DecodedText> opened = tk::readTextFile(path);
            characters = opened->text.size();
            note.Text1.setText(std::move(opened->text));
            opened.reset();
            show(note.Text1.widget());
        });
        state.counters["rest MiB"] = editor.after;
        state.counters["peak MiB"] = editor.peak;
        state.counters["peak / rest"] = editor.peak / editor.after;
        state.counters["rest / text"] = editor.after / (double(characters) * 2 / (1 << 20));
        state.counters["added peak / rest"] =
            (editor.peak - editor.before) / (editor.after - editor.before);
        const double textMiB = double(characters) * 2 / (1 << 20);
        state.counters["text MiB"] = textMiB;

        auto plain = std::make_unique<PlainBox>(note);
        closeNote(note);
        const Memory qt = memoryOf([&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            plain->setPlainText(QString::fromUtf8(file.readAll()));
            show(plain.get());
        });
        plain.reset();
        QApplication::processEvents();
        state.counters["Qt rest MiB"] = qt.after;
        state.counters["Qt peak MiB"] = qt.peak;
        state.counters["Qt peak / rest"] = qt.peak / qt.after;
        state.counters["before MiB"] = editor.before;
        state.counters["Qt before MiB"] = qt.before;
    }
}

void OpenBigFile(benchmark::State& state)
{
    const QString path = bigFile();
    Note& note = openNote();
    PlainBox plain(note);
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
        std::optional<tk::DecodedText> opened = tk::readTextFile(path);
        note.Text1.setText(std::move(opened->text));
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
    closeNote(note);
}

void OpenALongLine(benchmark::State& state)
{
    const QString path = longLineFile(int(state.range(0)));
    Note& note = openNote();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        std::optional<tk::DecodedText> opened = tk::readTextFile(path);
        note.Text1.setText(std::move(opened->text));
        show(note.Text1.widget());
        state.SetIterationTime(seconds(timer));
        note.Text1.setText(QString());
        QApplication::processEvents();
    }
    closeNote(note);
}

// Types characters into a text in the editor's box, where the caret is put
// by the key given, each until the box has repainted.
void typeInto(benchmark::State& state, const QString& path, Qt::Key where)
{
    Note& note = openNote();
    note.Text1.setText(tk::readTextFile(path)->text);
    QWidget* box = note.Text1.widget();
    box->setFocus();
    QKeyEvent place(QEvent::KeyPress, where, Qt::ControlModifier);
    QApplication::sendEvent(box, &place);
    show(box);
    double worst = 0;
    double cpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuSeconds();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(box, &release);
        show(box);
        cpu += cpuSeconds() - cpuStart;
        const double took = seconds(timer);
        worst = std::max(worst, took);
        state.SetIterationTime(took);
    }
    state.counters["worst ms"] = worst * 1000;
    state.counters["CPU ms"] = cpu * 1000 / double(state.iterations());
    closeNote(note);
}

void TypeAtTheEnd(benchmark::State& state)
{
    typeInto(state, bigFile(), Qt::Key_End);
}

void TypeIntoALongLine(benchmark::State& state)
{
    typeInto(state, longLineFile(int(state.range(0))), state.range(1) ? Qt::Key_End : Qt::Key_Home);
}

BENCHMARK(OpenMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenBigFile)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(TypeAtTheEnd)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenALongLine)
    ->ArgName("MB")
    ->Arg(1)
    ->Arg(10)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Megabytes, and the end (1) or the start (0).
BENCHMARK(TypeIntoALongLine)
    ->ArgNames({"MB", "end"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
