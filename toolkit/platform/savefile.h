#pragma once

#include <QString>
#include <functional>

class QIODevice;

namespace tk {

// Writes through a temporary file beside the target (a link is followed,
// so it stays a link; the target's permissions stay) and replaces the
// target only when the whole write succeeded; every write's result is
// checked, so a write that returns true after a failed one still fails.
// Nothing is ever written in place, which a crash or a full disk would
// leave half old, half new: where no new file can be made beside the
// target (a folder that refuses new files), the save is refused. Only a
// regular file (or none yet) is replaced: a FIFO, a device or a folder at
// the path is refused. Returns an empty string on success, else the
// failure's description as the system words it ("No space left on
// device", "Permission denied"), never empty.
QString SaveFile(const QString& path, const std::function<bool(QIODevice&)>& write);

// The system's description of an error number ("No such file or
// directory").
QString systemError(int code);

} // namespace tk
