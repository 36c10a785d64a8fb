#include "printdialog.h"

#include "dialogparts.h"
#include "driver.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace driver {

namespace {

QWidget* topPrintDialog()
{
    return qobject_cast<QAbstractPrintDialog*>(QApplication::activeModalWidget());
}

// The parts of Qt's dialog, by the names its form gives them.
template <class T> T* part(const char* name)
{
    QWidget* dialog = topPrintDialog();
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

} // namespace

bool printDialogShown()
{
    return gui([] { return topPrintDialog() != nullptr; });
}

QStringList printDialogPrinters()
{
    return gui([] {
        auto* printers = part<QComboBox>("printers");
        return printers ? entriesOf(*printers) : QStringList();
    });
}

void printToPdf(const QString& path)
{
    auto* printers = gui([] { return part<QComboBox>("printers"); });
    if (!printers) {
        ADD_FAILURE() << "no print dialog is open";
        return;
    }
    // The file entry is the last; picked with the keyboard, as the list is
    // a drop-down.
    click(printers);
    key(Qt::Key_End);
    key(Qt::Key_Return);
    if (gui([printers] { return printers->currentText(); }) !=
        QLatin1String("Print to File (PDF)")) {
        ADD_FAILURE() << "the print dialog offers no PDF file";
        return;
    }
    // Whole rather than key by key, so that no completion list of the files
    // there pops up over the buttons.
    auto* file = gui([] { return part<QLineEdit>("filename"); });
    act([file, path] { file->setText(path); });
    clickDialogButton(topPrintDialog, QDialogButtonBox::Ok, "print dialog");
}

void cancelPrint()
{
    clickDialogButton(topPrintDialog, QDialogButtonBox::Cancel, "print dialog");
}

} // namespace driver
