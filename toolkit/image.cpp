#include "image.h"

#include "units.h"

#include <QPainter>
#include <QWidget>

namespace tk {

class Image::View : public QWidget {
public:
    View(QWidget* parent, Image& image)
        : QWidget(parent)
        , image_(image)
    {
    }

protected:
    bool event(QEvent* event) override
    {
        if (image_.handleMouse(event))
            return true;
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        if (image_.picture_.isNull())
            return;
        QPainter painter(this);
        painter.drawPixmap(0, 0, image_.picture_);
    }

private:
    Image& image_;
};

Image::Image(QWidget* parent, const Design& design)
    : Control(new View(parent, *this), design)
{
    if (!design.picture.isEmpty())
        setPicture(loadResourcePicture(design.picture));
}

void Image::setPicture(const QPixmap& picture)
{
    if (picture.cacheKey() == picture_.cacheKey())
        return;
    picture_ = picture;
    if (!picture_.isNull())
        Move(left_, top_, pixelsToTwipsX(picture_.width()), pixelsToTwipsY(picture_.height()));
    widget_->update();
}

QPixmap loadResourcePicture(const QString& path)
{
    QPixmap picture(path);
    Q_ASSERT_X(!picture.isNull(), "loadResourcePicture", qPrintable(path));
    if (picture.isNull())
        qFatal("missing picture resource %s", qPrintable(path));
    return picture;
}

} // namespace tk
