#pragma once

#include "control.h"

namespace tk {

struct LineDesign {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    Color color = Black; // BorderColor
    int width = 1;       // BorderWidth, pixels
};

// A line drawn on its container, solid. It takes no input: presses fall
// through to whatever lies under it.
class Line : public Control {
public:
    Line(QWidget* parent, const LineDesign& design);

    Color BorderColor() const { return design_.color; }

private:
    class View;

    LineDesign design_;
};

} // namespace tk
