#pragma once

#include "fontdialog.h"
#include "toolkit/colors.h"

#include <QString>

namespace tk {

class Printer;

// The system's common dialogs, one control of a window with no presence on
// the screen. Each Show runs its dialog modal and returns when it closes.
class CommonDialog {
public:
    tk::Color Color() const { return color_; }
    void setColor(tk::Color color) { color_ = color; }

    // The colour dialog, starting at Color; OK makes the chosen colour the
    // Color, Cancel leaves it as it was. True when OK closed it.
    bool ShowColor();

    // The flag word; the font dialog honours its FontDialogFlags bits.
    int Flags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }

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
    tk::Color color_ = Black;
    int flags_ = 0;
    // The colour of the font lives in color_.
    FontChoice font_;
};

} // namespace tk
