#pragma once

#include "filedialog.h"
#include "toolkit/colors.h"

#include <QString>

namespace tk {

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
    // The flag word; the file dialogs honour its FileDialogFlags bits.
    int Flags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }

    // The open and save dialogs. Each starts in the folder of FileName with
    // its name proposed (no name yet: the current folder), the first entry
    // of Filter selected. True when a file was chosen, which becomes the
    // FileName.
    bool ShowOpen();
    bool ShowSave();

private:
    bool showFileDialog(FileDialogKind kind);

    tk::Color color_ = Black;
    QString fileName_;
    QString filter_;
    bool cancelError_ = false;
    int flags_ = 0;
};

} // namespace tk
