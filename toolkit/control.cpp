#include "control.h"

#include "dragoutline.h"
#include "units.h"

#include <QMouseEvent>
#include <QVariant>
#include <QWidget>
#include <cmath>

namespace tk {

namespace {

int buttonsCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= LeftButton;
    if (buttons & Qt::RightButton)
        code |= RightButton;
    if (buttons & Qt::MiddleButton)
        code |= MiddleButton;
    return code;
}

// The pixel of the window under the pointer, from the window's own
// position of it. Where a pixel has more than one device pixel the pointer
// can lie inside one, and Qt rounds a widget's positions to the nearest
// pixel: on the far half of a pixel, the next one. The handlers get the
// pixel that the screen shows under the pointer.
QPointF pixelUnder(QPointF windowPosition)
{
    return {std::floor(windowPosition.x()), std::floor(windowPosition.y())};
}

} // namespace

int buttonCode(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return LeftButton;
    case Qt::RightButton:
        return RightButton;
    case Qt::MiddleButton:
        return MiddleButton;
    default:
        return 0;
    }
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        code |= CtrlMask;
    if (modifiers & Qt::AltModifier)
        code |= AltMask;
    return code;
}

Control::Control(QWidget* widget, const Design& design)
    : widget_(widget)
    , scaleMode_(design.scaleMode)
    , left_(design.left)
    , top_(design.top)
    , width_(design.width)
    , height_(design.height)
    , visible_(design.visible)
    , enabled_(design.enabled)
{
    widget_->setProperty("tkControl", QVariant::fromValue(static_cast<void*>(this)));
    widget_->setGeometry(toPixelsX(left_), toPixelsY(top_), toPixelsX(width_), toPixelsY(height_));
    widget_->setEnabled(enabled_);
    widget_->setVisible(visible_);
}

Control::~Control()
{
    delete widget_;
}

void Control::setMousePointer(tk::MousePointer pointer)
{
    if (pointer == mousePointer_) {
        watched_.read();
    } else {
        mousePointer_ = pointer;
        watched_.changed();
    }
    switch (pointer) {
    case tk::MousePointer::Default:
        widget_->unsetCursor();
        break;
    case tk::MousePointer::SizeAll:
        widget_->setCursor(Qt::SizeAllCursor);
        break;
    case tk::MousePointer::Custom:
        widget_->setCursor(Qt::WaitCursor);
        break;
    }
}

void Control::Move(double left, double top, double width, double height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_) {
        watched_.read();
        return;
    }
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    watched_.changed();
    const QRect rect(toPixelsX(left), toPixelsY(top), toPixelsX(width), toPixelsY(height));
    if (rect != widget_->geometry())
        widget_->setGeometry(rect);
}

void Control::setVisible(bool visible)
{
    if (visible == visible_) {
        watched_.read();
        return;
    }
    visible_ = visible;
    watched_.changed();
    widget_->setVisible(visible);
    if (!visible)
        giveUpFocus();
}

void Control::setEnabled(bool enabled)
{
    if (enabled == enabled_) {
        watched_.read();
        return;
    }
    enabled_ = enabled;
    watched_.changed();
    widget_->setEnabled(enabled);
    if (!enabled)
        giveUpFocus();
}

// A hidden or disabled control hands the focus on to the next one in the
// tab order, or to nobody. Qt does so itself only in the active window: a
// control hidden while a box is over its window would get the keys again
// once the box has gone.
void Control::giveUpFocus()
{
    QWidget* window = widget_->window();
    QWidget* focus = window->focusWidget();
    if (!focus || (focus != widget_ && !widget_->isAncestorOf(focus)))
        return;
    for (QWidget* next = focus->nextInFocusChain(); next != focus;
         next = next->nextInFocusChain()) {
        if (next->window() == window && next != window && (next->focusPolicy() & Qt::TabFocus) &&
            next->isVisibleTo(window) && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    focus->clearFocus();
}

void Control::ZOrder()
{
    unwatched();
    widget_->raise();
}

void Control::Refresh()
{
    unwatched();
    widget_->repaint();
}

int Control::toPixelsX(double units) const
{
    return static_cast<int>(roundHalfEven(units / unitsPerPixelX()));
}

int Control::toPixelsY(double units) const
{
    return static_cast<int>(roundHalfEven(units / unitsPerPixelY()));
}

bool Control::handleMouse(QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    if (drag_)
        return handleDrag(event);
    // Qt passes a disabled widget's mouse events on to its parent.
    if (!widget_->isEnabled())
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF pos = widget_->mapFrom(widget_->window(), pixelUnder(mouse->scenePosition())) -
                        QPointF(innerOrigin());
    const double x = pos.x() * unitsPerPixelX();
    const double y = pos.y() * unitsPerPixelY();
    const int shift = shiftCode(mouse->modifiers());
    mouse->accept();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (mouse->button() == Qt::LeftButton)
            pressed_ = true;
        pressScene_ = pixelUnder(mouse->scenePosition());
        if (onMouseDown)
            onMouseDown(buttonCode(mouse->button()), shift, x, y);
        break;
    case QEvent::MouseMove:
        if (onMouseMove)
            onMouseMove(buttonsCode(mouse->buttons()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease: {
        const bool click = pressed_ && mouse->button() == Qt::LeftButton &&
                           widget_->rect().contains(pos.toPoint());
        if (mouse->button() == Qt::LeftButton)
            pressed_ = false;
        if (onMouseUp)
            onMouseUp(buttonCode(mouse->button()), shift, x, y);
        if (click && onClick)
            onClick();
        break;
    }
    default:
        break;
    }
    return true;
}

void Control::Drag()
{
    unwatched();
    QWidget* window = widget_->window();
    const QPoint origin = widget_->mapTo(window, QPoint(0, 0));
    grab_ = pressScene_ - QPointF(origin);
    drag_ = std::make_unique<DragOutline>(window, QRect(origin, widget_->size()));
}

// While dragging, the moves carry the outline and the left button's
// release drops it; nothing else reaches the handlers.
bool Control::handleDrag(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    mouse->accept();
    const QPointF at = pixelUnder(mouse->scenePosition());
    if (event->type() == QEvent::MouseMove)
        drag_->moveTo((at - grab_).toPoint());
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
        drag_.reset();
        pressed_ = false;
        drop(at);
    }
    return true;
}

// DragDrop goes to the control under the pointer, whether it has a handler
// or not; outside every control nothing gets it.
void Control::drop(QPointF at)
{
    QWidget* window = widget_->window();
    for (QWidget* w = window->childAt(at.toPoint()); w && w != window; w = w->parentWidget()) {
        auto* target = static_cast<Control*>(w->property("tkControl").value<void*>());
        if (!target)
            continue;
        if (target->onDragDrop) {
            const QPointF local = w->mapFrom(window, at) - QPointF(target->innerOrigin());
            target->onDragDrop(*this, local.x() * target->unitsPerPixelX(),
                               local.y() * target->unitsPerPixelY());
        }
        return;
    }
}

} // namespace tk
