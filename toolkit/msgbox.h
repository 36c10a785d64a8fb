#pragma once

#include <QString>

class QDialog;

namespace tk {

enum class Buttons { OK, YesNo, YesNoCancel };
enum class Icon { None, Exclamation };
enum MsgResult { ResultOK = 1, ResultCancel = 2, ResultYes = 6, ResultNo = 7 };
// Where a box or dialog opens: centred on the window that opened it, or
// just below that window (above it where the screen has no room below),
// so that the window stays in sight. Either way it is kept on the screen.
enum class Place { OverOpener, BelowOpener };

// The application's title, which a message box without a title of its own
// carries.
inline const QString& applicationTitle()
{
    static const QString title = QStringLiteral("Kantel");
    return title;
}

// Runs a box or dialog modal and returns what exec() gives. It opens where
// the place says on the window that opened it (the modal window on top,
// else the active one), at least wide enough for its whole title in the
// window manager's title bar. Dialogs are not parented to a window, which
// could be unloaded while they are open; windows unloaded meanwhile stay
// until it returns (KeepWindows).
int execDialog(QDialog& dialog, Place place = Place::OverOpener);

// Shows a modal message box and returns the answer: 1 OK, 2 Cancel,
// 6 Yes, 7 No. Timers keep firing while it is open.
int MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
           const QString& title = {}, Place place = Place::OverOpener);

// The box that says why a save failed: the failure's description under the
// title "書込み中のエラー", with the exclamation icon and OK.
void ShowWriteError(const QString& description);

} // namespace tk
