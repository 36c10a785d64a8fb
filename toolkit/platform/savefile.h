#pragma once

#include <QString>
#include <functional>

class QIODevice;

namespace tk {

enum class SaveFallback { None, WriteInPlace };

// Writes through a temporary file beside the target (a link is followed,
// so it stays a link; the target's permissions stay) and replaces the
// target only when the whole write succeeded; every write's result is
// checked, so a write that returns true after a failed one still fails.
// With WriteInPlace a writable file in a folder that refuses new files is
// written in place. Only a regular file (or none yet) is replaced: a FIFO,
// a device or a folder at the path is refused. Returns an empty string on success, else the
// failure's description as the system words it ("No space left on device"), never empty.
QString SaveFile(const QString& path, const std::function<bool(QIODevice&)>& write,
                 SaveFallback fallback = SaveFallback::None);

// The system's description of an error number ("No such file or
// directory").
QString systemError(int code);

} // namespace tk
