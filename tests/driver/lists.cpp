/*
 * Works list boxes and drop-down lists through the Qt widget behind a tk::Control. Rows are found
 * by exact text and measured inside gui(), and the mouse then goes to the view's viewport, whose
 * coordinates the measured points use. The readers accept both kinds of list, whereas clickRow and
 * doubleClickRow need a QListWidget and choose needs a combo box. A row that cannot be found fails
 * the test.
 */
#include "lists.h"

#include "driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QWindow>

namespace driver {

namespace {

// A combo box keeps its rows in the view of its popup, so that view stands in for it; a widget of
// any other kind gives null.
QAbstractItemView* viewOf(const tk::Control* list)
{
    QWidget* widget = list->widget();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->view();
    return qobject_cast<QAbstractItemView*>(widget);
}

// The place of a row in its list's viewport, once it is in sight.
std::optional<QPoint> rowPlace(const tk::Control* list, const QString& text)
{
    // No value means that the text is missing or that the control is not a QListWidget, as with a
    // drop-down list.
    return gui([list, text]() -> std::optional<QPoint> {
        auto* view = qobject_cast<QListWidget*>(list->widget());
        if (!view)
            return std::nullopt;
        const QList<QListWidgetItem*> found = view->findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            return std::nullopt;
        // Scrolled first, since the rectangle taken next depends on the scroll position.
        view->scrollToItem(found.front());
        return view->visualItemRect(found.front()).center();
    });
}

QWidget* viewportOf(const tk::Control* list)
{
    // The cast is unchecked: callers come here only after rowPlace has found a row, which proves
    // the widget is a list.
    return gui([list] { return static_cast<QAbstractItemView*>(list->widget())->viewport(); });
}

} // namespace

void doubleClick(QWidget* widget, std::optional<QPoint> at)
{
    act([widget, at] {
        QWindow* window = widget->window()->windowHandle();
        // The event goes to the top-level window, so the point is converted from the widget's
        // coordinates to the window's.
        const QPoint point = widget->mapTo(widget->window(), at.value_or(widget->rect().center()));
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, point);
    });
}

QStringList rows(const tk::Control* list)
{
    return gui([list] {
        QStringList texts;
        // Read from the model, so rows scrolled out of sight and those of a closed drop-down list
        // are included.
        const QAbstractItemModel* model = viewOf(list)->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, 0).data().toString();
        return texts;
    });
}

QString highlighted(const tk::Control* list)
{
    return gui([list] {
        if (auto* combo = qobject_cast<QComboBox*>(list->widget()))
            return combo->currentText();
        const QModelIndexList selected = viewOf(list)->selectionModel()->selectedIndexes();
        // With several rows selected this is the first one the selection model reports.
        return selected.isEmpty() ? QString() : selected.front().data().toString();
    });
}

void clickRow(const tk::Control* list, const QString& text)
{
    const std::optional<QPoint> at = rowPlace(list, text);
    if (!at) {
        ADD_FAILURE() << "no row " << text.toStdString();
        return;
    }
    click(viewportOf(list), Qt::LeftButton, *at);
}

void doubleClickRow(const tk::Control* list, const QString& text)
{
    const std::optional<QPoint> at = rowPlace(list, text);
    if (!at) {
        ADD_FAILURE() << "no row " << text.toStdString();
        return;
    }
    doubleClick(viewportOf(list), *at);
}

void choose(const tk::Control* dropDown, const QString& text)
{
    // Opens the popup, which must be visible before a row in it can be measured.
    click(gui([dropDown] { return dropDown->widget(); }));
    struct Target {
        QWidget* viewport = nullptr;
        QPoint at;
    };
    const Target target = gui([dropDown, text] {
        Target t;
        auto* combo = qobject_cast<QComboBox*>(dropDown->widget());
        const int row = combo ? combo->findText(text, Qt::MatchExactly) : -1;
        // A control that is no combo box has row -1 and stops at the first test, before the null
        // pointer would be used.
        if (row < 0 || !combo->view()->isVisible())
            return t;
        const QModelIndex index = combo->model()->index(row, 0);
        combo->view()->scrollTo(index);
        t.viewport = combo->view()->viewport();
        t.at = combo->view()->visualRect(index).center();
        return t;
    });
    if (!target.viewport) {
        ADD_FAILURE() << "the drop-down list has no row " << text.toStdString();
        return;
    }
    click(target.viewport, Qt::LeftButton, target.at);
}

} // namespace driver
