/*
 * Makes input events as closures and posts them to the GUI thread's event queue. moveInput,
 * keyInput and clickInput only describe an input; queued posts a list of them in one go, and they
 * run in that order as the event loop reaches them. Events go to the window, which passes them on
 * to its widgets.
 */
#include "queued.h"

#include "driver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

namespace driver {

void queued(std::vector<std::function<void()>> inputs)
{
    act([inputs = std::move(inputs)] {
        for (const auto& input : inputs)
            QMetaObject::invokeMethod(qApp, input, Qt::QueuedConnection);
    });
}

// The closure keeps a plain pointer, so the widget must still exist when it runs.
std::function<void()> moveInput(QWidget* widget, QPoint at, Qt::MouseButtons held)
{
    return [widget, at, held] {
        // QTest's move carries no buttons; build the event the platform
        // would send while the buttons are held.
        QWindow* window = widget->window()->windowHandle();
        if (!window) {
            ADD_FAILURE() << "the widget's window is not on the screen";
            return;
        }
        // In the window's coordinates, since the window receives the event and finds the widget
        // under that point.
        const QPointF local = widget->mapTo(widget->window(), at);
        QMouseEvent event(QEvent::MouseMove, local, local, window->mapToGlobal(local), Qt::NoButton,
                          held, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &event);
    };
}

std::function<void()> keyInput(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers,
                               const QString& text)
{
    return [=] {
        QWindow* window = widget->window()->windowHandle();
        if (!window) {
            ADD_FAILURE() << "the widget's window is not on the screen";
            return;
        }
        qt_handleKeyEvent(window, QEvent::KeyPress, key, modifiers, text, false, 1);
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, modifiers, text, false, 1);
    };
}

std::function<void()> clickInput(QWidget* widget)
{
    // An earlier input may have deleted the widget; the guarded pointer is then null and the click
    // is dropped without a failure.
    return [target = QPointer<QWidget>(widget)] {
        if (!target)
            return;
        QWindow* window = target->window()->windowHandle();
        if (!window)
            return;
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          target->mapTo(target->window(), target->rect().center()));
    };
}

} // namespace driver
