#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace tk {

// The per-user settings store: text values by application, section and
// key, each application in its own INI file,
// $XDG_CONFIG_HOME/Kantel/<application>.ini (~/.config when the variable is
// not set), with a [section] group per section. Every read reads the file
// as it is on the disk and every write replaces it whole, so nothing of a
// write that failed is kept anywhere.

// The value stored, or the default when the key or the file is missing.
// Nothing when the file cannot be read at all (a folder in its place, no
// permission). Of a damaged file, what can be read counts.
std::optional<QString> GetSetting(const QString& application, const QString& section,
                                  const QString& key, const QString& defaultValue);

// Creates or replaces a value, keeping every other line of the file as it
// was, through a new file beside it that replaces it only when whole.
// False when it could not be written, and then the file is as it was.
bool SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);

// The file that holds an application's settings.
QString settingsFile(const QString& application);

// The file's text, read and written as the store does. The text is UTF-8
// (a byte-order mark at the start is skipped); lines end with LF, CR LF or
// CR, and blanks around a line do not count. A line "[name]" starts a
// section (without the "]", the name runs to the line's end); a line
// "key=value" gives a key of the section above it; empty lines, lines
// beginning with ";" and lines without "=" are no values. In a value,
// blanks around it do not count, text in double quotes stands as it is
// (blanks and ";" included), \\ \" \n \r \t stand for \ " line feed, CR
// and tab (any other backslash stands for itself), and a ";" outside
// quotes begins a comment. The last value of a key counts. Sections and
// keys match in their letter case.
std::optional<QString> iniValue(QByteArrayView text, QStringView section, QStringView key);

// The text with the value created or replaced and every other line as it
// was: the line that counted is rewritten, or a new one goes after the
// last line of the section's last group, or a new section at the end.
// Section and key names are plain words (no brackets, "=", ";", quotes,
// backslashes or blanks around them).
QByteArray withIniValue(QByteArrayView text, QStringView section, QStringView key,
                        QStringView value);

} // namespace tk
