/*
 * Reads and works the modal dialog named tkFontDialog. Its parts are found by object name inside
 * gui(), through the part() template, and clicks and keys are then sent from outside it. List
 * entries go through clickEntry and text boxes through typeInto, while the colour list has to be
 * opened before an entry can be clicked. With no dialog open the readers return empty values or
 * false, and the actions fail the test.
 */
#include "fontdialog.h"

#include "dialogparts.h"
#include "driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace driver {

namespace {

// Told apart by object name, so another modal window on top, such as a message box, gives null.
QWidget* topFontDialog()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == QLatin1String("tkFontDialog") ? modal : nullptr;
}

// A part of the font dialog on top, by name; null when none is open.
template <class T> T* part(const char* name)
{
    QWidget* dialog = topFontDialog();
    return dialog ? dialog->findChild<T*>(QLatin1String(name)) : nullptr;
}

// An empty string can mean an empty box or no dialog; fontDialogShown tells which.
QString editText(const char* name)
{
    return gui([name] {
        auto* edit = part<QLineEdit>(name);
        return edit ? edit->text() : QString();
    });
}

QStringList listEntries(const char* name)
{
    return gui([name] {
        QStringList entries;
        if (auto* list = part<QListWidget>(name)) {
            for (int i = 0; i < list->count(); ++i)
                entries << list->item(i)->text();
        }
        return entries;
    });
}

// Clicks an entry of a list, scrolled into view first as a user would.
bool clickEntry(const char* name, const QString& text)
{
    struct Target {
        QWidget* viewport = nullptr;
        QPoint at;
    };
    // The place and the viewport are taken in one gui() call, so they describe the same state of
    // the list. Of several entries with the same text the first is used.
    const Target target = gui([name, text] {
        Target t;
        auto* list = part<QListWidget>(name);
        const QList<QListWidgetItem*> found =
            list ? list->findItems(text, Qt::MatchExactly) : QList<QListWidgetItem*>();
        if (found.isEmpty())
            return t;
        // Scrolling comes before measuring, because visualItemRect is relative to what the
        // viewport shows at that moment.
        list->scrollToItem(found.front());
        t.viewport = list->viewport();
        t.at = list->visualItemRect(found.front()).center();
        return t;
    });
    // Reports nothing itself: callers word their own failure, and chooseFontSize goes on to type
    // the size instead.
    if (!target.viewport)
        return false;
    click(target.viewport, Qt::LeftButton, target.at);
    return true;
}

void typeInto(const char* name, const QString& text)
{
    auto* edit = gui([name] { return part<QLineEdit>(name); });
    if (!edit) {
        ADD_FAILURE() << "no font dialog is open";
        return;
    }
    // The click puts the keyboard focus in the box, which the keys below need as they name no
    // widget. Select-all and Backspace then clear it, so an empty text leaves the box empty.
    click(edit);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    type(text);
}

// False for an unticked box and also when there is no dialog.
bool checked(const char* name)
{
    return gui([name] {
        auto* box = part<QCheckBox>(name);
        return box && box->isChecked();
    });
}

} // namespace

bool fontDialogShown()
{
    return gui([] { return topFontDialog() != nullptr; });
}

QString fontDialogFamily()
{
    return editText("familyEdit");
}

QString fontDialogStyle()
{
    return editText("styleEdit");
}

QString fontDialogSize()
{
    return editText("sizeEdit");
}

bool fontDialogUnderline()
{
    return checked("underline");
}

bool fontDialogStrikeout()
{
    return checked("strikeout");
}

QString fontDialogColor()
{
    return gui([] {
        auto* colors = part<QComboBox>("colors");
        return colors ? colors->currentText() : QString();
    });
}

bool fontDialogEffectsShown()
{
    return gui([] {
        auto* colors = part<QComboBox>("colors");
        // The colour box stands for the whole effects group. isVisible is also false when a parent
        // is hidden, so hiding the group around it is noticed.
        return colors && colors->isVisible();
    });
}

QStringList fontDialogFamilies()
{
    return listEntries("familyList");
}

QStringList fontDialogStyles()
{
    return listEntries("styleList");
}

QStringList fontDialogSizes()
{
    return listEntries("sizeList");
}

QStringList fontDialogColors()
{
    return gui([] {
        auto* colors = part<QComboBox>("colors");
        return colors ? entriesOf(*colors) : QStringList();
    });
}

QImage fontDialogSample()
{
    QLabel* sample = gui([] { return part<QLabel>("sample"); });
    // Without a dialog the result is a null image.
    return sample ? grab(sample) : QImage();
}

void chooseFontFamily(const QString& family)
{
    if (!clickEntry("familyList", family))
        ADD_FAILURE() << "the font dialog lists no family " << family.toStdString();
}

void chooseFontStyle(const QString& style)
{
    if (!clickEntry("styleList", style))
        ADD_FAILURE() << "the font dialog lists no style " << style.toStdString();
}

void chooseFontSize(const QString& size)
{
    // A size missing from the list is typed, and so is a size when no dialog is open, in which
    // case typeInto reports that.
    if (!clickEntry("sizeList", size))
        typeInto("sizeEdit", size);
}

void typeFontFamily(const QString& text)
{
    typeInto("familyEdit", text);
}

void chooseFontColor(const QString& color)
{
    auto* colors = gui([] { return part<QComboBox>("colors"); });
    if (!colors) {
        ADD_FAILURE() << "no font dialog is open";
        return;
    }
    // Opens the list; the lookup below relies on the popup being visible by then.
    click(colors);
    struct Target {
        QWidget* viewport = nullptr;
        QPoint at;
    };
    const Target target = gui([colors, color] {
        Target t;
        const int index = colors->findText(color);
        QAbstractItemView* view = colors->view();
        // Covers both an unknown colour and a popup that did not open; either leaves the viewport
        // null and fails the test below.
        if (index < 0 || !view->isVisible())
            return t;
        const QModelIndex item = view->model()->index(index, 0);
        // A long list may have the entry out of sight, where its rectangle would lie outside the
        // viewport and the click would miss.
        view->scrollTo(item);
        t.viewport = view->viewport();
        t.at = view->visualRect(item).center();
        return t;
    });
    if (!target.viewport) {
        ADD_FAILURE() << "the colour list offers no " << color.toStdString();
        return;
    }
    click(target.viewport, Qt::LeftButton, target.at);
}

void clickFontEffect(const QString& caption)
{
    // Any caption other than Underline selects the strikeout box.
    const char* name = caption == QLatin1String("Underline") ? "underline" : "strikeout";
    auto* box = gui([name] { return part<QCheckBox>(name); });
    if (!box) {
        ADD_FAILURE() << "no font dialog is open";
        return;
    }
    // On the box itself: the widget may be wider than its box and caption.
    const QPoint at = gui([box] {
        QStyleOptionButton option;
        // Copies the box's rectangle, state and direction into the option, from which the style
        // works out where the indicator is. The result is in the box's own coordinates, as click()
        // is given them.
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
    });
    click(box, Qt::LeftButton, at);
}

void answerFont()
{
    // topFontDialog is passed as a function, not called here, since this line runs outside gui().
    clickDialogButton(topFontDialog, QDialogButtonBox::Ok, "font dialog");
}

void cancelFont()
{
    clickDialogButton(topFontDialog, QDialogButtonBox::Cancel, "font dialog");
}

} // namespace driver
