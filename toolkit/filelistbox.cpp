/*
 * Lists a folder's matching files and turns selection by mouse or key into a click call. setPath
 * refills the view, the view's event handlers call clicked, and the program's handler can then ask
 * FileName for the highlighted row.
 */
#include "filelistbox.h"

#include "toolkit/platform/folders.h"

#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace tk {

class FileListBox::View : public QListWidget {
public:
    View(QWidget* parent, FileListBox& box)
        : QListWidget(parent)
        , box_(box)
    {
        // The row can also change on a mouse press or when setPath refills the list; byKey_ lets
        // through only changes made while a key press is handled.
        connect(this, &QListWidget::currentRowChanged, this, [this] {
            if (byKey_)
                box_.clicked();
        });
    }

protected:
    // The second press of a double-click comes here as a double-click, not
    // as a press: one click for the two.
    void mousePressEvent(QMouseEvent* event) override
    {
        // The base class selects the row first, so FileName already gives the new file in the
        // handler.
        QListWidget::mousePressEvent(event);
        if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()))
            box_.clicked();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        byKey_ = true;
        QListWidget::keyPressEvent(event);
        byKey_ = false;
    }

private:
    FileListBox& box_;
    bool byKey_ = false;
};

FileListBox::FileListBox(QWidget* parent, const Design& design, const QString& pattern)
    : Control(new View(parent, *this), design)
    , pattern_(pattern)
{
    auto* view = static_cast<View*>(widget_.data());
    view->setFont(toQFont(design.font));
    setFieldColors(view, design.backColor, design.foreColor);
    setPath(currentFolder());
}

bool FileListBox::setPath(const QString& path)
{
    unwatched();
    // Stored before the read, so Path reports the folder even when it cannot be listed.
    path_ =
        QDir::cleanPath(QDir(path_.isEmpty() ? QStringLiteral("/") : path_).absoluteFilePath(path));
    QStringList names;
    const bool ok = readFiles(path_, pattern_, names);
    auto* view = static_cast<View*>(widget_.data());
    view->clear();
    view->addItems(names);
    return ok;
}

void FileListBox::clicked()
{
    if (onClick)
        onClick();
}

QString FileListBox::FileName() const
{
    unwatched();
    const QListWidgetItem* item = static_cast<View*>(widget_.data())->currentItem();
    // The current row can be unselected, and then counts as no file.
    return item && item->isSelected() ? item->text() : QString();
}

} // namespace tk
