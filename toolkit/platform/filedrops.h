#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <deque>
#include <optional>

class QWidget;

namespace tk {

// Files dropped on a window from another program: the URLs of one drop,
// in order.
struct FileDrop {
    QList<QUrl> urls;

    // The full local path of entry index (from 0), whole; empty for an
    // entry that is not a local file, or for none.
    QString filePath(int index) const;
};

// The drops a window has taken, waiting in order until the window asks
// for them: a drop itself loads nothing. Drops are refused while a message
// box or dialog is open over the window, and taken as a copy, never a move.
// The queue goes with the window when it is unloaded.
class DropQueue {
public:
    explicit DropQueue(QWidget* window);
    ~DropQueue();
    DropQueue(const DropQueue&) = delete;
    DropQueue& operator=(const DropQueue&) = delete;

    // Makes the window a target for files dropped from now on.
    void acceptFiles();
    // Takes the oldest drop out of the queue, if one is waiting.
    std::optional<FileDrop> take();
    qsizetype waiting() const { return static_cast<qsizetype>(drops_.size()); }

private:
    class Filter;

    QWidget* window_;
    Filter* filter_ = nullptr;
    std::deque<FileDrop> drops_;
};

} // namespace tk
