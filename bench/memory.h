#pragma once

// The process's memory as Linux counts it: what it holds now and the most
// it has held since the mark was last lowered.

#include <QByteArray>
#include <QFile>
#include <cstring>

namespace bench {

// A field of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
inline long long kibibytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .front()
                .toLongLong();
    }
    return 0;
}

// Lowers the peak memory mark (VmHWM) to what the process holds now.
inline void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace bench
