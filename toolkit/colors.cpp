/*
 * Converts between packed toolkit colours and QColor, and puts them on widgets. System colours are
 * looked up in the application palette at each conversion, so a QColor already handed out doesn't
 * follow later palette changes.
 */
#include "colors.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace tk {

namespace {

QColor systemQColor(int n)
{
    const QPalette palette = QApplication::palette();
    switch (n) {
    case 0: // scroll bar
        return palette.color(QPalette::Mid);
    case 5: // window background
        return palette.color(QPalette::Base);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 12: // application workspace
        return palette.color(QPalette::Dark);
    case 15: // button face
        return palette.color(QPalette::Button);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace

QColor toQColor(Color color)
{
    // The low byte holds the system number: 0x8000000F gives 15, the button face.
    if (color & 0x80000000u)
        return systemQColor(static_cast<int>(color & 0xFF));
    // Red is the lowest byte, so 0x0000FF is pure red.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Drops alpha, and never yields a system colour.
Color fromQColor(const QColor& color)
{
    return rgb(color.red(), color.green(), color.blue());
}

void setFieldColors(QWidget* widget, Color back, Color fore)
{
    QPalette p = widget->palette();
    // Without a colour group, setColor covers active, inactive and disabled alike, so a disabled
    // field keeps these colours.
    for (const auto role : {QPalette::Base, QPalette::Button, QPalette::Window})
        p.setColor(role, toQColor(back));
    for (const auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(role, toQColor(fore));
    widget->setPalette(p);
}

} // namespace tk
