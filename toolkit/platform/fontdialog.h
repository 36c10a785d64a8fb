#pragma once

#include "toolkit/colors.h"

#include <QString>

namespace tk {

// The flag bits of the font dialog that it honours: the effects (strikeout,
// underline, colour) show only with FontEffects. Screen and printer fonts
// are the same fonts here; every installed family is listed.
enum FontDialogFlags {
    ScreenFonts = 0x1,
    PrinterFonts = 0x2,
    BothFonts = 0x3,
    FontEffects = 0x100
};

struct FontChoice {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    tk::Color color = Black;
};

// The toolkit's font dialog (Qt's has no colour): the family, style and
// size lists, the effects, and a sample. It opens on the installed face
// that the choice's name stands for, in its size, style and effects; OK
// puts what is chosen into the choice and returns true, Cancel leaves the
// choice as it was and returns false.
bool ShowFontDialog(FontChoice& choice, int flags);

} // namespace tk
