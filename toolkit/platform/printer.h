#pragma once

#include "toolkit/fonts.h"

#include <QString>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace tk {

// The printer: a document gathers what Print is given and goes, at EndDoc,
// to the printer that the printer dialog chose; the next document starts
// from the default printer again. Text prints in black in the font the
// printer had when it was given.
class Printer {
public:
    Printer();
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    QString FontName() const { return font_.name; }
    void setFontName(const QString& name) { font_.name = name; }
    double FontSize() const { return font_.size; }
    void setFontSize(double points) { font_.size = points; }
    bool FontBold() const { return font_.bold; }
    void setFontBold(bool bold) { font_.bold = bold; }
    bool FontItalic() const { return font_.italic; }
    void setFontItalic(bool italic) { font_.italic = italic; }

    // Prints a text on the lines that follow what is printed so far. A line
    // ends at CR LF, LF or CR; a line too long for the printable width
    // wraps between words, or inside a word too long for a line; a new page
    // begins when a line no longer fits.
    void Print(const QString& text);
    // Ends the document, which sends it to the printer. A file (a PDF file)
    // is written through SaveFile, so a failed print leaves no part of one
    // and an old file as it was. Returns an empty string when the document
    // went, else the failure's description, as the system words it.
    QString EndDoc();

    // The printer, paper and output file chosen in a printer dialog, for
    // the next document; its copies and page range are not taken, since
    // the whole text always prints once.
    void choose(const QPrinter& chosen);

private:
    struct Printed {
        QString text;
        Font font;
    };

    bool paint(QPagedPaintDevice& device) const;

    std::unique_ptr<QPrinter> printer_;
    std::vector<Printed> document_;
    Font font_ = defaultFont();
};

} // namespace tk
