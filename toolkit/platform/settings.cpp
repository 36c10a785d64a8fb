#include "settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace tk {

namespace {

QString keyOf(const QString& section, const QString& key)
{
    return section + u'/' + key;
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
    const QSettings settings(settingsFile(application), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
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
    QSettings settings(settingsFile(application), QSettings::IniFormat);
    // Qt would write back only what it understood of a damaged file.
    if (settings.status() != QSettings::NoError)
        return false;
    settings.setValue(keyOf(section, key), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace tk
