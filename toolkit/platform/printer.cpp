#include "printer.h"

#include "toolkit/timer.h"

#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

namespace tk {

Printer::Printer()
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
}

Printer::~Printer()
{
    abandon();
}

bool Printer::Print(const QString& text)
{
    unwatched();
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(printer_.get())) {
            painter_.reset();
            renew();
            return false;
        }
    }
    const QFont font(toQFont(font_), printer_.get());
    const double width = printer_->pageRect(QPrinter::DevicePixel).width();
    const double height = printer_->pageRect(QPrinter::DevicePixel).height();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter_->setPen(Qt::black);

    const QStringList lines = QString(text)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .replace(u'\r', u'\n')
                                  .split(u'\n');
    for (const QString& line : lines) {
        QTextLayout layout(line, font, printer_.get());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine())
            part.setLineWidth(width);
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine part = layout.lineAt(i);
            // A line taller than the page prints where it begins.
            if (y_ > 0 && y_ + part.height() > height) {
                if (!printer_->newPage()) {
                    abandon();
                    renew();
                    return false;
                }
                y_ = 0;
            }
            part.draw(painter_.get(), QPointF(0, y_ - part.y()));
            y_ += part.height();
        }
    }
    return true;
}

bool Printer::EndDoc()
{
    unwatched();
    if (!painter_)
        return true;
    const bool ended = painter_->end();
    painter_.reset();
    renew();
    return ended;
}

void Printer::abandon()
{
    if (painter_) {
        printer_->abort();
        painter_->end();
        painter_.reset();
    }
}

void Printer::choose(const QPrinter& chosen)
{
    abandon();
    renew();
    printer_->setPrinterName(chosen.printerName());
    printer_->setOutputFormat(chosen.outputFormat());
    printer_->setOutputFileName(chosen.outputFileName());
    printer_->setPageLayout(chosen.pageLayout());
    printer_->setColorMode(chosen.colorMode());
    printer_->setDuplex(chosen.duplex());
}

// Once a write of Qt's PDF writer has failed (a full disk), the same
// device writes empty files from then on: each document gets its own.
void Printer::renew()
{
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    y_ = 0;
}

} // namespace tk
