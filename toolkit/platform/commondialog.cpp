/*
 * Each Show method seeds a modal dialog from the control's stored settings and writes the choice
 * back once the user accepts. Opening and saving share one helper, which may also empty the name
 * on a cancel. The colour and font dialogs share color_, so a colour picked in one is where the
 * other starts.
 */
#include "commondialog.h"

#include "printer.h"
#include "toolkit/msgbox.h"
#include "toolkit/timer.h"

#include <QColorDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace tk {

bool CommonDialog::ShowColor()
{
    unwatched();
    QColorDialog dialog(toQColor(color_));
    if (execDialog(dialog) != QDialog::Accepted)
        return false;
    color_ = fromQColor(dialog.selectedColor());
    return true;
}

bool CommonDialog::ShowOpen(int alsoFlags)
{
    unwatched();
    return showFileDialog(FileDialogKind::Open, flags_ | alsoFlags);
}

bool CommonDialog::ShowSave(int alsoFlags)
{
    unwatched();
    return showFileDialog(FileDialogKind::Save, flags_ | alsoFlags);
}

bool CommonDialog::showFileDialog(FileDialogKind kind, int flags)
{
    FileDialogRequest request{.filters = parseFilterList(filter_), .flags = flags};
    if (!fileName_.isEmpty()) {
        // "/a/b/x.bmp" gives folder "/a/b" and name "x.bmp"; a bare "x.bmp" resolves against the
        // current folder.
        const QFileInfo proposed(fileName_);
        request.folder = proposed.absolutePath();
        request.fileName = proposed.fileName();
    }
    const QString chosen = ShowFileDialog(kind, request);
    if (chosen.isEmpty()) {
        if (!cancelError_)
            fileName_.clear();
        return false;
    }
    fileName_ = chosen;
    return true;
}

bool CommonDialog::ShowFont()
{
    unwatched();
    // Editing a copy keeps Cancel from changing anything. The copy's colour is replaced because
    // setColor and ShowColor update color_ alone.
    FontChoice choice = font_;
    choice.color = color_;
    if (!ShowFontDialog(choice, flags_))
        return false;
    font_ = choice;
    color_ = choice.color;
    return true;
}

bool CommonDialog::ShowPrinter(Printer& printer)
{
    unwatched();
    QPrinter chosen(QPrinter::HighResolution);
    QPrintDialog dialog(&chosen);
    if (execDialog(dialog) != QDialog::Accepted)
        return false;
    printer.choose(chosen);
    return true;
}

} // namespace tk
