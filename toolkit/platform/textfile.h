#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace tk {

// The character sets a text file is read in: Shift_JIS is code page 932
// with its vendor extensions, and Windows-1252 the Western code page, which
// reads every byte.
enum class Charset { Utf8, ShiftJis, EucJp, Windows1252 };

// How a text's file was written, so that saving writes it so again.
struct TextEncoding {
    Charset charset = Charset::Utf8;
    // Code page 932 has two or three codes for some characters (the NEC
    // and IBM duplicates): the code the file gave each such character where
    // that is not the usual one, in the order of the characters.
    std::vector<std::pair<char16_t, quint16>> codes;

    bool operator==(const TextEncoding&) const = default;
};

struct DecodedText {
    QString text;
    TextEncoding encoding;
};

// A text file's bytes as a text box shows them. Valid UTF-8 is read as
// UTF-8; other bytes in the character set that ICU's detector finds most
// likely among those whose reading gives back exactly these bytes (for
// code page 932: the same text, its duplicates in the file's own codes),
// ties going to the system's code page 932, then EUC-JP; Windows-1252
// reads any bytes. A byte-order mark stays a character. A line ends at CR
// LF or at a lone CR, a lone LF being a character of its line; the lines
// are joined by CR LF, with no line end after the last.
DecodedText decodeText(QByteArrayView bytes);

// The bytes that save a text so that it reads back as itself: in the given
// encoding when that holds every character and reads back so, else in
// UTF-8. One CR LF follows the text, except after an empty text and after
// one whose line ends are all lone LFs; a lone CR is written as CR LF.
QByteArray encodeText(const QString& text, const TextEncoding& encoding);

// The largest text file that opens.
constexpr qint64 maxTextFileBytes = qint64(256) << 20;

// Reads a text file. Only a regular file of at most maxBytes is read;
// anything else (a folder, a FIFO, a device, a larger file) fails at once,
// unread, as does any failure to read it.
std::optional<DecodedText> readTextFile(const QString& path, qint64 maxBytes = maxTextFileBytes);

// Saves a text as encodeText gives it, through SaveFile, so a failed write
// leaves the old file as it was. Returns an empty string on success, else
// the failure's description.
QString saveTextFile(const QString& path, const QString& text, const TextEncoding& encoding);

} // namespace tk
