#include "textfile.h"

#include "savefile.h"
#include "toolkit/timer.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tk {

namespace {

// ICU's name for code page 932, Shift_JIS with the vendor extensions.
constexpr char shiftJisName[] = "windows-31j";

// Every valid UTF-8 sequence reads back as itself; the decoder flags all
// the others (overlong forms, surrogates, cut sequences).
std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Some byte pairs read as the same character as others, so the bytes must
// come back from the text as well.
std::optional<QString> decodeShiftJis(QByteArrayView bytes)
{
    QStringDecoder decoder(shiftJisName, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    QStringEncoder encoder(shiftJisName, QStringConverter::Flag::Stateless);
    const QByteArray back = encoder(text);
    if (encoder.hasError() || back != bytes)
        return std::nullopt;
    return text;
}

bool isLoneCr(const QChar* text, qsizetype size, qsizetype i)
{
    return text[i] == u'\r' && (i + 1 == size || text[i + 1] != u'\n');
}

// A lone CR ends a line as CR LF does.
QString loneCrsAsCrLf(QString text)
{
    const QChar* in = text.constData();
    const qsizetype size = text.size();
    qsizetype loneCrs = 0;
    for (qsizetype i = 0; i < size; ++i)
        loneCrs += isLoneCr(in, size, i);
    if (loneCrs == 0)
        return text;
    QString joined(size + loneCrs, Qt::Uninitialized);
    QChar* out = joined.data();
    for (qsizetype i = 0; i < size; ++i) {
        *out++ = in[i];
        if (isLoneCr(in, size, i))
            *out++ = u'\n';
    }
    return joined;
}

// The lines joined by CR LF, the line end after the last dropped.
QString joinLines(QString text)
{
    text = loneCrsAsCrLf(std::move(text));
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    return text;
}

QByteArray encoded(const QString& text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::ShiftJis: {
        QStringEncoder encoder(shiftJisName, QStringConverter::Flag::Stateless);
        QByteArray bytes = encoder(text);
        return encoder.hasError() ? QByteArray() : bytes;
    }
    case TextEncoding::Latin1: {
        for (const QChar c : text) {
            if (c.unicode() > 0xFF)
                return {};
        }
        return text.toLatin1();
    }
    }
    return {};
}

} // namespace

DecodedText decodeText(QByteArrayView bytes)
{
    if (std::optional<QString> text = decodeUtf8(bytes))
        return {joinLines(std::move(*text)), TextEncoding::Utf8};
    if (std::optional<QString> text = decodeShiftJis(bytes))
        return {joinLines(std::move(*text)), TextEncoding::ShiftJis};
    return {joinLines(QString::fromLatin1(bytes)), TextEncoding::Latin1};
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    const QString lines = loneCrsAsCrLf(text);
    QString whole = lines;
    const bool lfLines = lines.contains(u'\n') && !lines.contains(u"\r\n");
    if (!lines.isEmpty() && !lfLines)
        whole += u"\r\n";
    if (encoding != TextEncoding::Utf8) {
        const QByteArray bytes = encoded(whole, encoding);
        if (!bytes.isEmpty() && decodeText(bytes).text == lines)
            return bytes;
    }
    return whole.toUtf8();
}

std::optional<DecodedText> readTextFile(const QString& path, qint64 maxBytes)
{
    unwatched();
    // Opened without waiting, so that a FIFO is refused rather than waited
    // on; what it is is asked of the opened file, not of the name.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    // The file may change size while it is read: read to its end, never
    // past the limit.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxBytes)
                break;
            bytes.resize(std::min<qsizetype>(total * 2 + 4096, maxBytes + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                total = -1;
            break;
        }
        total += got;
    }
    ::close(fd);
    if (total < 0 || total > maxBytes)
        return std::nullopt;
    bytes.truncate(total);
    return decodeText(bytes);
}

QString saveTextFile(const QString& path, const QString& text, TextEncoding encoding)
{
    unwatched();
    const QByteArray bytes = encodeText(text, encoding);
    return SaveFile(
        path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); },
        SaveFallback::WriteInPlace);
}

} // namespace tk
