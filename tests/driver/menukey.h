#pragma once

// The keyboard's menu key, which asks the widget under it for its context
// menu.

#include <QPoint>
#include <optional>

class QWidget;

namespace driver {

// Asks a widget for its context menu at a point of it (its centre if none is
// given), as the menu key does.
void pressMenuKey(QWidget* widget, std::optional<QPoint> at = {});

} // namespace driver
