/*
 * Plays a drag of URLs onto a widget by sending enter, move and drop events to its window, all
 * within one action on the GUI thread. File paths become local-file URLs and take the same route.
 */
#include "drops.h"

#include "driver.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QWidget>
#include <QWindow>

namespace driver {

bool dropUrls(QWidget* widget, const QList<QUrl>& urls, std::optional<QPoint> at)
{
    return gui([=] {
        QWindow* window = widget->window()->windowHandle();
        if (!window) {
            ADD_FAILURE() << "the widget's window is not on the screen";
            return false;
        }
        // The window receives the events, so the point is in its coordinates: a 100x50 child at
        // (10, 20) has its centre at (49, 24), which becomes (59, 44).
        const QPointF local = widget->mapTo(widget->window(), at.value_or(widget->rect().center()));
        QMimeData data;
        data.setUrls(urls);
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(local.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &enter);
        // A refused enter ends the drag with a leave; no move or drop follows.
        if (!enter.isAccepted()) {
            QDragLeaveEvent leave;
            QGuiApplication::sendEvent(window, &leave);
            return false;
        }
        QDragMoveEvent move(local.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &move);
        QDropEvent drop(local, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(window, &drop);
        // Three actions are offered, but a drop accepted as a move or link still returns false.
        return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    });
}

bool dropFiles(QWidget* widget, const QStringList& paths, std::optional<QPoint> at)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return dropUrls(widget, urls, at);
}

} // namespace driver
