#include "form.h"

#include "commandbutton.h"
#include "control.h"
#include "fonts.h"
#include "keycode.h"
#include "timer.h"
#include "toolkit/platform/windowmanager.h"
#include "units.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tk {

namespace {

std::vector<Form*>& registry()
{
    static std::vector<Form*> forms;
    return forms;
}

std::function<void()>& endHandler()
{
    static std::function<void()> handler = [] {
        std::fflush(nullptr);
        // Nothing runs after End: no destructors, no handler that was
        // still on its way.
        std::quick_exit(0);
    };
    return handler;
}

bool ending = false;

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride || type == QEvent::Shortcut;
}

// Qt's application modality keeps real input away from the windows under
// a modal one; this filter also stops input that reaches a widget by
// another road, such as an event sent to it directly.
class ModalInputFilter : public QObject {
protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
            break;
        default:
            return false;
        }
        if (!target->isWidgetType())
            return false;
        // A key never reaches a control out of sight, whatever Qt thinks
        // has the focus.
        const auto* widget = static_cast<QWidget*>(target);
        if (isKey(event->type()) && !widget->isWindow() && !widget->isVisible())
            return true;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return false;
        const QWidget* window = widget->window();
        if (window == modal || window->windowType() == Qt::Popup)
            return false;
        // A window that the modal one owns (a popup list of its own, say).
        for (const QWidget* w = window->parentWidget(); w; w = w->parentWidget()) {
            if (w->window() == modal)
                return false;
        }
        return true;
    }
};

Qt::WindowFlags flagsOf(const FormDesign& d)
{
    // Out of the task bar a window is still a plain window or dialog:
    // present() asks the window manager for the rest.
    Qt::WindowFlags flags = d.border == Border::FixedDialog ? Qt::Dialog : Qt::Window;
    if (d.border == Border::None)
        return flags | Qt::FramelessWindowHint;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (d.controlBox) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (d.minButton)
            flags |= Qt::WindowMinimizeButtonHint;
        if (d.maxButton)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

bool closable(const FormDesign& d)
{
    return d.border != Border::None && d.controlBox;
}

TitleBar titleBarOf(const FormDesign& d)
{
    return {.decorated = d.border != Border::None,
            .sizable = d.border == Border::Sizable,
            .closeBox = d.controlBox,
            .minButton = d.minButton,
            .maxButton = d.maxButton};
}

Qt::WindowStates qtStateOf(WindowState state)
{
    switch (state) {
    case WindowState::Minimized:
        return Qt::WindowMinimized;
    case WindowState::Maximized:
        return Qt::WindowMaximized;
    case WindowState::Normal:
        break;
    }
    return Qt::WindowNoState;
}

} // namespace

// The window on top of the others, which a modal window opening now is
// modal over: the innermost one shown modal, else the first one shown.
Form* topWindow(const Form* opening)
{
    Form* top = nullptr;
    for (Form* form : registry()) {
        if (form == opening || !form->isVisible())
            continue;
        if (form->isModalShown() || !top)
            top = form;
    }
    return top;
}

Form::Form(const char* name, const FormDesign& design)
    : QWidget(nullptr, flagsOf(design))
    , name_(QString::fromLatin1(name))
    , design_(design)
    , titleBar_(new TitleBarKeeper(this, titleBarOf(design)))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(design.caption);
    if (!design.icon.isEmpty())
        setWindowIcon(QIcon(design.icon));
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(design.backColor));
    setPalette(p);
    setAutoFillBackground(true);
    setFont(toQFont({}));
    // Before the window manager is asked what frame it will draw.
    tellTitleBar(this, titleBarOf(design));
    placeClientArea(design.left, design.top, design.width, design.height);
    if (design.border == Border::FixedSingle || design.border == Border::FixedDialog)
        setFixedSize(size());
}

