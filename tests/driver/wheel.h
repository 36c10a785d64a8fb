#pragma once

// The mouse wheel, turned over a widget.

#include <QPoint>
#include <optional>

class QWidget;

namespace driver {

// Turns the wheel by some notches (positive: away from the user) at a point
// of a widget (its centre if none is given), through its window, as the
// platform sends it; vertical unless told otherwise.
void turnWheel(QWidget* widget, int notches, std::optional<QPoint> at = {},
               Qt::Orientation orientation = Qt::Vertical);

} // namespace driver
