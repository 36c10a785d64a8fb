#include "commondialog.h"

#include <QApplication>
#include <QColorDialog>

namespace tk {

bool CommonDialog::ShowColor()
{
    // Not parented to a window, which could be unloaded while it is open;
    // placed over the window that was active instead.
    QColorDialog dialog(toQColor(color_));
    if (const QWidget* over = QApplication::activeWindow()) {
        dialog.adjustSize();
        dialog.move(over->frameGeometry().center() - dialog.rect().center());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    color_ = fromQColor(dialog.selectedColor());
    return true;
}

} // namespace tk
