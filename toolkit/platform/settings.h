#pragma once

#include <QString>
#include <optional>

namespace tk {

// The per-user settings store: text values by application, section and
// key, each application in its own INI file,
// $XDG_CONFIG_HOME/Kantel/<application>.ini (~/.config when the variable is
// not set), with a [section] group per section.

// The value stored, or the default when the key is missing. Nothing when
// the store cannot be read at all or the value is not text. Of a damaged
// file, what Qt can read counts.
std::optional<QString> GetSetting(const QString& application, const QString& section,
                                  const QString& key, const QString& defaultValue);

// Creates or replaces a value, keeping every other one that can be read.
// False when it could not be written.
bool SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value);

// The file that holds an application's settings.
QString settingsFile(const QString& application);

} // namespace tk
