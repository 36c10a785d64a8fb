// Opens and saves every file under the folders given through the editor's
// own reading and writing, and counts how many come back byte for byte,
// how many differ only in their line ends (as the line-end rule says) and
// the rest, which it names; the same for the text files among them (those
// without a NUL byte), and the character set each of those not in UTF-8 was
// read in. Not a test: the files differ from machine to machine.

#include "toolkit/platform/textfile.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

const char* nameOf(tk::Charset charset)
{
    switch (charset) {
    case tk::Charset::Utf8:
        return "UTF-8";
    case tk::Charset::ShiftJis:
        return "Shift_JIS";
    case tk::Charset::EucJp:
        return "EUC-JP";
    case tk::Charset::Windows1252:
        return "Windows-1252";
    }
    return "?";
}

QByteArray withoutLineEnds(QByteArray bytes)
{
    return bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
}

struct Counts {
    int total = 0;
    int same = 0;
    int lineEnds = 0;
    QStringList rest;

    void print(const char* what) const
    {
        std::printf("%s: %d\n  back byte for byte: %d\n  differing only in line ends: %d\n"
                    "  the rest: %lld\n",
                    what, total, same, lineEnds, qsizetype(rest.size()));
        for (const QString& path : rest)
            std::printf("    %s\n", qPrintable(path));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir out;
    const QString saved = out.filePath("saved");
    Counts all;
    Counts texts;
    std::map<tk::Charset, int> charsets;
    QStringList notUtf8;
    for (int i = 1; i < argc; ++i) {
        QDirIterator files(QString::fromLocal8Bit(argv[i]), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (QFileInfo(path).isSymLink())
                continue;
            QFile file(path);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            const bool text = !bytes.contains('\0');
            QString outcome; // empty: byte for byte; "line ends"; else what went wrong
            const std::optional<tk::DecodedText> opened = tk::readTextFile(path);
            if (!opened) {
                outcome = "does not open";
            } else {
                const QString failure = tk::saveTextFile(saved, opened->text, opened->encoding);
                QFile back(saved);
                const QByteArray written = failure.isEmpty() && back.open(QIODevice::ReadOnly)
                                               ? back.readAll()
                                               : QByteArray();
                if (!failure.isEmpty())
                    outcome = "save failed: " + failure;
                else if (written == bytes)
                    outcome.clear();
                else if (withoutLineEnds(written) == withoutLineEnds(bytes) &&
                         tk::decodeText(written).text == opened->text)
                    outcome = "line ends";
                else
                    outcome = QString(nameOf(opened->encoding.charset)) + ", saved otherwise";
                if (text) {
                    ++charsets[opened->encoding.charset];
                    if (opened->encoding.charset != tk::Charset::Utf8)
                        notUtf8 << path + "  " + nameOf(opened->encoding.charset);
                }
            }
            for (Counts* counts : {&all, text ? &texts : nullptr}) {
                if (!counts)
                    continue;
                ++counts->total;
                if (outcome.isEmpty())
                    ++counts->same;
                else if (outcome == "line ends")
                    ++counts->lineEnds;
                else
                    counts->rest << path + "  (" + outcome + ")";
            }
        }
    }
    all.print("files");
    texts.print("text files (no NUL byte)");
    std::printf("text files read as:\n");
    for (const auto& [charset, count] : charsets)
        std::printf("  %s: %d\n", nameOf(charset), count);
    std::printf("text files not read as UTF-8:\n");
    for (const QString& path : notUtf8)
        std::printf("  %s\n", qPrintable(path));
    return 0;
}
