// Any bytes as the viewer's settings file: reading every key it uses never
// crashes and gives text or nothing, each read as a number and a truth
// value as the viewer does; a write after it keeps the file readable and
// reads back as written.

#include "toolkit/numbers.h"
#include "toolkit/platform/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QStringLiteral("/dev/shm/settings_fuzz-XXXXXX"));
    static const bool configured = [] {
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
        return QDir().mkpath(dir.filePath(QStringLiteral("Kantel")));
    }();
    if (!configured)
        std::abort();
    // A name of its own each time: Qt keeps what it read of a file by name.
    static int count = 0;
    const QString application = QStringLiteral("fuzz%1").arg(count++);
    const QString path = tk::settingsFile(application);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const char* keys[][2] = {{"Pos", "Left"}, {"Pos", "Top"}, {"Pos", "Window"}, {"Pro", "Check1"}};
    for (const auto& [section, key] : keys) {
        if (const auto text = tk::GetSetting(application, section, key, QStringLiteral("110"))) {
            (void)tk::readNumber(*text);
            (void)tk::readTruth(*text);
        }
    }
    if (tk::SaveSetting(application, QStringLiteral("Pos"), QStringLiteral("Left"),
                        QStringLiteral("-5")) &&
        tk::GetSetting(application, QStringLiteral("Pos"), QStringLiteral("Left"), {}) !=
            QStringLiteral("-5"))
        std::abort();
    QFile::remove(path);
    return 0;
}
