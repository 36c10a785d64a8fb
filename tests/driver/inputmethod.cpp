/*
 * Sends input method events straight to the focus object, one for each longer prefix of the
 * reading and then one that commits.
 */
#include "inputmethod.h"

#include "driver.h"

#include <QGuiApplication>
#include <QInputMethodEvent>

namespace driver {

namespace {

void sendToFocus(QInputMethodEvent& event)
{
    QObject* focus = QGuiApplication::focusObject();
    if (!focus) {
        ADD_FAILURE() << "nothing has the keyboard focus";
        return;
    }
    QCoreApplication::sendEvent(focus, &event);
}

} // namespace

void typeThroughInputMethod(const QString& reading, const QString& converted)
{
    for (qsizetype n = 1; n <= reading.size(); ++n) {
        act([composed = reading.left(n)] {
            const QList<QInputMethodEvent::Attribute> underline = {
                {QInputMethodEvent::TextFormat, 0, int(composed.size()), QVariant()}};
            QInputMethodEvent event(composed, underline);
            sendToFocus(event);
        });
    }
    act([converted] {
        // Its preedit text is empty, so the composed reading disappears as the converted text goes
        // in. An empty reading gives this event alone.
        QInputMethodEvent event;
        event.setCommitString(converted);
        sendToFocus(event);
    });
}

} // namespace driver
