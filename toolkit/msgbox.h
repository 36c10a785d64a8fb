#pragma once

#include <QString>

class QWidget;

namespace tk {

enum class Buttons { OK, YesNo, YesNoCancel };
enum class Icon { None, Exclamation };
enum MsgResult { ResultOK = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };

// The application's title, which a message box without a title of its own
// carries.
inline const QString& applicationTitle()
{
    static const QString title = QStringLiteral("Kantel");
    return title;
}

// Places a dialog that has no parent window over the window that is
// active. Dialogs are not parented to a window, which could be unloaded
// while they are open.
void placeOverActiveWindow(QWidget& dialog);

// Shows a modal message box and returns the answer: 1 OK, 2 Cancel,
// 6 Yes, 7 No. Timers keep firing while it is open.
int MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
           const QString& title = {});

// The box that says why a save failed: the failure's description under the
// title "書込み中のエラー", with the exclamation icon and OK.
void ShowWriteError(const QString& description);

} // namespace tk
