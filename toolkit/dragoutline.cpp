#include "dragoutline.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace tk {

namespace {

// Pixels across each edge.
constexpr int thickness = 2;
constexpr int bandRows = 32;

// One edge: a black and white checkerboard, which shows on any picture,
// painted in one pass from a texture.
class Edge : public QWidget {
public:
    explicit Edge(QWidget* window)
        : QWidget(window)
    {
        setObjectName(QString::fromLatin1(DragOutline::EdgeName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        static const QBrush checkers = [] {
            QImage texture(2, 2, QImage::Format_RGB32);
            texture.fill(Qt::white);
            texture.setPixel(0, 0, qRgb(0, 0, 0));
            texture.setPixel(1, 1, qRgb(0, 0, 0));
            return QBrush(texture);
        }();
        QPainter painter(this);
        const QRect area = event->rect();
        // In bands of a few rows: the painter hands a tall fill to a pool
        // of threads, which costs more than the fill itself.
        for (int top = area.top(); top <= area.bottom(); top += bandRows)
            painter.fillRect(
                QRect(area.left(), top, area.width(), std::min(bandRows, area.bottom() + 1 - top)),
                checkers);
    }
};

} // namespace

DragOutline::DragOutline(QWidget* window, const QRect& rect)
    : rect_(rect)
{
    for (QPointer<QWidget>& edge : edges_)
        edge = new Edge(window);
    place();
    for (QPointer<QWidget>& edge : edges_) {
        edge->raise();
        edge->show();
    }
}

DragOutline::~DragOutline()
{
    for (QPointer<QWidget>& edge : edges_)
        delete edge;
}

void DragOutline::moveTo(QPoint topLeft)
{
    if (topLeft == rect_.topLeft())
        return;
    rect_.moveTopLeft(topLeft);
    place();
}

void DragOutline::place()
{
    const QRect& r = rect_;
    const int across = std::min(thickness, std::max(1, std::min(r.width(), r.height()) / 2));
    const int side = std::max(0, r.height() - 2 * across);
    const QRect rects[4] = {
        QRect(r.left(), r.top(), r.width(), across),
        QRect(r.left(), r.bottom() + 1 - across, r.width(), across),
        QRect(r.left(), r.top() + across, across, side),
        QRect(r.right() + 1 - across, r.top() + across, across, side),
    };
    for (int i = 0; i < 4; ++i) {
        if (edges_[i])
            edges_[i]->setGeometry(rects[i]);
    }
}

} // namespace tk
