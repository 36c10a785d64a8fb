#include "floodfill.h"

#include "picturebox.h"
#include "timer.h"

#include <algorithm>
#include <vector>

namespace tk {

QRect fillSurface(QImage& image, QPoint start, QRgb fill)
{
    Q_ASSERT(image.format() == QImage::Format_RGB32);
    if (!image.rect().contains(start))
        return {};
    const int width = image.width();
    const int height = image.height();
    const auto stride = static_cast<qsizetype>(image.bytesPerLine() / sizeof(QRgb));
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    const QRgb target = pixels[start.y() * stride + start.x()];
    fill |= 0xFF000000u;
    if (target == fill)
        return {};

    // A span fill that remembers, for each run it paints, the run of the
    // row it came from, so that it looks again only where a run leaks past
    // its parent's ends (Heckbert's seed fill). A segment is a run [x1, x2]
    // painted on row y - dy; row y is the one to explore.
    struct Segment {
        int y;
        int x1;
        int x2;
        int dy;
    };
    std::vector<Segment> stack;
    stack.reserve(1024);
    auto push = [&](int y, int x1, int x2, int dy) {
        if (y + dy >= 0 && y + dy < height)
            stack.push_back({y, x1, x2, dy});
    };
    int left = start.x();
    int right = start.x();
    int top = start.y();
    int bottom = start.y();
    push(start.y(), start.x(), start.x(), 1);
    push(start.y() + 1, start.x(), start.x(), -1);
    while (!stack.empty()) {
        const Segment s = stack.back();
        stack.pop_back();
        const int dy = s.dy;
        const int y = s.y + dy;
        QRgb* row = pixels + y * stride;
        int x = s.x1;
        while (x >= 0 && row[x] == target)
            row[x--] = fill;
        int l = x + 1;
        // A run starts at the left end unless that pixel is not the target.
        bool run = x < s.x1;
        if (run) {
            if (l < s.x1)
                push(y, l, s.x1 - 1, -dy); // a leak past the left end
            x = s.x1 + 1;
        } else {
            for (++x; x <= s.x2 && row[x] != target; ++x) {
            }
            l = x;
        }
        while (run || x <= s.x2) {
            run = false;
            while (x < width && row[x] == target)
                row[x++] = fill;
            push(y, l, x - 1, dy);
            if (x > s.x2 + 1)
                push(y, s.x2 + 1, x - 1, -dy); // a leak past the right end
            left = std::min(left, l);
            right = std::max(right, x - 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            for (++x; x <= s.x2 && row[x] != target; ++x) {
            }
            l = x;
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ExtFloodFill(PictureBox& box, int x, int y, Color color, FloodFillType type)
{
    unwatched();
    Q_ASSERT(type == FloodFillType::Surface);
    (void)type;
    QImage& image = box.imageToPaint();
    if (box.FillStyle() != FillStyle::Solid || !image.rect().contains(x, y))
        return;
    const QRgb under = image.pixel(x, y);
    if (rgb(qRed(under), qGreen(under), qBlue(under)) != color)
        return;
    box.showChanged(fillSurface(image, QPoint(x, y), toQColor(box.FillColor()).rgb()));
}

} // namespace tk
