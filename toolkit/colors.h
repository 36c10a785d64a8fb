#pragma once

#include <QColor>
#include <cstdint>

class QWidget;

// Colours as the layouts write them: &H00BBGGRR& (blue, green, red bytes),
// or &H80000000& plus n for the system's colour number n.
namespace tk {

using Color = uint32_t;

constexpr Color rgb(int r, int g, int b)
{
    return static_cast<Color>(r) | static_cast<Color>(g) << 8 | static_cast<Color>(b) << 16;
}

constexpr Color systemColor(int n)
{
    return 0x80000000u | static_cast<Color>(n);
}

constexpr Color ScrollBarColor = systemColor(0);
constexpr Color WindowBackground = systemColor(5);
constexpr Color WindowText = systemColor(8);
constexpr Color AppWorkspace = systemColor(12);
constexpr Color ButtonFace = systemColor(15);
constexpr Color ButtonText = systemColor(18);

constexpr Color Black = 0x000000;
constexpr Color White = 0xFFFFFF;

QColor toQColor(Color color);
Color fromQColor(const QColor& color);

// Gives a list or field its own background and text colours, whichever
// roles the style paints them with.
void setFieldColors(QWidget* widget, Color back, Color fore);

} // namespace tk
