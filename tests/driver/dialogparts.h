#pragma once

// What the drivers of the dialogs share: pressing a dialog's standard
// button, reading a drop-down list.

#include <QDialogButtonBox>
#include <QStringList>
#include <functional>

class QComboBox;
class QWidget;

namespace driver {

// Clicks a standard button (OK, Cancel, Print) of the dialog that top finds
// on the GUI thread; a failure says that no such dialog (what) is open.
void clickDialogButton(const std::function<QWidget*()>& top, QDialogButtonBox::StandardButton which,
                       const char* what);

// The entries of a drop-down list, as shown; on the GUI thread.
QStringList entriesOf(const QComboBox& list);

} // namespace driver
