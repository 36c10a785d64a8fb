#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace tk {

enum class TextEncoding { Utf8, ShiftJis, Latin1 };

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// A text file's bytes as a text box shows them. They are read in the first
// of UTF-8, Shift_JIS (code page 932) and Latin-1 whose reading gives back
// exactly these bytes; a byte-order mark stays a character. A line ends at
// CR LF or at a lone CR, a lone LF being a character of its line; the
// lines are joined by CR LF, with no line end after the last.
DecodedText decodeText(QByteArrayView bytes);

// The bytes that save a text so that it reads back as itself: in the given
// encoding when that holds every character and reads back so, else in
// UTF-8. One CR LF follows the text, except after an empty text and after
// one whose line ends are all lone LFs; a lone CR is written as CR LF.
QByteArray encodeText(const QString& text, TextEncoding encoding);

// The largest text file that opens.
constexpr qint64 maxTextFileBytes = qint64(256) << 20;

// Reads a text file. Only a regular file of at most maxBytes is read;
// anything else (a folder, a FIFO, a device, a larger file) fails at once,
// unread, as does any failure to read it.
std::optional<DecodedText> readTextFile(const QString& path, qint64 maxBytes = maxTextFileBytes);

// Saves a text as encodeText gives it, through SaveFile: a failed write
// leaves the old file as it was, and a writable file in a folder that
// refuses new files is written in place. Returns an empty string on
// success, else the failure's description.
QString saveTextFile(const QString& path, const QString& text, TextEncoding encoding);

} // namespace tk
