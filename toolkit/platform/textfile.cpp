#include "textfile.h"

#include "savefile.h"
#include "toolkit/timer.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unistd.h>

namespace tk {

namespace {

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

// A code page of single and double bytes as ICU converts it, in both
// directions: a code is a byte, or a lead byte times 256 plus its trail.
struct CodeTable {
    static constexpr char16_t noChar = 0xFFFF; // a noncharacter, no code's
    static constexpr quint16 noCode = 0xFFFF;  // 0xFF leads no pair

    std::vector<char16_t> toChar = std::vector<char16_t>(0x10000, noChar);
    // The code the converter writes for each character: of a character
    // with several codes, the usual one.
    std::vector<quint16> toCode = std::vector<quint16>(0x10000, noCode);
};

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

Converter strictConverter(const char* name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status), &ucnv_close);
    if (U_FAILURE(status))
        qFatal("ICU has no converter %s", name);
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    return converter;
}

CodeTable makeTable(const char* name, bool pairs)
{
    CodeTable table;
    const Converter converter = strictConverter(name);
    auto decode = [&](const char* bytes, int size) {
        UErrorCode status = U_ZERO_ERROR;
        UChar out[4];
        ucnv_reset(converter.get());
        const int n = ucnv_toUChars(converter.get(), out, 4, bytes, size, &status);
        return U_SUCCESS(status) && n == 1 ? char16_t(out[0]) : CodeTable::noChar;
    };
    for (int byte = 0; byte < 0x100; ++byte) {
        const char in[] = {char(byte)};
        table.toChar[byte] = decode(in, 1);
    }
    for (int lead = 0x81; pairs && lead < 0xFF; ++lead) {
        if (table.toChar[lead] != CodeTable::noChar)
            continue;
        for (int trail = 0x40; trail < 0x100; ++trail) {
            const char in[] = {char(lead), char(trail)};
            table.toChar[lead << 8 | trail] = decode(in, 2);
        }
    }
    for (int code = 0; code < 0x10000; ++code) {
        const char16_t c = table.toChar[code];
        if (c == CodeTable::noChar || table.toCode[c] != CodeTable::noCode)
            continue;
        UErrorCode status = U_ZERO_ERROR;
        const UChar in[] = {c};
        char out[4];
        ucnv_reset(converter.get());
        const int n = ucnv_fromUChars(converter.get(), out, 4, in, 1, &status);
        if (U_SUCCESS(status) && (n == 1 || n == 2))
            table.toCode[c] = n == 1 ? uchar(out[0]) : quint16(uchar(out[0]) << 8 | uchar(out[1]));
    }
    return table;
}

// ICU's names: code page 932 as Microsoft has it, and the Western one.
const CodeTable& shiftJisTable()
{
    static const CodeTable table = makeTable("windows-31j", true);
    return table;
}

const CodeTable& windows1252Table()
{
    static const CodeTable table = makeTable("windows-1252", false);
    return table;
}

const CodeTable& tableOf(Charset charset)
{
    return charset == Charset::ShiftJis ? shiftJisTable() : windows1252Table();
}

// Reads the bytes in code page 932 or Windows-1252. A character read from
// another code than its usual one keeps that code in the encoding; where
// the file gives one character several codes, the first one.
std::optional<DecodedText> decodeCodePage(QByteArrayView bytes, Charset charset)
{
    const CodeTable& table = tableOf(charset);
    DecodedText decoded{QString(bytes.size(), Qt::Uninitialized), {charset, {}}};
    QChar* out = decoded.text.data();
    std::vector<std::pair<char16_t, quint16>>& codes = decoded.encoding.codes;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        quint16 code = uchar(bytes[i]);
        char16_t c = table.toChar[code];
        if (c == CodeTable::noChar && i + 1 < size) {
            code = quint16(code << 8 | uchar(bytes[i + 1]));
            c = table.toChar[code];
        }
        if (c == CodeTable::noChar)
            return std::nullopt;
        i += code > 0xFF ? 2 : 1;
        *out++ = c;
        if (table.toCode[c] != code) {
            const auto at = std::lower_bound(codes.begin(), codes.end(), std::pair(c, quint16(0)));
            if (at == codes.end() || at->first != c)
                codes.insert(at, {c, code});
        }
    }
    decoded.text.truncate(out - decoded.text.constData());
    return decoded;
}

std::optional<QByteArray> encodeCodePage(const QString& text, const TextEncoding& encoding)
{
    const CodeTable& table = tableOf(encoding.charset);
    const auto& codes = encoding.codes;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        quint16 code = table.toCode[c];
        if (code == CodeTable::noCode)
            return std::nullopt;
        if (!codes.empty()) {
            const auto at = std::lower_bound(codes.begin(), codes.end(), std::pair(c, quint16(0)));
            if (at != codes.end() && at->first == c)
                code = at->second;
        }
        if (code > 0xFF)
            bytes += char(code >> 8);
        bytes += char(code & 0xFF);
    }
    return bytes;
}

constexpr char eucJpName[] = "EUC-JP";

