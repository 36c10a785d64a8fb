#pragma once

#include <QPoint>
#include <optional>

namespace tk {

// The pointer's position on the screen, in pixels, wherever it is; nothing
// when the platform cannot tell.
std::optional<QPoint> cursorPosition();

} // namespace tk
