#include "settings.h"

#include "toolkit/timer.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace tk {

namespace {

QString keyOf(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

// Qt reads what it can of a damaged file; only one that cannot be read at
// all (a folder in its place) fails. It reads the file at the first
// question asked of it, and only then knows.
bool readable(const QSettings& settings)
{
    (void)settings.childGroups();
    return settings.status() != QSettings::AccessError;
}

} // namespace

QString settingsFile(const QString& application)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Kantel/") + application + QStringLiteral(".ini");
}

std::optional<QString> GetSetting(const QString& application, const QString& section,
                                  const QString& key, const QString& defaultValue)
{
    unwatched();
    const QSettings settings(settingsFile(application), QSettings::IniFormat);
    if (!readable(settings))
        return std::nullopt;
    const QString name = keyOf(section, key);
    if (!settings.contains(name))
        return defaultValue;
    const QVariant value = settings.value(name);
    // Qt reads a value with commas as a list, and "@Variant(...)" as a
    // typed value.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    if (value.isNull() || !value.canConvert<QString>())
        return std::nullopt;
    return value.toString();
}

bool SaveSetting(const QString& application, const QString& section, const QString& key,
                 const QString& value)
{
    unwatched();
    QSettings settings(settingsFile(application), QSettings::IniFormat);
    if (!readable(settings))
        return false;
    settings.setValue(keyOf(section, key), value);
    settings.sync();
    return settings.status() != QSettings::AccessError;
}

} // namespace tk
