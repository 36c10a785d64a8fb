#pragma once

#include "control.h"

#include <QPixmap>

namespace tk {

// A command button; with a picture it is a picture button, its 32 x 32
// icon above its caption on its own back colour.
class CommandButton : public Control {
public:
    CommandButton(QWidget* parent, const Design& design);

    const QString& Caption() const { return watched_.read(caption_); }
    void setCaption(const QString& caption);
    bool isDefault() const { return default_; }
    bool isCancel() const { return cancel_; }

    // Presses the button as a click would.
    void click();

private:
    class View;

    QString caption_;
    QPixmap picture_;
    Color backColor_;
    bool default_;
    bool cancel_;
};

} // namespace tk
