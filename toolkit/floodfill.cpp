#include "floodfill.h"

#include "picturebox.h"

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

    // A span fill: each seed grows into the whole run of its row, which is
    // painted at once; the rows above and below get one seed per run of the
    // target colour under it.
    int left = start.x();
    int right = start.x();
    int top = start.y();
    int bottom = start.y();
    std::vector<QPoint> seeds;
    seeds.reserve(1024);
    seeds.push_back(start);
    while (!seeds.empty()) {
        const QPoint seed = seeds.back();
        seeds.pop_back();
        QRgb* row = pixels + seed.y() * stride;
        if (row[seed.x()] != target)
            continue;
        int l = seed.x();
        while (l > 0 && row[l - 1] == target)
            --l;
        int r = seed.x();
        while (r + 1 < width && row[r + 1] == target)
            ++r;
        std::fill(row + l, row + r + 1, fill);
        left = std::min(left, l);
        right = std::max(right, r);
        top = std::min(top, seed.y());
        bottom = std::max(bottom, seed.y());
        for (const int y : {seed.y() - 1, seed.y() + 1}) {
            if (y < 0 || y >= height)
                continue;
            const QRgb* next = pixels + y * stride;
            for (int x = l; x <= r;) {
                if (next[x] != target) {
                    ++x;
                    continue;
                }
                seeds.emplace_back(x, y);
                while (x <= r && next[x] == target)
                    ++x;
            }
        }
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void ExtFloodFill(PictureBox& box, int x, int y, Color color, FloodFillType type)
{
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
