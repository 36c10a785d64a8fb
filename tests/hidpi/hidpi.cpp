/*
 * Gives the tests pictures of a widget at device and at logical resolution, measures to compare
 * them, and mouse events at fractional positions. A test takes the same area with atRatio2() and
 * atRatio1(), maps rectangles between the two with device(), and then compares pixels exactly or
 * measures the drawn text. The mouse functions share the button state and clock that QTest keeps,
 * so one call affects the next.
 */
#include "hidpi.h"

#include "tests/driver/driver.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

namespace hidpi {

QRect device(const QRect& logical)
{
    // Position and size both scale: with a ratio of 2, 712,24 81x33 becomes 1424,48 162x66.
    return {logical.topLeft() * ratio, logical.size() * ratio};
}

QImage atRatio2(QWidget* widget, const QRect& part)
{
    return driver::grab(widget, part);
}

QImage atRatio1(QWidget* widget, const QRect& part)
{
    return driver::gui([widget, part] {
        const QRect area = part.isNull() ? widget->rect() : part;
        QImage picture(area.size(), QImage::Format_RGB32);
        picture.fill(Qt::black);
        // The image has a ratio of 1, so the widget paints one pixel for each logical one. The
        // area's top left corner lands at 0,0 of the picture.
        widget->render(&picture, QPoint(), QRegion(area));
        return picture;
    });
}

QImage doubled(const QImage& picture)
{
    // The fast transformation repeats the nearest pixel and blends nothing, so each pixel becomes
    // a plain block.
    return picture.convertToFormat(QImage::Format_RGB32)
        .scaled(picture.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

int mixedBlocks(const QImage& devicePicture)
{
    int mixed = 0;
    // Blocks are counted from the top left corner, so the picture has to start on an even device
    // pixel, as one cut with device() does. A picture from doubled() gives 0, and an odd last row
    // or column is left out.
    for (int y = 0; y + 1 < devicePicture.height(); y += 2) {
        for (int x = 0; x + 1 < devicePicture.width(); x += 2) {
            const QRgb p = devicePicture.pixel(x, y);
            mixed += devicePicture.pixel(x + 1, y) != p || devicePicture.pixel(x, y + 1) != p ||
                     devicePicture.pixel(x + 1, y + 1) != p;
        }
    }
    return mixed;
}

QString firstDifference(const QImage& got, const QImage& expected)
{
    // Sizes come first because the loops read both pictures at the same positions. An empty result
    // means that they are equal.
    if (got.size() != expected.size())
        return QStringLiteral("%1x%2 pixels, not %3x%4")
            .arg(got.width())
            .arg(got.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (got.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("at %1,%2 %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(got.pixel(x, y)).name(), QColor(expected.pixel(x, y)).name());
        }
    }
    return {};
}

QRect inkBounds(const QImage& picture, QColor background)
{
    // Starts null and grows by union: ink at 3,5 and 7,6 gives 3,5 5x2. Without ink it stays null.
    QRect bounds;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != background.rgb())
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

double solidShare(const QImage& picture, QColor background, QColor text)
{
    int ink = 0;
    int solid = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            ink += p != background.rgb();
            solid += p == text.rgb();
        }
    }
    // Blended edge pixels count as ink but not as solid, so 60 pure pixels out of 100 give 0.6,
    // and sharper text scores higher. No ink gives 0 instead of a division by zero.
    return ink ? static_cast<double>(solid) / ink : 0;
}

namespace {

// A mouse event as the platform delivers it: the window's logical point
// becomes the screen's device pixel and back, as for a real pointer.
void send(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPointF at)
{
    driver::act([=] {
        QWindow* window = widget->window()->windowHandle();
        if (!window) {
            ADD_FAILURE() << "the widget's window is not on the screen";
            return;
        }
        const QPointF local = QPointF(widget->mapTo(widget->window(), QPoint(0, 0))) + at;
        using QTestPrivate::qtestMouseButtons;
        // The set of held buttons is updated before the event goes out, so a press includes its
        // own button and a release no longer does.
        if (type == QEvent::MouseButtonPress)
            qtestMouseButtons.setFlag(button, true);
        if (type == QEvent::MouseButtonRelease)
            qtestMouseButtons.setFlag(button, false);
        // Far apart in time, so that no two presses make a double click.
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
        // A move names no button of its own but still carries the held ones, which makes it a drag
        // after a press.
        qt_handleMouseEvent(window, local, window->mapToGlobal(local), qtestMouseButtons,
                            type == QEvent::MouseMove ? Qt::NoButton : button, type, Qt::NoModifier,
                            QTest::lastMouseTimestamp);
    });
}

} // namespace

void pressAt(QWidget* widget, QPointF at, Qt::MouseButton button)
{
    // The button stays held for later events until releaseAt() is called with the same one.
    send(widget, QEvent::MouseButtonPress, button, at);
}

void moveTo(QWidget* widget, QPointF at)
{
    send(widget, QEvent::MouseMove, Qt::NoButton, at);
}

void releaseAt(QWidget* widget, QPointF at, Qt::MouseButton button)
{
    send(widget, QEvent::MouseButtonRelease, button, at);
}

} // namespace hidpi
