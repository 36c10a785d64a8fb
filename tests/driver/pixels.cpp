/*
 * Tells which sides of a drawn frame cannot be seen against the background. Each side is a start
 * corner, a step along it and a step inward, so one loop serves all four, and a single point with
 * nothing but background colour is enough to name the side.
 */
#include "pixels.h"

namespace driver {

std::string unseenSides(const QImage& shot, const QRect& frame, const QColor& background, int depth)
{
    const QRgb ground = background.rgb();
    // Whether the pixels from an edge point inward, step by step, show
    // anything but the background.
    auto seenFrom = [&](QPoint edge, QPoint inward) {
        for (int d = 0; d < depth; ++d) {
            const QPoint p = edge + inward * d;
            if (shot.valid(p) && shot.pixel(p) != ground)
                return true;
        }
        return false;
    };
    struct Side {
        const char* name;
        QPoint from;
        QPoint along;
        QPoint inward;
        int length;
    };
    const Side sides[] = {
        {"top", frame.topLeft(), {1, 0}, {0, 1}, frame.width()},
        {"bottom", frame.bottomLeft(), {1, 0}, {0, -1}, frame.width()},
        {"left", frame.topLeft(), {0, 1}, {1, 0}, frame.height()},
        {"right", frame.topRight(), {0, 1}, {-1, 0}, frame.height()},
    };
    std::string unseen;
    for (const Side& side : sides) {
        // Leaves out depth points at each end: a side of 20 with depth 3 checks 3 to 16. A side no
        // longer than twice the depth has none to check and counts as seen.
        for (int i = depth; i < side.length - depth; ++i) {
            if (!seenFrom(side.from + side.along * i, side.inward)) {
                unseen += unseen.empty() ? side.name : std::string(" ") + side.name;
                break;
            }
        }
    }
    return unseen;
}

} // namespace driver
