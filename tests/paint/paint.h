#pragma once

// The paint window as a user meets it: opened modal, with a mouse on the
// canvas, the menus, the keys and the dialogs. Points on the canvas are
// its pixels; the persistent image is read back to check what was drawn.

#include "paint/frmimgedit.h"
#include "paint/frmnew.h"
#include "paint/frmpen.h"
#include "tests/driver/driver.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWindow>
#include <cmath>
#include <initializer_list>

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

    FrmImgEdit* f = nullptr;
};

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
