/*
 * Queues files dropped on a window until its code asks for them. After acceptFiles, an event
 * filter sees the window's drag events first, applies one test to all of them, and appends an
 * accepted drop's URLs to the queue; take then removes them oldest first.
 */
#include "filedrops.h"

#include "toolkit/timer.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace tk {

QString FileDrop::filePath(int index) const
{
    if (index < 0 || index >= urls.size() || !urls[index].isLocalFile())
        return {};
    return urls[index].toLocalFile();
}

class DropQueue::Filter : public QObject {
public:
    explicit Filter(DropQueue& queue)
        : queue_(queue)
    {
    }

protected:
    // Returning true ends the handling here, so the window's own drag handlers never see these
    // events.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (takes(*drag))
                drag->accept();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (takes(*drop)) {
                // The URLs are copied out because the mime data need not outlive the event.
                queue_.drops_.push_back({drop->mimeData()->urls()});
                drop->accept();
            } else {
                drop->ignore();
            }
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Sets the copy action on a drop that the window takes.
    bool takes(QDropEvent& drop) const
    {
        const QMimeData* data = drop.mimeData();
        if (!data || !data->hasUrls() || !(drop.possibleActions() & Qt::CopyAction))
            return false;
        const QWidget* modal = QApplication::activeModalWidget();
        // A window that is itself the active modal one still takes drops.
        if (modal && modal != queue_.window_)
            return false;
        // Set before the caller accepts, so that a source proposing a move is told copy and keeps
        // its files.
        drop.setDropAction(Qt::CopyAction);
        return true;
    }

    DropQueue& queue_;
};

DropQueue::DropQueue(QWidget* window)
    : window_(window)
{
}

DropQueue::~DropQueue()
{
    // Destroying the filter also detaches it from the window, so no later event reaches it through
    // queue_.
    delete filter_;
}

void DropQueue::acceptFiles()
{
    // A second filter would queue each drop twice.
    if (filter_)
        return;
    filter_ = new Filter(*this);
    window_->installEventFilter(filter_);
    window_->setAcceptDrops(true);
}

std::optional<FileDrop> DropQueue::take()
{
    unwatched();
    if (drops_.empty())
        return std::nullopt;
    FileDrop drop = std::move(drops_.front());
    drops_.pop_front();
    return drop;
}

} // namespace tk