// EUC-JP has no duplicates to keep: its reading must give back the very
// bytes. Encoded back in pieces, so that a large file is not held twice.
std::optional<DecodedText> decodeEucJp(QByteArrayView bytes)
{
    QStringDecoder decoder(eucJpName, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    QStringEncoder encoder(eucJpName, QStringConverter::Flag::Stateless);
    constexpr qsizetype piece = 1 << 16;
    qsizetype at = 0;
    for (qsizetype i = 0, length = 0; i < text.size(); i += length) {
        // A piece ends after a whole character.
        length = std::min(piece, text.size() - i);
        if (text[i + length - 1].isHighSurrogate() && i + length < text.size())
            ++length;
        const QByteArray back = encoder(QStringView(text).sliced(i, length));
        if (encoder.hasError() || back.size() > bytes.size() - at ||
            bytes.sliced(at, back.size()) != back)
            return std::nullopt;
        at += back.size();
    }
    if (at != bytes.size())
        return std::nullopt;
    return DecodedText{std::move(text), {Charset::EucJp, {}}};
}

std::optional<QByteArray> encodeEucJp(const QString& text)
{
    QStringEncoder encoder(eucJpName, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

std::optional<DecodedText> decodeAs(Charset charset, QByteArrayView bytes)
{
    return charset == Charset::EucJp ? decodeEucJp(bytes) : decodeCodePage(bytes, charset);
}

// The detector reads no more than this of what it is given: so it is
// given the stretch about the first byte beyond ASCII, which in a long
// file may come late, and a short file whole.
QByteArrayView detectorWindow(QByteArrayView bytes)
{
    constexpr qsizetype window = 8000;
    const qsizetype first =
        std::find_if(bytes.begin(), bytes.end(), [](char b) { return uchar(b) >= 0x80; }) -
        bytes.begin();
    const qsizetype start =
        std::clamp<qsizetype>(first - window / 2, 0, std::max<qsizetype>(0, bytes.size() - window));
    return bytes.sliced(start, std::min(window, bytes.size() - start));
}

// The character set that the detector names, of those read after UTF-8.
// Latin-1's detector says windows-1252 only where the bytes 0x80 to 0x9F
// occur.
std::optional<Charset> charsetNamed(QByteArrayView name)
{
    if (name == "Shift_JIS")
        return Charset::ShiftJis;
    if (name == "EUC-JP")
        return Charset::EucJp;
    if (name == "ISO-8859-1" || name == "windows-1252")
        return Charset::Windows1252;
    return std::nullopt;
}

// The character sets other than UTF-8, most likely first by ICU's
// detector; those it does not name keep this order.
std::array<Charset, 3> likelyCharsets(QByteArrayView bytes)
{
    std::array<Charset, 3> order = {Charset::ShiftJis, Charset::EucJp, Charset::Windows1252};
    std::array<int, 4> confidence = {}; // by charset
    const QByteArrayView sample = detectorWindow(bytes);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status),
                                                                              &ucsdet_close);
    ucsdet_setText(detector.get(), sample.data(), int32_t(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const int confident = ucsdet_getConfidence(matches[i], &status);
        if (const std::optional<Charset> charset =
                charsetNamed(ucsdet_getName(matches[i], &status)))
            confidence[int(*charset)] = std::max(confidence[int(*charset)], confident);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](Charset a, Charset b) { return confidence[int(a)] > confidence[int(b)]; });
    return order;
}

bool isLoneCr(const QChar* text, qsizetype size, qsizetype i)
{
    return text[i] == u'\r' && (i + 1 == size || text[i + 1] != u'\n');
}

// A lone CR ends a line as CR LF does. The text grows in place, from the
// back, so that a large one is not held twice.
QString loneCrsAsCrLf(QString text)
{
    const qsizetype size = text.size();
    qsizetype loneCrs = 0;
    for (qsizetype i = 0; i < size; ++i)
        loneCrs += isLoneCr(text.constData(), size, i);
    if (loneCrs == 0)
        return text;
    text.resize(size + loneCrs);
    QChar* data = text.data();
    // What is still to move lies before the place it moves to, so the
    // character after each one read is as it came.
    for (qsizetype i = size, out = size + loneCrs; i-- > 0;) {
        if (isLoneCr(data, size, i))
            data[--out] = u'\n';
        data[--out] = data[i];
    }
    return text;
}

// The lines joined by CR LF, the line end after the last dropped.
QString joinLines(QString text)
{
    text = loneCrsAsCrLf(std::move(text));
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    return text;
}

std::optional<QByteArray> encoded(const QString& text, const TextEncoding& encoding)
{
    switch (encoding.charset) {
    case Charset::Utf8:
        return text.toUtf8();
    case Charset::EucJp:
        return encodeEucJp(text);
    case Charset::ShiftJis:
    case Charset::Windows1252:
        return encodeCodePage(text, encoding);
    }
    return std::nullopt;
}

} // namespace

DecodedText decodeText(QByteArrayView bytes)
{
    if (std::optional<QString> text = decodeUtf8(bytes))
        return {joinLines(std::move(*text)), {}};
    for (const Charset charset : likelyCharsets(bytes)) {
        if (std::optional<DecodedText> decoded = decodeAs(charset, bytes)) {
            decoded->text = joinLines(std::move(decoded->text));
            return std::move(*decoded);
        }
    }
    // Windows-1252 reads every byte.
    Q_UNREACHABLE();
    return {};
}

QByteArray encodeText(const QString& text, const TextEncoding& encoding)
{
    const QString lines = loneCrsAsCrLf(text);
    QString whole = lines;
    const bool lfLines = lines.contains(u'\n') && !lines.contains(u"\r\n");
    if (!lines.isEmpty() && !lfLines)
        whole += u"\r\n";
    if (encoding.charset != Charset::Utf8) {
        const std::optional<QByteArray> bytes = encoded(whole, encoding);
        if (bytes && decodeText(*bytes).text == lines)
            return *bytes;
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

QString saveTextFile(const QString& path, const QString& text, const TextEncoding& encoding)
{
    unwatched();
    const QByteArray bytes = encodeText(text, encoding);
    return SaveFile(path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

} // namespace tk
