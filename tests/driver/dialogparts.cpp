/*
 * Finds a dialog's button on the GUI thread, then clicks it as a separate action; reads a list's
 * entries directly.
 */
#include "dialogparts.h"

#include "driver.h"

#include <QComboBox>
#include <QPushButton>

namespace driver {

void clickDialogButton(const std::function<QWidget*()>& top, QDialogButtonBox::StandardButton which,
                       const char* what)
{
    // Holding top by reference works because gui returns only after the lookup has run.
    QAbstractButton* button = gui([&top, which]() -> QAbstractButton* {
        QWidget* dialog = top();
        auto* box = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
        return box ? box->button(which) : nullptr;
    });
    if (!button) {
        ADD_FAILURE() << "no " << what << " is open";
        return;
    }
    click(button);
}

QStringList entriesOf(const QComboBox& list)
{
    // No gui() here: called on the GUI thread, it would block the thread it waits for.
    QStringList entries;
    for (int i = 0; i < list.count(); ++i)
        entries << list.itemText(i);
    return entries;
}

} // namespace driver
