// Any text as a mount table: the drive list gets "/" first and then
// distinct absolute mount points, whatever the lines hold.

#include "toolkit/platform/volumes.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray table(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<tk::Volume> volumes =
        tk::volumesOf(table, [](const QByteArray& device) { return QString::fromUtf8(device); });
    if (volumes.empty() || volumes.front().mountPoint != QStringLiteral("/"))
        std::abort();
    QSet<QString> seen;
    for (size_t i = 1; i < volumes.size(); ++i) {
        const QString& place = volumes[i].mountPoint;
        if (!place.startsWith(u'/') || place == u"/" || seen.contains(place))
            std::abort();
        seen.insert(place);
        if (tk::volumeOf(volumes, place) != int(i))
            std::abort();
    }
    return 0;
}
