#pragma once

// Files dragged from another program and dropped on a window, as the
// platform delivers them: the drag enters the window, moves, and drops.

#include <QList>
#include <QPoint>
#include <QStringList>
#include <QUrl>
#include <optional>

class QWidget;

namespace driver {

// Drops the URLs on a point of the widget (its centre if none is given),
// offering to copy, move or link them; true when the window took the
// drop, and then as a copy.
bool dropUrls(QWidget* widget, const QList<QUrl>& urls, std::optional<QPoint> at = {});
// The same for local files by their paths.
bool dropFiles(QWidget* widget, const QStringList& paths, std::optional<QPoint> at = {});

} // namespace driver
