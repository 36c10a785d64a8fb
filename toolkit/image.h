#pragma once

#include "control.h"

#include <QPixmap>

namespace tk {

// An image control. It does not stretch its picture: it takes the
// picture's size, at the screen's twips per pixel.
class Image : public Control {
public:
    Image(QWidget* parent, const Design& design);

    const QPixmap& Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);

private:
    class View;

    QPixmap picture_;
};

// A picture from the program's resources; a missing one is a bug.
QPixmap loadResourcePicture(const QString& path);

} // namespace tk