Form::~Form()
{
    auto& forms = registry();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void Form::load()
{
    registry().push_back(this);
    Form_Load();
}

Form* Form::find(const QString& name)
{
    unwatched();
    for (Form* form : registry()) {
        if (form->name_ == name)
            return form;
    }
    return nullptr;
}

const std::vector<Form*>& Form::loadedForms()
{
    unwatched();
    return registry();
}

void Form::placeClientArea(double left, double top, double width, double height)
{
    QRect area(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
               twipsToPixelsY(height));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (design_.centerScreen && screen)
        area.moveCenter(screen->availableGeometry().center());
    if (design_.systemPlaces)
        resize(area.size());
    else
        setGeometry(area);
}

void Form::present()
{
    if (!design_.showInTaskbar && !isVisible())
        keepOutOfTaskbar(this);
    // With any state a handler has set since (the viewer maximizes in its Load).
    titleBar_->allow(qtStateOf(design_.windowState) | windowState());
    switch (design_.windowState) {
    case WindowState::Maximized:
        if (design_.border == Border::None) {
            // A borderless maximized window covers the whole screen, panels
            // included. A window manager fits a maximized window to the work
            // area, so ask for full screen; the geometry serves a screen
            // without one.
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                setGeometry(screen->geometry());
            showFullScreen();
            keepFullScreen(this);
            break;
        }
        showMaximized();
        break;
    case WindowState::Minimized:
        showMinimized();
        break;
    case WindowState::Normal:
        show();
        break;
    }
    raise();
    activateWindow();
}

void Form::Show(Modality modality)
{
    unwatched();
    if (disposed_)
        return;
    const bool modal = modality == Modality::Modal && !modalLoop_;
    if (modal) {
        // Modality takes effect when a window is shown.
        if (isVisible())
            hide();
        setWindowModality(Qt::ApplicationModal);
    }
    Form* over = modal ? topWindow(this) : nullptr;
    if (over) {
        winId();
        windowHandle()->setTransientParent(over->windowHandle());
    }
    present();
    // Qt's show takes it back from what is not a dialog.
    if (over)
        setTransientFor(this, over);
    if (!modal)
        return;

    KeepWindows keep;
    QEventLoop loop;
    modalLoop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    setWindowModality(Qt::NonModal);
}

void Form::Hide()
{
    unwatched();
    hide();
    if (modalLoop_) {
        // The loop returns once the handler under way has; a Show in that
        // same handler must wait in a loop of its own.
        modalLoop_->quit();
        modalLoop_ = nullptr;
    }
}

bool Form::Unload()
{
    unwatched();
    if (disposed_)
        return true;
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    dispose();
    if (!ending) {
        // Checked once the handler that unloaded it has returned: the
        // splash unloads itself and then shows the desk.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (registry().empty() && !ending)
                    End();
            },
            Qt::QueuedConnection);
    }
    return true;
}

void Form::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    auto& forms = registry();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    Timer::stopAll(this);
    hide();
    if (modalLoop_)
        modalLoop_->quit();
    // Destroyed once the handler under way has returned; a handler that
    // waits in a nested loop keeps it (KeepWindows) until it is back.
    if (keepers_ == 0)
        deleteLater();
}

KeepWindows::KeepWindows()
{
    for (Form* form : registry()) {
        ++form->keepers_;
        kept_.emplace_back(form);
    }
}

KeepWindows::~KeepWindows()
{
    for (const QPointer<Form>& form : kept_) {
        if (form && --form->keepers_ == 0 && form->disposed_)
            form->deleteLater();
    }
}

void Form::End()
{
    unwatched();
    ending = true;
    for (Form* form : std::vector<Form*>(registry()))
        form->dispose();
    endHandler()();
    ending = false;
}

std::function<void()> Form::setEndHandler(std::function<void()> handler)
{
    return std::exchange(endHandler(), std::move(handler));
}

QString Form::Caption() const
{
    unwatched();
    return windowTitle();
}

void Form::setCaption(const QString& caption)
{
    unwatched();
    if (caption != windowTitle())
        setWindowTitle(caption);
}

// Qt knows the frame once the window manager has framed the window; before
// that, the frame that the window manager says it will draw is added, so
// that a window can be kept on the screen or centred before it is shown.
QRect Form::outerGeometry() const
{
    const QRect frame = frameGeometry();
    if (frame != geometry() || testAttribute(Qt::WA_Mapped) || design_.border == Border::None)
        return frame;
    if (!expectedFrame_)
        expectedFrame_ = expectedFrame(const_cast<Form*>(this)).value_or(framedLikeOthers());
    return geometry().marginsAdded(*expectedFrame_);
}

// A window manager that does not say draws what it drew around the windows
// it has framed: the frame of one with the same border, else of any.
QMargins Form::framedLikeOthers() const
{
    QMargins like;
    for (const Form* form : registry()) {
        const QRect outer = form->frameGeometry();
        const QRect inner = form->geometry();
        if (form == this || outer == inner)
            continue;
        like = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
        if (form->design_.border == design_.border)
            break;
    }
    return like;
}

double Form::Left() const
{
    unwatched();
    return pixelsToTwipsX(outerGeometry().x());
}

double Form::Top() const
{
    unwatched();
    return pixelsToTwipsY(outerGeometry().y());
}

double Form::Width() const
{
    unwatched();
    return pixelsToTwipsX(outerGeometry().width());
}

