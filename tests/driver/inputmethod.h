#pragma once

#include <QString>

namespace driver {

// Text typed through an input method, as a Japanese user types it: the
// reading is composed letter by letter (shown underlined, not yet in the
// text), then the converted text is committed to the focused widget.
void typeThroughInputMethod(const QString& reading, const QString& converted);

} // namespace driver
