#pragma once

#include "filedialog.h"
#include "fontdialog.h"
#include "toolkit/colors.h"

#include <QString>

namespace tk {

class Printer;

// The system's common dialogs, one control of a window with no presence on
// the screen. Each Show runs its dialog modal and returns when it closes.
// The settings stay from one dialog to the next until the window unloads.
class CommonDialog {
public:
    tk::Color Color() const { return color_; }
    void setColor(tk::Color color) { color_ = color; }

    // The colour dialog, starting at Color; OK makes the chosen colour the
    // Color, Cancel leaves it as it was. True when OK closed it.
    bool ShowColor();

    // The full path last chosen in an open or save dialog.
    const QString& FileName() const { return fileName_; }
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    // The type list, "description|pattern|..." (see parseFilterList).
    const QString& Filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; }
    // Whether a cancelled dialog keeps FileName (on) or empties it (off).
    bool CancelError() const { return cancelError_; }
    void setCancelError(bool cancelError) { cancelError_ = cancelError; }
    // The flag word; the file dialogs honour its FileDialogFlags bits,
    // the font dialog its FontDialogFlags bits.
    int Flags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }

    // The open and save dialogs. Each starts in the folder of FileName with
    // its name proposed (no name yet: the current folder), the first entry
    // of Filter selected. True when a file was chosen, which becomes the
    // FileName. Flags that a window asks for one dialog only come on top
    // of the Flags, which they leave as they are.
    bool ShowOpen(int alsoFlags = 0);
    bool ShowSave(int alsoFlags = 0);

    // The font that the font dialog starts with and gives back, with Color.
    const QString& FontName() const { return font_.name; }
    void setFontName(const QString& name) { font_.name = name; }
    double FontSize() const { return font_.size; }
    void setFontSize(double points) { font_.size = points; }
    bool FontBold() const { return font_.bold; }
    void setFontBold(bool bold) { font_.bold = bold; }
    bool FontItalic() const { return font_.italic; }
    void setFontItalic(bool italic) { font_.italic = italic; }
    bool FontUnderline() const { return font_.underline; }
    void setFontUnderline(bool underline) { font_.underline = underline; }
    bool FontStrikethru() const { return font_.strikeout; }
    void setFontStrikethru(bool strikeout) { font_.strikeout = strikeout; }

    // The font dialog, starting at the font settings and Color. OK makes
    // the choice those settings; Cancel leaves them as they were, whatever
    // CancelError says. True when OK closed it.
    bool ShowFont();
    // Qt's print dialog, which sets up the printer; its Flags are taken as
    // they are. True when the user chose to print.
    bool ShowPrinter(Printer& printer);

private:
    bool showFileDialog(FileDialogKind kind, int flags);

    tk::Color color_ = Black;
    QString fileName_;
    QString filter_;
    bool cancelError_ = false;
    int flags_ = 0;
    // The colour of the font lives in color_.
    FontChoice font_;
};

} // namespace tk
