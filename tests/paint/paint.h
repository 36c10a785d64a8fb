#pragma once

// The paint window as a user meets it: opened modal, with a mouse on the
// canvas, the menus, the keys and the dialogs. Points on the canvas are
// its pixels; the persistent image is read back to check what was drawn.

#include "paint/frmimgedit.h"
#include "paint/frmnew.h"
#include "paint/frmpen.h"
#include "tests/driver/driver.h"
#include "tests/shell/launcher.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>
#include <cmath>
#include <functional>
#include <initializer_list>

// Rectangles and points as a reader of a failure wants them.
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QPoint& p, std::ostream* out)
{
    *out << p.x() << "," << p.y();
}
inline void PrintTo(const QSize& s, std::ostream* out)
{
    *out << s.width() << "x" << s.height();
}

namespace paint {

inline const QString drawMenu = QStringLiteral("描画ツール(&M)");
inline const QStringList toolCaptions = {"点(&P)", "直線(&L)",     "四角形(&Q)",
                                         "円(&R)", "範囲選択(&S)", "色の流し込み(&T)"};

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb red = 0xFFFF0000;

class PaintTest : public driver::UserTest {
public:
    // Opens the paint window modal, as the desk's button does.
    FrmImgEdit* open()
    {
        driver::act([] { tk::Form::get<FrmImgEdit>().Show(); });
        f = driver::form<FrmImgEdit>();
        return f;
    }

    // Opens it as a user does from the desk: "call button", "Tools", then
    // "Paint tool". Returns the desk; the paint window is f, null if it did
    // not open.
    Desk* openFromDesk()
    {
        Desk* desk = launcher::showTools();
        EXPECT_TRUE(driver::seen(&desk->Command1));
        driver::click(&desk->Command1);
        f = static_cast<FrmImgEdit*>(driver::loaded("frmImgEdit"));
        return desk;
    }

    template <class T> T read(T FrmImgEdit::*member) const
    {
        return driver::gui([w = f, member] { return w->*member; });
    }

    QWidget* canvas() const
    {
        return driver::gui([w = f] { return w->picCanvas.widget(); });
    }
    QImage image() const
    {
        return driver::gui([w = f] { return w->picCanvas.Image(); });
    }

    void pressAt(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        driver::press(canvas(), button, at);
    }
    void moveTo(QPoint at) { driver::move(canvas(), at); }
    void releaseAt(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        driver::release(canvas(), button, at);
    }
    void clickAt(QPoint at)
    {
        pressAt(at);
        releaseAt(at);
    }
    // The release comes as it stands, without a move to its place.
    void drag(QPoint from, std::initializer_list<QPoint> moves, QPoint to)
    {
        pressAt(from);
        for (QPoint at : moves)
            moveTo(at);
        driver::releaseWithoutMove(canvas(), Qt::LeftButton, to);
    }

    void chooseTool(int index) { driver::clickMenu(f, {drawMenu, toolCaptions[index]}); }
    void toggleFill() { driver::clickMenu(f, {drawMenu, "塗りつぶし(&F)"}); }
    void chooseColor(QRgb color)
    {
        driver::key(Qt::Key_F5);
        driver::answerColor(QColor(color));
    }
    void choosePen(int width)
    {
        driver::key(Qt::Key_F6);
        auto* picker = static_cast<FrmPen*>(driver::loaded("frmPen"));
        ASSERT_NE(picker, nullptr);
        driver::click(picker->picPenChip[static_cast<size_t>(width - 1)].get());
    }

    QScrollBar* bar(tk::ScrollBar FrmImgEdit::*which) const
    {
        return driver::gui(
            [w = f, which] { return static_cast<QScrollBar*>((w->*which).widget()); });
    }
    // Where a part of a scroll bar lies, in its own pixels.
    static QRect partOf(QScrollBar* bar, QStyle::SubControl part)
    {
        return driver::gui([bar, part] {
            QStyleOptionSlider option;
            option.initFrom(bar);
            option.subControls = QStyle::SC_All;
            option.orientation = bar->orientation();
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.sliderPosition = bar->sliderPosition();
            option.sliderValue = bar->value();
            option.singleStep = bar->singleStep();
            option.pageStep = bar->pageStep();
            return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
        });
    }
    // Drags the thumb by an offset and lets go there.
    void dragThumb(QScrollBar* bar, QPoint by, const std::function<void()>& whileHeld = {})
    {
        const QPoint from = partOf(bar, QStyle::SC_ScrollBarSlider).center();
        driver::press(bar, Qt::LeftButton, from);
        driver::move(bar, from + by / 2);
        driver::move(bar, from + by);
        if (whileHeld)
            whileHeld();
        driver::release(bar, Qt::LeftButton, from + by);
    }

    FrmImgEdit* f = nullptr;
};

// A picture whose every pixel tells where it is: red and green the low
// bytes of x and y, blue their high nibbles.
inline QImage coded(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = qRgb(x & 0xFF, y & 0xFF, (x >> 8 & 0xF) << 4 | (y >> 8 & 0xF));
    }
    return picture;
}

inline QList<QPoint> changedPixels(const QImage& before, const QImage& after)
{
    QList<QPoint> changed;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) != after.pixel(x, y))
                changed << QPoint(x, y);
        }
    }
    return changed;
}

inline double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    const double t =
        length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    const QPointF d = p - (a + ab * t);
    return std::hypot(d.x(), d.y());
}

inline double distance(QPointF p, QPointF q)
{
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

} // namespace paint
