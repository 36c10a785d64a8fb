#include "driver.h"

#include "dialogparts.h"
#include "queued.h"
#include "toolkit/timer.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace driver {

namespace {

struct Pending {
    bool started = false;
    bool probeSent = false;
    bool probeRan = false;
    bool settled = false;
};

std::mutex mutex;
std::condition_variable settledChanged;
std::shared_ptr<Pending> current;
std::atomic<bool> programEnded{false};

// Counts an action as settled once the GUI is about to wait after the
// action itself began. The dispatcher may say so once before a freshly
// posted action has run, and once in a loop that the action has just told
// to exit (a dialog accepted: its loop wakes and returns, and the handler
// that opened it goes on). So the first such moment only sends a probe
// through the event queue; the next one after the probe has run, in
// whatever loop is then running, is the rest.
void aboutToBlock()
{
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard lock(mutex);
        if (!current || !current->started)
            return;
        if (current->probeRan) {
            current->settled = true;
            current.reset();
            settledChanged.notify_all();
            return;
        }
        if (current->probeSent)
            return;
        current->probeSent = true;
        pending = current;
    }
    QMetaObject::invokeMethod(
        qApp,
        [pending] {
            std::lock_guard lock(mutex);
            pending->probeRan = true;
        },
        Qt::QueuedConnection);
}

QWindow* windowOf(QWidget* widget)
{
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (!window)
        ADD_FAILURE() << "the widget's window is not on the screen";
    return window;
}

QPoint pointIn(QWidget* widget, std::optional<QPoint> at)
{
    return widget->mapTo(widget->window(), at.value_or(widget->rect().center()));
}

QMessageBox* topBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

} // namespace

void act(std::function<void()> action)
{
    auto pending = std::make_shared<Pending>();
    {
        std::lock_guard lock(mutex);
        current = pending;
    }
    QMetaObject::invokeMethod(
        qApp,
        [pending, action = std::move(action)] {
            {
                std::lock_guard lock(mutex);
                pending->started = true;
            }
            action();
        },
        Qt::QueuedConnection);
    // Wake the dispatcher, so that it signals again once it has run it.
    QAbstractEventDispatcher::instance(qApp->thread())->wakeUp();

    std::unique_lock lock(mutex);
    if (!settledChanged.wait_for(lock, std::chrono::seconds(60),
                                 [&] { return pending->settled; })) {
        ADD_FAILURE() << "the program did not come to rest within 60 s";
        std::abort();
    }
}

tk::Form* loaded(const QString& name)
{
    return gui([name] { return tk::Form::find(name); });
}

void advance(int milliseconds)
{
    act([milliseconds] { tk::clock::advance(milliseconds); });
}

void press(QWidget* widget, Qt::MouseButton button, std::optional<QPoint> at)
{
    act([widget, button, at] {
        QTest::mousePress(windowOf(widget), button, QApplication::keyboardModifiers(),
                          pointIn(widget, at));
    });
}

void release(QWidget* widget, Qt::MouseButton button, std::optional<QPoint> at)
{
    act([widget, button, at] {
        QTest::mouseRelease(windowOf(widget), button, QApplication::keyboardModifiers(),
                            pointIn(widget, at));
    });
}

void move(QWidget* widget, QPoint at, Qt::MouseButtons held)
{
    act(moveInput(widget, at, held));
}

void click(QWidget* widget, Qt::MouseButton button, std::optional<QPoint> at)
{
    act([widget, button, at] {
        QTest::mouseClick(windowOf(widget), button, Qt::NoModifier, pointIn(widget, at));
    });
}

void click(const tk::Control* control, Qt::MouseButton button)
{
    click(gui([control] { return control->widget(); }), button);
}

void keyPress(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text, bool autoRepeat)
{
    act([=] {
        QWindow* window = QGuiApplication::focusWindow();
        if (!window) {
            ADD_FAILURE() << "no window has the keyboard focus";
            return;
        }
        qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, autoRepeat, 1);
    });
}

void keyRelease(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    act([=] {
        if (QWindow* window = QGuiApplication::focusWindow())
            qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, false, 1);
    });
}

void key(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    keyPress(key, modifiers, text);
    keyRelease(key, modifiers, text);
}

