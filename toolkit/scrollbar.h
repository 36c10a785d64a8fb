#pragma once

#include "control.h"

#include <functional>

namespace tk {

enum class Orientation { Horizontal, Vertical };

struct ScrollDesign {
    tk::Orientation orientation = tk::Orientation::Horizontal;
    int min = 0;
    int max = 32767;
    int smallChange = 1; // an arrow click
    int largeChange = 1; // a click in the trough
    int value = 0;
};

// A scroll bar. Change follows every new value: a left click on an arrow or
// in the trough, the program setting Value or a Max that limits it, and the
// thumb once it is released (not while it is dragged). Other buttons, the
// wheel and a context menu do nothing. Values are 32-bit.
class ScrollBar : public Control {
public:
    ScrollBar(QWidget* parent, const Design& design, const ScrollDesign& scroll);

    int Min() const;
    void setMin(int value);
    // A Max below the value brings the value down to it.
    int Max() const;
    void setMax(int value);
    int Value() const;
    void setValue(int value);
    int SmallChange() const;
    void setSmallChange(int value);
    int LargeChange() const;
    void setLargeChange(int value);

    std::function<void()> onChange;

private:
    class View;
};

} // namespace tk
