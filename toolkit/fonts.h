#pragma once

#include <QFont>
#include <QString>

namespace tk {

// A font as the layouts name it. A size of 0 means the window's default
// font, an 8-point sans.
struct Font {
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
};

// The window's default font by name and size, as a control reports it.
Font defaultFont();

// The installed face that stands in for a named one, with the weight and
// width that make it look like the named face.
QFont toQFont(const Font& font);

// Registers the stand-ins with Qt, so that a plain QFont of a named face
// finds its stand-in too. Called once at start.
void installFontSubstitutions();

} // namespace tk
