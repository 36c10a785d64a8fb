#pragma once

#include "control.h"

#include <QImage>
#include <QPixmap>

namespace tk {

// An image control. It does not stretch its picture: it takes the
// picture's size, one pixel to a pixel. The picture is held as it was
// given, never converted or copied, and only the part of it that is on
// the screen is drawn, so a very large picture costs its own memory once.
class Image : public Control {
public:
    Image(QWidget* parent, const Design& design);

    const QImage& Picture() const { return watched_.read(picture_); }
    // A null picture clears the image and leaves its size as it was.
    void setPicture(const QImage& picture);
    void setPicture(const QPixmap& picture) { setPicture(picture.toImage()); }

private:
    class View;

    QImage picture_;
};

// A picture from the program's resources; a missing one is a bug.
QPixmap loadResourcePicture(const QString& path);

} // namespace tk
