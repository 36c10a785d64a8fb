#include "pointer.h"

#include "toolkit/timer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

namespace tk {

namespace {

// A platform without a real pointer (offscreen, in tests) keeps a cursor of
// its own that no pointer event moves; there the pointer is where the last
// pointer event that reached the program says it was.
bool pointerIsReal()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

std::optional<QPoint> lastSeen;

class PointerTracker : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            lastSeen = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            break;
        default:
            break;
        }
        return false;
    }
};

// Runs as the application is made, before any event, once its platform is
// known.
void trackPointer()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !pointerIsReal())
        QCoreApplication::instance()->installEventFilter(new PointerTracker);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(trackPointer)

std::optional<QPoint> cursorPosition()
{
    unwatched();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    if (pointerIsReal())
        return QCursor::pos();
    return lastSeen;
}

} // namespace tk
