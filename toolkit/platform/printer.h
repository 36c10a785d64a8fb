#pragma once

#include "toolkit/fonts.h"

#include <QString>
#include <memory>

class QPainter;
class QPrinter;

namespace tk {

// The printer: a document begins with the first Print and goes, at EndDoc,
// to the printer that the printer dialog chose (a PDF file included); the
// next document starts from the default printer again. Text prints in
// black in the printer's font.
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
    // begins when a line no longer fits. False when the printer fails; the
    // document is then dropped.
    bool Print(const QString& text);
    // Ends the document, which sends it to the printer. False when the
    // printer fails.
    bool EndDoc();

    // The printer, paper and output file chosen in a printer dialog, for
    // the next document; its copies and page range are not taken, since
    // the whole text always prints once.
    void choose(const QPrinter& chosen);

private:
    void abandon();
    void renew();

    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    Font font_ = defaultFont();
    double y_ = 0; // the top of the next line, in device pixels
};

} // namespace tk
