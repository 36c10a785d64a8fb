#pragma once

#include "toolkit/colors.h"

namespace tk {

// The system's common dialogs, one control of a window with no presence on
// the screen. Each Show runs its dialog modal and returns when it closes.
class CommonDialog {
public:
    tk::Color Color() const { return color_; }
    void setColor(tk::Color color) { color_ = color; }

    // The colour dialog, starting at Color; OK makes the chosen colour the
    // Color, Cancel leaves it as it was. True when OK closed it.
    bool ShowColor();

private:
    tk::Color color_ = Black;
};

} // namespace tk
