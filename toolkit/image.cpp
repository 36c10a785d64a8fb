#include "image.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace tk {

namespace {

// Pixels converted at a time for the screen: a band of rows that stays in
// the processor's cache, a tall narrow strip whole.
constexpr int bandPixels = 1 << 15;

// Formats that the painter puts on the screen as they are; others are
// converted, a band of the visible part at a time.
bool drawnAsItIs(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

class Image::View : public QWidget {
public:
    // The image is not built yet: nothing here may send an event, which
    // would reach the image too early.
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

    void paintEvent(QPaintEvent* event) override
    {
        const QImage& picture = image_.picture_;
        if (picture.isNull())
            return;
        QPainter painter(this);
        // The region holds only what is exposed on the screen.
        for (const QRect& rect : event->region()) {
            const QRect part = rect & picture.rect();
            if (part.isEmpty())
                continue;
            if (drawnAsItIs(picture.format())) {
                painter.drawImage(part.topLeft(), picture, part);
                continue;
            }
            // A band of rows at a time, so that showing a large part costs
            // little memory beside the picture.
            const int rows = std::max(1, bandPixels / part.width());
            for (int top = part.top(); top <= part.bottom(); top += rows) {
                const QRect band(part.left(), top, part.width(),
                                 std::min(rows, part.bottom() + 1 - top));
                painter.drawImage(band.topLeft(), picture.copy(band).convertToFormat(
                                                      picture.hasAlphaChannel()
                                                          ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32));
            }
        }
    }

private:
    Image& image_;
};

Image::Image(QWidget* parent, const Design& design)
    : Control(new View(parent, *this), design)
{
    // Every move reaches the handlers, as on the classic toolkit.
    widget_->setMouseTracking(true);
    if (!design.picture.isEmpty())
        setPicture(loadResourcePicture(design.picture));
}

void Image::setPicture(const QImage& picture)
{
    if (picture.cacheKey() == picture_.cacheKey()) {
        watched_.read();
        return;
    }
    picture_ = picture;
    watched_.changed();
    // An opaque picture hides what lies under it, so that Qt moves it on
    // the screen by scrolling what is shown instead of painting it anew.
    widget_->setAttribute(Qt::WA_OpaquePaintEvent,
                          !picture_.isNull() && !picture_.hasAlphaChannel());
    if (!picture_.isNull())
        Move(left_, top_, picture_.width() * unitsPerPixelX(),
             picture_.height() * unitsPerPixelY());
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
