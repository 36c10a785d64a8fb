/*
 * Shows a folder as an indented list of its open ancestors followed by its closed subfolders, and
 * walks the tree as rows are double-clicked. The constructor, a double-click and the program all
 * go through setPath, which resolves the path, reads the subfolders and only then rebuilds the
 * rows, stores the path and calls onChange. Each row carries its full path and depth as item data,
 * read back by the double-click and the delegate.
 */
#include "dirlistbox.h"

#include "toolkit/platform/folders.h"

#include <QDir>
#include <QListWidget>
#include <QStyledItemDelegate>

namespace tk {

namespace {

constexpr int PathRole = Qt::UserRole;
constexpr int LevelRole = Qt::UserRole + 1;
constexpr int indentPixels = 8;

// Each row is indented by its depth below "/".
class Indent : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted(option);
        shifted.rect.setLeft(option.rect.left() + shift(index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Widened by the same shift that paint takes from the left, so an indented name still has
        // its full width.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(shift(index), 0);
    }

private:
    static int shift(const QModelIndex& index)
    {
        return index.data(LevelRole).toInt() * indentPixels;
    }
};

} // namespace

class DirListBox::View : public QListWidget {
public:
    // The box is still under construction when this runs, so the reference is only kept here, not
    // used.
    View(QWidget* parent, DirListBox& box)
        : QListWidget(parent)
        , box_(box)
    {
        setItemDelegate(new Indent(this));
        setIconSize(QSize(13, 13));
        connect(this, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { box_.setPath(item->data(PathRole).toString()); });
    }

    void list(const QString& path, const QStringList& subfolders)
    {
        clear();
        const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
        const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
        auto add = [&](const QString& text, const QString& full, int level, const QIcon& icon) {
            auto* item = new QListWidgetItem(icon, text, this);
            item->setData(PathRole, full);
            item->setData(LevelRole, level);
            return item;
        };
        // For "/usr/share" the rows are "/" at level 0, "usr" at 1 and "share" at 2, 16 pixels in,
        // then the subfolders at 3.
        QString full = QStringLiteral("/");
        QListWidgetItem* current = add(full, full, 0, open);
        const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            full = QDir(full).filePath(parts[i]);
            current = add(parts[i], full, int(i) + 1, open);
        }
        for (const QString& name : subfolders)
            add(name, QDir(path).filePath(name), int(parts.size()) + 1, closed);
        setCurrentItem(current);
    }

private:
    DirListBox& box_;
};

DirListBox::DirListBox(QWidget* parent, const Design& design)
    : Control(new View(parent, *this), design)
{
    auto* view = static_cast<View*>(widget_.data());
    view->setFont(toQFont(design.font));
    setFieldColors(view, design.backColor, design.foreColor);
    if (!setPath(currentFolder()))
        setPath(QStringLiteral("/"));
}

bool DirListBox::setPath(const QString& path)
{
    unwatched();
    const QString clean =
        QDir::cleanPath(QDir(path_.isEmpty() ? QStringLiteral("/") : path_).absoluteFilePath(path));
    QStringList subfolders;
    if (!readSubfolders(clean, subfolders))
        return false;
    static_cast<View*>(widget_.data())->list(clean, subfolders);
    // Compared before path_ is overwritten, and stored before onChange so that the handler reads
    // the new path. Setting the same folder again refreshes the rows without a call.
    const bool changed = clean != path_;
    path_ = clean;
    if (changed && onChange)
        onChange();
    return true;
}

} // namespace tk
