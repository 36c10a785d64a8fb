#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>

namespace tk {

// The outline that follows the pointer while a control is dragged: four
// thin edges over everything in the window, which take no mouse input, so
// that a move repaints only the pixels along them.
class DragOutline {
public:
    // In the window's coordinates (pixels).
    DragOutline(QWidget* window, const QRect& rect);
    ~DragOutline();
    DragOutline(const DragOutline&) = delete;
    DragOutline& operator=(const DragOutline&) = delete;

    QRect rect() const { return rect_; }
    void moveTo(QPoint topLeft);

    // The name the edges carry, for tests that look for the outline.
    static constexpr char EdgeName[] = "tkDragOutline";

private:
    void place();

    QRect rect_;
    std::array<QPointer<QWidget>, 4> edges_;
};

} // namespace tk
