#include "printdialog.h"

#include "driver.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace driver {

namespace {

QAbstractPrintDialog* topPrintDialog()
{
    return qobject_cast<QAbstractPrintDialog*>(QApplication::activeModalWidget());
}

// The parts of Qt's dialog, by the names its form gives them.
template <class T> T* part(const char* name)
{
    QAbstractPrintDialog* dialog = topPrintDialog();
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

void clickButton(QDialogButtonBox::StandardButton which)
{
    QAbstractButton* button = gui([which]() -> QAbstractButton* {
        QAbstractPrintDialog* dialog = topPrintDialog();
        auto* box = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
        return box ? box->button(which) : nullptr;
    });
    if (!button) {
        ADD_FAILURE() << "no print dialog is open";
        return;
    }
    click(button);
}

} // namespace

bool printDialogShown()
{
    return gui([] { return topPrintDialog() != nullptr; });
}

QStringList printDialogPrinters()
{
    return gui([] {
        QStringList names;
        if (auto* printers = part<QComboBox>("printers")) {
            for (int i = 0; i < printers->count(); ++i)
                names << printers->itemText(i);
        }
        return names;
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
    auto* file = gui([] { return part<QLineEdit>("filename"); });
    click(file);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    type(path);
    clickButton(QDialogButtonBox::Ok);
}

void cancelPrint()
{
    clickButton(QDialogButtonBox::Cancel);
}

} // namespace driver
