/*
 * Looks up and changes single values in INI text, and keeps that text in one file per application.
 * linesOf cuts the text into byte ranges and entryOf tells what each holds; iniValue and
 * withIniValue walk those ranges by the same rules, so the line a save rewrites is the one a read
 * takes its value from. encoded writes a value in a form that valueOf reads back. GetSetting and
 * SaveSetting load the file afresh through readStore on each call, and SaveSetting hands the
 * changed text to SaveFile.
 */
#include "settings.h"

#include "toolkit/timer.h"

#include "savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cstring>
#include <vector>

namespace tk {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// One line of the text: its content and where the next one begins.
struct Line {
    // Byte offsets: the content is [begin, end), and next equals end only where the text stops
    // without a line end.
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

std::vector<Line> linesOf(QByteArrayView text)
{
    std::vector<Line> lines;
    // Offsets count from the start of the whole text, so a byte-order mark is skipped here yet
    // survives when the first line is rewritten.
    qsizetype at = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        qsizetype next = end;
        // CR LF is one line end: "a\r\nb" gives {0, 1, 3} and {3, 4, 4}.
        if (next < text.size())
            next += text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n' ? 2 : 1;
        lines.push_back({at, end, next});
        at = next;
    }
    return lines;
}

// What a line holds: a section's name, or a key and its value as written.
struct Entry {
    enum Kind { Nothing, Section, Value } kind = Nothing;
    // Both views point into the caller's text and are valid only as long as it is.
    QByteArrayView name;
    QByteArrayView value;
};

Entry entryOf(QByteArrayView line)
{
    line = trimmed(line);
    // Tested before "=", so "[a=b]" is a section and not a key.
    if (line.startsWith('[')) {
        const qsizetype close = line.indexOf(']');
        return {
            Entry::Section, trimmed(close < 0 ? line.sliced(1) : line.sliced(1, close - 1)), {}};
    }
    // The first "=" divides the line: "a=b=c" gives the key a the value "b=c".
    const qsizetype equals = line.indexOf('=');
    if (line.startsWith(';') || equals < 0)
        return {};
    return {Entry::Value, trimmed(line.first(equals)), line.sliced(equals + 1)};
}

QString valueOf(QByteArrayView written)
{
    QByteArray value;
    qsizetype kept = 0; // up to here, quoted or escaped: blanks that stay
    bool quoted = false;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '"') {
            // Quotes may open and close anywhere in the value; one left open runs to the end of
            // the line.
            quoted = !quoted;
            kept = value.size();
            continue;
        }
        if (c == '\\' && i + 1 < written.size()) {
            static constexpr char from[] = "\\\"nrt";
            static constexpr char to[] = "\\\"\n\r\t";
            // strchr also finds the terminating NUL when the byte sought is NUL; testing *found
            // keeps such a byte from counting as an escape.
            if (const char* found = std::strchr(from, written[i + 1]); found && *found) {
                value += to[found - from];
                kept = value.size();
                ++i;
                continue;
            }
        }
        if (c == ';' && !quoted)
            break;
        if (quoted || !isBlank(c) || value.size() > 0 || kept > 0)
            value += c;
        if (quoted)
            kept = value.size();
    }
    // Drops trailing blanks, but none that were quoted or escaped: a "b " followed by two spaces
    // collects 6 bytes with kept at 4, which leaves "a b " with its last blank.
    while (value.size() > kept && isBlank(value.back()))
        value.chop(1);
    // A value may begin with U+FEFF; only the file's first one is a mark.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(value);
}

// A value as it is written: as it stands when it reads back so, else in
// quotes with escapes.
QByteArray encoded(QStringView value)
{
    const QByteArray text = value.toUtf8();
    bool plain = text.isEmpty() || (!isBlank(text.front()) && !isBlank(text.back()));
    // The cast to uchar lets the bytes of non-ASCII characters, 0x80 and above, pass as plain; as
    // signed chars they would be below 0x20.
    for (const char c : text)
        plain = plain && c != '"' && c != '\\' && c != ';' && (uchar(c) >= 0x20 && c != 0x7F);
    if (plain)
        return text;
    QByteArray quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\':
            quoted += "\\\\";
            break;
        case '"':
            quoted += "\\\"";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + '"';
}

// Tells whether a name reads back as itself when written bare. Only a key must avoid "=", since
// entryOf recognises a section before it looks for one.
bool isPlainName(QStringView name, bool key)
{
    if (name.isEmpty() || name.front().isSpace() || name.back().isSpace())
        return false;
    for (const QChar c : name) {
        if (c == u'[' || c == u']' || c == u';' || c == u'"' || c == u'\\' || c.unicode() < 0x20 ||
            (key && c == u'='))
            return false;
    }
    return true;
}

