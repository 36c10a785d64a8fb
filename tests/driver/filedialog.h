#pragma once

// Answering the file dialogs (tk::ShowFileDialog) as a user does.

#include <QString>
#include <QStringList>

namespace driver {

// Whether a file dialog is the window on top.
bool fileDialogShown();
// Its type list, each entry as shown, and the entry selected now (0-based).
QStringList fileDialogFilters();
int fileDialogFilterIndex();
// Picks an entry of the type list with the mouse.
void chooseFileFilter(int index);
// The folder it shows, and the text of its name box.
QString fileDialogFolder();
QString fileDialogName();
// The names it lists in its folder, folders too, in alphabetical order,
// once it has read the folder.
QStringList fileDialogListed();
// Puts a name or a path into the name box, whole rather than key by key,
// so that no completion list pops up over the buttons.
void enterFileName(const QString& nameOrPath);
// Enters a name or a path and presses Open or Save. The
// dialog may then stay with a message box over it (a missing file, the
// overwrite question); answer that with driver::answer.
void answerFile(const QString& nameOrPath);
// Presses Cancel.
void cancelFile();

} // namespace driver
