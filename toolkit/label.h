#pragma once

#include "control.h"

namespace tk {

// A label: text in a font and colour, on its own background or on the
// window's (transparent), with an optional single border. A press on it is
// its own, not the window's.
class Label : public Control {
public:
    Label(QWidget* parent, const Design& design);

    const QString& Caption() const { return watched_.read(caption_); }
    void setCaption(const QString& caption);
    Color ForeColor() const { return watched_.read(foreColor_); }
    void setForeColor(Color color);

private:
    class View;
    friend class View;

    QString caption_;
    Design design_;
    Color foreColor_;
};

} // namespace tk

namespace tk {

// Counter labels: a hidden label whose caption holds a small whole number.
double counter(const Label& label);
// Reads the caption as a number, adds 1 and writes the sum back as text.
void raiseCounter(Label& label);
// Writes "1".
void resetCounter(Label& label);

} // namespace tk