// The file's text; empty when there is none yet, nothing when it cannot be
// read. Only a regular file is read: a FIFO would never end.
std::optional<QByteArray> readStore(const QString& path)
{
    const QFileInfo info(path);
    // A missing file counts as empty text, so a first read gives the default and a first save
    // creates the file.
    if (!info.exists())
        return QByteArray();
    if (!info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray text = file.readAll();
    // readAll returns what it got even after an error. Without this check a partly read file would
    // pass for a whole one, and the next save would drop the rest.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return text;
}

} // namespace

// Runs to the end instead of stopping at a match, because a section may occur again and a later
// value wins. "key=" gives an empty string, which differs from no value.
std::optional<QString> iniValue(QByteArrayView text, QStringView section, QStringView key)
{
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    std::optional<QString> value;
    bool inSection = false;
    for (const Line& line : linesOf(text)) {
        const Entry entry = entryOf(text.sliced(line.begin, line.end - line.begin));
        if (entry.kind == Entry::Section)
            inSection = entry.name == sectionName;
        else if (entry.kind == Entry::Value && inSection && entry.name == keyName)
            value = valueOf(entry.value);
    }
    return value;
}

QByteArray withIniValue(QByteArrayView text, QStringView section, QStringView key,
                        QStringView value)
{
    Q_ASSERT(isPlainName(section, false) && isPlainName(key, true));
    const QByteArray sectionName = section.toUtf8();
    const QByteArray keyName = key.toUtf8();
    const std::vector<Line> lines = linesOf(text);
    const Line* counted = nullptr; // the line whose value counts
    const Line* last = nullptr;    // the last line of the section's last group
    bool inSection = false;
    for (const Line& line : lines) {
        const Entry entry = entryOf(text.sliced(line.begin, line.end - line.begin));
        if (entry.kind == Entry::Section) {
            inSection = entry.name == sectionName;
            if (inSection)
                last = &line;
        } else if (entry.kind == Entry::Value && inSection) {
            // Blank lines and comments do not move last, so a new key lands directly after the
            // section's values, ahead of any blank line before the next section.
            last = &line;
            if (entry.name == keyName)
                counted = &line;
        }
    }
    // New lines end as the file's first line does.
    QByteArray end = "\n";
    if (!lines.empty() && lines.front().next > lines.front().end)
        end = text.sliced(lines.front().end, lines.front().next - lines.front().end).toByteArray();
    const QByteArray entry = keyName + '=' + encoded(value);

    QByteArray result;
    if (counted) {
        // Everything from begin to end is replaced, a comment behind the old value included; the
        // line's own line end stays.
        result = text.first(counted->begin).toByteArray();
        result += entry;
        result += text.sliced(counted->end);
    } else if (last) {
        // If the last line has no line end, one goes in front of the new entry instead of after
        // it: "[a]\nx=1" becomes "[a]\nx=1\ny=2".
        const bool ended = last->next > last->end;
        result = text.first(last->next).toByteArray();
        result += ended ? entry + end : end + entry;
        result += text.sliced(last->next);
    } else {
        result = text.toByteArray();
        if (!lines.empty()) {
            const Line& final = lines.back();
            // Completes an unended last line first; otherwise the line end added for the blank
            // line would only finish that line.
            if (final.next == final.end)
                result += end;
            // A blank line between sections.
            if (!trimmed(text.sliced(final.begin, final.end - final.begin)).isEmpty())
                result += end;
        }
        result += '[' + sectionName + ']' + end + entry + end;
    }
    return result;
}

QString settingsFile(const QString& application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kantel/") + application + QStringLiteral(".ini");
}

std::optional<QString> GetSetting(const QString& application, const QString& section,
                                  const QString& key, const QString& defaultValue)
{
    unwatched();
    const std::optional<QByteArray> text = readStore(settingsFile(application));
    // An unreadable file must stay distinct from a missing key, which gives the default.
    if (!text)
        return std::nullopt;
    return iniValue(*text, section, key).value_or(defaultValue);
}

bool SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value)
{
    unwatched();
    const QString path = settingsFile(application);
    const std::optional<QByteArray> text = readStore(path);
    // An unreadable file stops the save, as treating it as empty would replace it with this one
    // value. The folder must exist first because SaveFile makes its new file there.
    if (!text || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    const QByteArray changed = withIniValue(*text, section, key, value);
    return SaveFile(path, [&](QIODevice& out) { return out.write(changed) == changed.size(); })
        .isEmpty();
}

} // namespace tk
