#pragma once

// Qt's print dialog as a user meets it.

#include <QString>
#include <QStringList>

namespace driver {

bool printDialogShown();
// The printers it offers, as listed.
QStringList printDialogPrinters();
// Chooses "Print to File (PDF)", enters the file's path and presses Print.
// Over an existing file it asks; answer that with driver::answer.
void printToPdf(const QString& path);
void cancelPrint();

} // namespace driver
