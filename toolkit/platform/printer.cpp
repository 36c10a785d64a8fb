/*
 * Turns gathered texts into printed pages. Print only stores a text with a copy of the current
 * font; line breaking and paging wait until EndDoc, when paint lays the list out. paint knows just
 * a paged device, so a PDF writer and the printer itself share one layout. EndDoc and choose both
 * finish by leaving an empty document and a newly made QPrinter, while the font settings carry
 * over.
 */
#include "printer.h"

#include "toolkit/timer.h"

#include "savefile.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <cerrno>

namespace tk {

Printer::Printer()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

Printer::~Printer() = default;

void Printer::Print(const QString& text)
{
    unwatched();
    document_.push_back({text, font_});
}

// Lays the document out over the device's pages; false when a new page
// fails.
bool Printer::paint(QPagedPaintDevice& device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Only the size is used, as the painter's origin already lies at the corner of the printable
    // area.
    const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const double width = page.width();
    const double height = page.height();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setPen(Qt::black);
    double y = 0; // the top of the next line, in device pixels
    for (const Printed& printed : document_) {
        const QFont font(toQFont(printed.font), &device);
        // CR LF goes first, or its CR would become a second line end. "a\r\nb" gives two lines;
        // "a\n" gives "a" and an empty line, which still takes its height.
        const QStringList lines = QString(printed.text)
                                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                      .replace(u'\r', u'\n')
                                      .split(u'\n');
        for (const QString& line : lines) {
            QTextLayout layout(line, font, &device);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine())
                part.setLineWidth(width);
            layout.endLayout();
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine part = layout.lineAt(i);
                // A line taller than the page prints where it begins.
                if (y > 0 && y + part.height() > height) {
                    if (!device.newPage()) {
                        painter.end();
                        return false;
                    }
                    y = 0;
                }
                part.draw(&painter, QPointF(0, y - part.y()));
                y += part.height();
            }
        }
    }
    return painter.end();
}

QString Printer::EndDoc()
{
    unwatched();
    // Nothing was printed, so a chosen printer stays for the next call.
    if (document_.empty())
        return {};
    QString failure;
    const QString file = printer_->outputFileName();
    if (!file.isEmpty()) {
        failure = SaveFile(file, [&](QIODevice& out) {
            QPdfWriter writer(&out);
            writer.setResolution(printer_->resolution());
            writer.setPageLayout(printer_->pageLayout());
            return paint(writer);
        });
    } else if (!paint(*printer_)) {
        // The printer says no more than that it failed.
        failure = systemError(EIO);
    }
    // Also after a failure: the texts are not kept for another try.
    document_.clear();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return failure;
}

// Texts gathered before the choice are dropped. QPrinter cannot be copied, so its settings are
// carried over one by one.
void Printer::choose(const QPrinter& chosen)
{
    document_.clear();
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Setting the name can change the output format, so the format follows it.
    printer_->setPrinterName(chosen.printerName());
    printer_->setOutputFormat(chosen.outputFormat());
    printer_->setOutputFileName(chosen.outputFileName());
    printer_->setPageLayout(chosen.pageLayout());
    printer_->setColorMode(chosen.colorMode());
    printer_->setDuplex(chosen.duplex());
}

} // namespace tk
