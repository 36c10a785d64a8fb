/*
 * Fills a combo box from the mounted volumes and translates between its row index and a mount
 * point; row i stands for volumes_[i], so the two must keep the same order.
 */
#include "drivelistbox.h"

#include "toolkit/platform/folders.h"

#include <QComboBox>

namespace tk {

namespace {

QComboBox* viewOf(QWidget* widget)
{
    return static_cast<QComboBox*>(widget);
}

} // namespace

DriveListBox::DriveListBox(QWidget* parent, const Design& design)
    : Control(new QComboBox(parent), design)
    , volumes_(mountedVolumes())
{
    QComboBox* view = viewOf(widget_);
    view->setFont(toQFont(design.font));
    setFieldColors(view, design.backColor, design.foreColor);
    for (const Volume& volume : volumes_) {
        view->addItem(volume.label.isEmpty()
                          ? volume.mountPoint
                          : volume.mountPoint + QStringLiteral(" [") + volume.label + u']');
    }
    view->setCurrentIndex(volumeOf(volumes_, currentFolder()));
    // Connected after the starting row is chosen, so filling the list raises nothing. Qt signals
    // only a real change of row: setDrive to another path on the same volume is silent.
    QObject::connect(view, &QComboBox::currentIndexChanged, [this] {
        if (onChange)
            onChange();
    });
}

QString DriveListBox::Drive() const
{
    unwatched();
    return volumes_[size_t(viewOf(widget_)->currentIndex())].mountPoint;
}

void DriveListBox::setDrive(const QString& path)
{
    unwatched();
    viewOf(widget_)->setCurrentIndex(volumeOf(volumes_, path));
}

} // namespace tk
