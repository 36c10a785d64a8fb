#pragma once

// The list controls as a user works them: reading their rows, clicking and
// double-clicking a row, choosing in a drop-down list; and a double-click
// anywhere.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tk {
class Control;
}

namespace driver {

// A double-click of the left button at a point of a widget (its centre if
// none is given), through its window.
void doubleClick(QWidget* widget, std::optional<QPoint> at = {});

// The rows of a list or drop-down list as they read on the screen, and the
// highlighted one ("" when none is).
QStringList rows(const tk::Control* list);
QString highlighted(const tk::Control* list);

// Clicks or double-clicks the row with that text; the row is scrolled into
// sight first, as a user would. A missing row fails the test.
void clickRow(const tk::Control* list, const QString& text);
void doubleClickRow(const tk::Control* list, const QString& text);

// Opens a drop-down list with a click and clicks the row with that text in
// the list that drops down.
void choose(const tk::Control* dropDown, const QString& text);

} // namespace driver