double Form::Height() const
{
    unwatched();
    return pixelsToTwipsY(outerGeometry().height());
}

void Form::Move(double left, double top, double width, double height)
{
    unwatched();
    const QRect outer = outerGeometry();
    const QRect client = geometry();
    const QSize size(std::max(0, twipsToPixelsX(width) - (outer.width() - client.width())),
                     std::max(0, twipsToPixelsY(height) - (outer.height() - client.height())));
    if (size != this->size() && minimumSize() == maximumSize())
        setFixedSize(size);
    // The client area, where the frame's corner puts it: the same whether
    // the window manager has framed the window yet or not.
    const QPoint corner(twipsToPixelsX(left), twipsToPixelsY(top));
    setGeometry(QRect(corner + (client.topLeft() - outer.topLeft()), size));
}

double Form::ScaleWidth() const
{
    unwatched();
    return width() * unitsPerPixelX(design_.scaleMode);
}

double Form::ScaleHeight() const
{
    unwatched();
    return height() * unitsPerPixelY(design_.scaleMode);
}

void Form::setBackColor(Color color)
{
    unwatched();
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(color));
    setPalette(p);
}

tk::WindowState Form::WindowState() const
{
    unwatched();
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized)
        return WindowState::Minimized;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::setWindowState(tk::WindowState state)
{
    unwatched();
    const bool fixed =
        design_.border == Border::FixedSingle || design_.border == Border::FixedDialog;
    titleBar_->allow(qtStateOf(state));
    switch (state) {
    case WindowState::Normal:
        // The fixed size comes back in changeEvent.
        QWidget::setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case WindowState::Minimized:
        QWidget::setWindowState(windowState() | Qt::WindowMinimized);
        break;
    case WindowState::Maximized:
        // A window manager does not maximize a window whose smallest and
        // largest sizes are the same.
        if (fixed && !fixedSize_.isValid()) {
            fixedSize_ = size();
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        QWidget::setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    }
}

void Form::Form_MouseDown(int, int, double, double)
{
}

void Form::Form_KeyDown(int, int)
{
}

void Form::closeEvent(QCloseEvent* event)
{
    // Windows without a close box refuse close requests; the others
    // unload, unless their Unload handler cancels.
    event->ignore();
    if (closable(design_) && !disposed_)
        Unload();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        const bool enter = key != Qt::Key_Escape;
        auto buttonOf = [](QWidget* view) {
            return qobject_cast<QAbstractButton*>(view)
                       ? static_cast<CommandButton*>(view->property("tkControl").value<void*>())
                       : nullptr;
        };
        // Enter presses the button that has the focus, else the default one.
        if (CommandButton* focused = enter ? buttonOf(focusWidget()) : nullptr) {
            focused->click();
            return;
        }
        for (QAbstractButton* view : findChildren<QAbstractButton*>()) {
            CommandButton* button = buttonOf(view);
            if (!button || !view->isVisible() || !view->isEnabled())
                continue;
            if (enter ? button->isDefault() : button->isCancel()) {
                button->click();
                return;
            }
        }
    }
    QWidget* focus = focusWidget();
    if (keyPreview_ || !focus || focus == this) {
        Form_KeyDown(keyCode(event), shiftCode(event->modifiers()));
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form::mousePressEvent(QMouseEvent* event)
{
    const int button = buttonCode(event->button());
    if (button == 0)
        return;
    Form_MouseDown(button, shiftCode(event->modifiers()),
                   event->position().x() * unitsPerPixelX(design_.scaleMode),
                   event->position().y() * unitsPerPixelY(design_.scaleMode));
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!disposed_)
        Form_Resize();
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || disposed_)
        return;
    // Out of the maximized state, whether the program or the window
    // manager (its restore button) took it out, a window with a fixed
    // border has its fixed size again.
    if (fixedSize_.isValid() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setFixedSize(std::exchange(fixedSize_, QSize()));
    Form_Resize();
}

void startToolkit()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    installFontSubstitutions();
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(new ModalInputFilter);
    // Qt refuses to decode more than 128 MiB; the viewer shows pictures of
    // 16000 x 16000, which may decode at 8 bytes a pixel.
    QImageReader::setAllocationLimit(int((16000ll * 16000 * 8 >> 20) + 1));
    // The style caches its pictures of buttons, lists and scroll bars under
    // names that hold the control's palette, which is new for every control
    // of every window; Qt's cache keeps each name it ever held, also once
    // the picture is gone, so a tool opened all day would grow the program
    // without end. Drawn afresh each time instead, which is cheap at these
    // sizes.
    QPixmapCache::setCacheLimit(0);
}

} // namespace tk
