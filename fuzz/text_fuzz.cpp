// Any bytes open as some text, and that text saves and reopens as itself;
// a file of CR LF lines or of LF lines saves back byte for byte, but for a
// code page 932 file that gives one character two of its codes. The same
// bytes read as a typed text (UTF-16) save and reopen as that text in every
// encoding the editor saves in, and in the opened file's.

#include "toolkit/platform/textfile.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool isCrLfFile(QByteArrayView bytes)
{
    // The single empty line is the exception: it opens, and saves, empty.
    if (bytes == QByteArrayView("\r\n"))
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool crLf = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (crLf)
            ++i;
        else if (bytes[i] == '\r' || bytes[i] == '\n')
            return false;
    }
    return bytes.isEmpty() || bytes.endsWith("\r\n");
}

bool isLfFile(QByteArrayView bytes)
{
    return bytes.contains('\n') && !bytes.contains('\r');
}

// A typed text as the box holds it: no lone CR (the box makes it CR LF) and
// no lone surrogate (the box takes a whole character or none).
QString typedText(QByteArrayView bytes)
{
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
    QString typed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool next = i + 1 < text.size();
        if (c.isHighSurrogate() && next && text[i + 1].isLowSurrogate()) {
            typed += c;
            typed += text[++i];
        } else if (c.isSurrogate()) {
            typed += QChar::ReplacementCharacter;
        } else {
            typed += c;
            if (c == u'\r' && !(next && text[i + 1] == u'\n'))
                typed += u'\n';
        }
    }
    return typed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const tk::DecodedText opened = tk::decodeText(bytes);
    const QByteArray saved = tk::encodeText(opened.text, opened.encoding);
    if (tk::decodeText(saved).text != opened.text)
        std::abort();
    // Which of a character's codes the file used is kept, but only one: a
    // file that used two saves other bytes, which may then read in another
    // character set too.
    const bool otherCodes =
        opened.encoding.charset == tk::Charset::ShiftJis && !opened.encoding.codes.empty();
    if ((isCrLfFile(bytes) || isLfFile(bytes)) && saved != bytes && !otherCodes)
        std::abort();

    const QString typed = typedText(bytes);
    const tk::TextEncoding encodings[] = {{tk::Charset::Utf8, {}},
                                          {tk::Charset::ShiftJis, {}},
                                          {tk::Charset::EucJp, {}},
                                          {tk::Charset::Windows1252, {}},
                                          opened.encoding};
    for (const tk::TextEncoding& encoding : encodings) {
        if (tk::decodeText(tk::encodeText(typed, encoding)).text != typed)
            std::abort();
    }
    return 0;
}
