#pragma once

#include "colors.h"
#include "fonts.h"
#include "timer.h"
#include "units.h"

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QEvent;

namespace tk {

class Control;
class DragOutline;

enum class Align { Left, Right, Center };

// How a control looks when its window loads, in the order of the layout
// tables: caption, place and size in twips, font, colours, then the rest.
struct Design {
    QString caption;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    Font font;
    Color foreColor = ButtonText;
    Color backColor = ButtonFace;
    Align alignment = Align::Left;
    bool transparent = false; // BackStyle 0
    bool border = false;      // BorderStyle 1, fixed single
    bool visible = true;
    bool enabled = true;
    QString picture;            // resource path of the picture, if any
    bool defaultButton = false; // Enter anywhere in the window presses it
    bool cancelButton = false;  // Esc anywhere in the window presses it
    // The unit of the place and size above, which is the container's, and
    // of the positions that the mouse handlers receive.
    tk::ScaleMode scaleMode = tk::ScaleMode::Twip;
};

// Mouse buttons and shift state as the handlers receive them.
enum MouseButton { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum ShiftState { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

// The codes above of a Qt button and of Qt's modifiers.
int buttonCode(Qt::MouseButton button);
int shiftCode(Qt::KeyboardModifiers modifiers);

// The pointer shown over a control, by its classic number. Custom is the
// shape a control asks for when it has no picture of its own for it: the
// busy pointer.
enum class MousePointer { Default = 0, SizeAll = 15, Custom = 99 };

using MouseHandler = std::function<void(int button, int shift, double x, double y)>;
// A drop: the control that was dragged, and the point in the receiving
// control's own coordinates.
using DragDropHandler = std::function<void(Control& source, double x, double y)>;

// The part of a control that the program sees: its place and size in its
// scale's units and its own Visible and Enabled, which stay what the
// program set whatever Qt makes of them (the children of a hidden window
// are still "visible"). A disabled control takes no mouse input: its
// container gets it.
class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QWidget* widget() const { return widget_; }

    double Left() const { return watched_.read(left_); }
    double Top() const { return watched_.read(top_); }
    double Width() const { return watched_.read(width_); }
    double Height() const { return watched_.read(height_); }
    void setLeft(double twips) { Move(twips, top_, width_, height_); }
    void setTop(double twips) { Move(left_, twips, width_, height_); }
    void setWidth(double twips) { Move(left_, top_, twips, height_); }
    void setHeight(double twips) { Move(left_, top_, width_, twips); }
    virtual void Move(double left, double top, double width, double height);

    bool Visible() const { return watched_.read(visible_); }
    void setVisible(bool visible);
    bool Enabled() const { return watched_.read(enabled_); }
    void setEnabled(bool enabled);

    // Brings the control in front of its siblings.
    void ZOrder();
    // Repaints the control at once.
    void Refresh();

    tk::MousePointer MousePointer() const { return watched_.read(mousePointer_); }
    void setMousePointer(tk::MousePointer pointer);

    // Starts dragging the control, from the left press under way on it: an
    // outline of its size follows the pointer, keeping the point where it
    // was grabbed under it, and at the release the control under the
    // pointer gets DragDrop. The dragged control sees no move and no
    // release meanwhile.
    void Drag();

    std::function<void()> onClick;
    MouseHandler onMouseDown;
    MouseHandler onMouseMove;
    MouseHandler onMouseUp;
    DragDropHandler onDragDrop;

    // Called by the inner widget for each of its mouse events; true when
    // the event was the control's.
    bool handleMouse(QEvent* event);

protected:
    Control(QWidget* widget, const Design& design);
    // How many of the control's units make one pixel, and conversions to
    // whole pixels (rounded half to even).
    double unitsPerPixelX() const { return tk::unitsPerPixelX(scaleMode_); }
    double unitsPerPixelY() const { return tk::unitsPerPixelY(scaleMode_); }
    int toPixelsX(double units) const;
    int toPixelsY(double units) const;
    // Where the control's own coordinates start in its widget, in pixels.
    virtual QPoint innerOrigin() const { return {}; }

    // The control's values for the timers' ticks that read them: the ones
    // here and those of the kind of control that has them watched.
    Watched watched_;
    // Guarded: a container control may take its children with it.
    QPointer<QWidget> widget_;
    tk::ScaleMode scaleMode_;
    double left_;
    double top_;
    double width_;
    double height_;
    bool visible_;
    bool enabled_;
    bool pressed_ = false;
    tk::MousePointer mousePointer_ = tk::MousePointer::Default;

private:
    void giveUpFocus();
    bool handleDrag(QEvent* event);
    void drop(QPointF scenePosition);

    std::unique_ptr<DragOutline> drag_;
    QPointF pressScene_; // the last press, in the window's pixels
    QPointF grab_;       // where the outline hangs from the pointer
};

} // namespace tk