void keyTo(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
{
    act(keyInput(target, key, modifiers, text));
}

void requestClose(tk::Form* form)
{
    act([form] {
        if (QWindow* window = form->windowHandle())
            window->close();
    });
}

bool boxShown()
{
    return gui([] { return topBox() != nullptr; });
}

QString boxText()
{
    return gui([] {
        QMessageBox* box = topBox();
        return box ? box->text() : QString();
    });
}

QString boxTitle()
{
    return gui([] {
        QMessageBox* box = topBox();
        return box ? box->windowTitle() : QString();
    });
}

bool boxHasWarningIcon()
{
    return gui([] {
        QMessageBox* box = topBox();
        return box && box->icon() == QMessageBox::Warning;
    });
}

QList<QMessageBox::StandardButton> boxButtons()
{
    return gui([] {
        QList<QMessageBox::StandardButton> list;
        if (QMessageBox* box = topBox()) {
            for (QAbstractButton* b : box->buttons())
                list << box->standardButton(b);
        }
        return list;
    });
}

void answer(QMessageBox::StandardButton which)
{
    QAbstractButton* button = gui([which] {
        QMessageBox* box = topBox();
        return box ? box->button(which) : nullptr;
    });
    if (!button) {
        ADD_FAILURE() << "no message box with that button is open";
        return;
    }
    click(button);
}

bool seen(const tk::Control* control)
{
    return gui([control] { return control->widget()->isVisible(); });
}

bool onScreen(const tk::Form* form)
{
    return gui([form] { return form->isVisible(); });
}

QImage grab(QWidget* widget, const QRect& part)
{
    return gui([widget, part] {
        QWidget* window = widget->window();
        // Between paints the raster store's device is the window's picture
        // on the screen.
        QBackingStore* store = window->backingStore();
        const auto* shown = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
        if (!shown || !widget->isVisible()) {
            ADD_FAILURE() << "the widget is not on the screen";
            return QImage();
        }
        const QRect area = part.isNull() ? widget->rect() : part;
        const qreal ratio = window->devicePixelRatio();
        const QRect inWindow(widget->mapTo(window, area.topLeft()), area.size());
        const QRect device(inWindow.topLeft() * ratio, inWindow.size() * ratio);
        QImage picture = shown->copy(device).convertToFormat(QImage::Format_RGB32);
        picture.setDevicePixelRatio(ratio);
        return picture;
    });
}

QImage painted(QWidget* widget, const QRect& part)
{
    return gui([widget, part] {
        return widget->grab(part.isNull() ? widget->rect() : part)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    });
}

bool ended()
{
    return programEnded;
}

// The offscreen platform cannot raise windows and says so each time.
QtMessageHandler previousHandler = nullptr;

void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support raise()")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

// The offscreen platform leaves no window with the keyboard focus when the
// one that had it hides (a popup menu, a dialog), and says nothing; a window
// manager gives the focus back to the window that had it before.
class FocusKeeper : public QObject {
public:
    FocusKeeper()
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
            // Windows gone leave null pointers behind, which go too.
            order_.removeIf([window](const QPointer<QWindow>& w) { return !w || w == window; });
            if (window)
                order_.append(window);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWindowType())
            QMetaObject::invokeMethod(
                this, [this] { giveBack(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void giveBack()
    {
        QWindow* focus = QGuiApplication::focusWindow();
        if (focus && focus->isVisible()) {
            // The platform moved the focus without telling the widgets,
            // which then take no shortcuts.
            if (!QApplication::activeWindow()) {
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top->windowHandle() == focus)
                        QApplication::setActiveWindow(top);
                }
            }
            return;
        }
        QWindow* next = nullptr;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
            next = modal->windowHandle();
        for (qsizetype i = order_.size() - 1; i >= 0 && !next; --i) {
            QWindow* w = order_[i];
            if (w && w->isVisible() && w->type() != Qt::Popup)
                next = w;
        }
        if (next && next != focus)
            next->requestActivate();
    }

    QList<QPointer<QWindow>> order_;
};

// Runs the tests on a driver thread while the GUI runs on this one.
int runTests(int argc, char** argv)
{
    // The offscreen platform, unless the test program is run on another
    // (the clipboard's tests with other programs run on an X server).
    const QByteArray platform = qgetenv("KANTEL_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    qputenv("QT_NO_GLIB", "1");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        static QTemporaryDir runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    // On X11 Qt's accessibility bridge asks for the session bus as the
    // program starts; with none named, the bus library launches one through
    // the X server, which has held the start for over a minute on a busy
    // machine. The tests use no bus: one that is not there fails at once.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kantel-tests-bus");
    // Qt's file dialog keeps its history in the user's configuration; tests
    // keep theirs to themselves.
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    previousHandler = qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    tk::startToolkit();
    tk::clock::useVirtual();
    tk::Form::setEndHandler([] { programEnded = true; });
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &aboutToBlock);
    app.installEventFilter(new FocusKeeper);

    ::testing::InitGoogleTest(&argc, argv);
    int status = 0;
    std::thread tests([&] {
        status = RUN_ALL_TESTS();
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    app.exec();
    tests.join();
    return status;
}

void UserTest::SetUp()
{
    programEnded = false;
}

void UserTest::TearDown()
{
    act([] {
        // Boxes first: End closes every window, and a box left open would
        // keep its handler waiting.
        while (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
        tk::Form::End();
    });
    gui([] { return 0; });
    programEnded = false;
}

namespace {

QMenu* topPopup()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* actionOf(const QList<QAction*>& actions, const QString& caption)
{
    for (QAction* action : actions) {
        if (action->isSeparator() ? caption == QStringLiteral("-") : action->text() == caption)
            return action;
    }
    return nullptr;
}

QColorDialog* topColorDialog()
{
    return qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
}

} // namespace

void releaseWithoutMove(QWidget* widget, Qt::MouseButton button, QPoint at)
{
    act([=] {
        QWindow* window = windowOf(widget);
        const QPointF local = pointIn(widget, at);
        QTestPrivate::qtestMouseButtons.setFlag(button, false);
        QMouseEvent event(QEvent::MouseButtonRelease, local, local, window->mapToGlobal(local),
                          button, QTestPrivate::qtestMouseButtons, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &event);
    });
}

void clickMenu(QWidget* window, const QStringList& captions)
{
    if (captions.isEmpty())
        return;
    struct Target {
        QMenuBar* bar = nullptr;
        QPoint at;
    };
    const Target target = gui([window, caption = captions.front()] {
        Target t;
        t.bar = window->findChild<QMenuBar*>();
        if (QAction* action = t.bar ? actionOf(t.bar->actions(), caption) : nullptr)
            t.at = t.bar->actionGeometry(action).center();
        else
            t.bar = nullptr;
        return t;
    });
    if (!target.bar) {
        ADD_FAILURE() << "the window has no menu " << captions.front().toStdString();
        return;
    }
    click(target.bar, Qt::LeftButton, target.at);
    for (qsizetype i = 1; i < captions.size(); ++i)
        clickPopupItem(captions[i]);
}

bool popupShown()
{
    return gui([] { return topPopup() != nullptr; });
}

QRect popupGeometry()
{
    return gui([] {
        QMenu* menu = topPopup();
        return menu ? menu->geometry() : QRect();
    });
}

QStringList popupCaptions()
{
    return gui([] {
        QStringList captions;
        if (QMenu* menu = topPopup()) {
            for (QAction* action : menu->actions()) {
                if (action->isVisible())
                    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
        }
        return captions;
    });
}

void clickPopupItem(const QString& caption, Qt::MouseButton button)
{
    struct Target {
        QMenu* menu = nullptr;
        QPoint at;
    };
    const Target target = gui([caption] {
        Target t;
        t.menu = topPopup();
        if (QAction* action = t.menu ? actionOf(t.menu->actions(), caption) : nullptr)
            t.at = t.menu->actionGeometry(action).center();
        else
            t.menu = nullptr;
        return t;
    });
    if (!target.menu) {
        ADD_FAILURE() << "no open menu has the item " << caption.toStdString();
        return;
    }
    click(target.menu, button, target.at);
}

bool colorDialogShown()
{
    return gui([] { return topColorDialog() != nullptr; });
}

void answerColor(const QColor& color)
{
    act([color] {
        if (QColorDialog* dialog = topColorDialog())
            dialog->setCurrentColor(color);
    });
    clickDialogButton(topColorDialog, QDialogButtonBox::Ok, "colour dialog");
}

void cancelColor()
{
    clickDialogButton(topColorDialog, QDialogButtonBox::Cancel, "colour dialog");
}

void type(const QString& text)
{
    for (const QChar c : text) {
        // Printable ASCII keys have their upper-case character's code.
        const ushort u = c.toUpper().unicode();
        const auto code = u < 128 ? static_cast<Qt::Key>(u) : Qt::Key_unknown;
        key(code, Qt::NoModifier, QString(c));
    }
}

} // namespace driver
