#pragma once

#include "control.h"

namespace tk {

enum class ScrollBars { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// A multi-line text box. Its text keeps each line end as it came: Enter
// makes CR LF, a lone LF stays a lone LF and shows as a line break, a lone
// CR becomes CR LF. Without a horizontal bar long lines wrap at the box's
// width; a bar that is asked for is always shown. A line of more than a
// few thousand characters also breaks now and then where the box holds it
// in pieces, so that a key typed into it lays out one piece, not the whole
// line. Edits undo and redo (Ctrl+Z, Ctrl+Y and the context menu), line
// ends as they were; setting the text is no edit and forgets those before
// it. The Design gives the text (caption), place, font and colours.
class MultiLineTextBox : public Control {
public:
    MultiLineTextBox(QWidget* parent, const Design& design, ScrollBars scrollBars);

    QString Text() const;
    // A text handed over whole (moved in) is let go piece by piece as the
    // box takes it, so that it is not held twice.
    void setText(QString text);

    QString FontName() const { return unwatched(font_.name); }
    void setFontName(const QString& name);
    double FontSize() const { return unwatched(font_.size); }
    void setFontSize(double points);
    bool FontBold() const { return unwatched(font_.bold); }
    void setFontBold(bool bold);
    bool FontItalic() const { return unwatched(font_.italic); }
    void setFontItalic(bool italic);
    Color ForeColor() const { return unwatched(foreColor_); }
    void setForeColor(Color color);

    void SetFocus();

private:
    class View;

    void applyFont();

    Font font_;
    Color foreColor_;
};

} // namespace tk
