/*
 * Reads and works whichever QFileDialog is the active modal window. Lookups run inside gui() and
 * start afresh from that window, so no dialog pointer is kept from one call to the next. An event
 * filter installed at application start notes on the dialog's model which folders have been read,
 * and fileDialogListed polls that note. With no dialog open the readers return an empty value,
 * false or -1, while the actions fail the test.
 */
#include "filedialog.h"

#include "driver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <thread>

namespace driver {

namespace {

const char loadedFolders[] = "driverLoadedFolders";

// The dialog's model reads folders on a thread of its own and says when
// one is read; the driver notes it on the model, hooked up as the dialog
// shows, before any such news can arrive.
class FileDialogWatcher : public QObject {
protected:
    // Returns false on every path, so the dialog still gets its events.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
        // A valid property means the model is hooked up already. A dialog hidden and shown again
        // thus keeps its notes and gets no second connection.
        if (model && !model->property(loadedFolders).isValid()) {
            model->setProperty(loadedFolders, QStringList());
            // The model is also the connection's context object, so the connection ends with the
            // model that the lambda points to.
            connect(model, &QFileSystemModel::directoryLoaded, model, [model](const QString& path) {
                model->setProperty(loadedFolders, model->property(loadedFolders).toStringList()
                                                      << path);
            });
        }
        return false;
    }
};

void watchFileDialogs()
{
    qApp->installEventFilter(new FileDialogWatcher);
}
// Runs when the application object is constructed, which is when qApp first exists.
Q_COREAPP_STARTUP_FUNCTION(watchFileDialogs)

QFileDialog* topDialog()
{
    // A message box over the file dialog becomes the active modal widget, the cast then gives
    // null, and the dialog counts as not shown until the box is answered.
    return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

template <class W> W* part(const char* name)
{
    QFileDialog* dialog = topDialog();
    return dialog ? dialog->findChild<W*>(QLatin1String(name)) : nullptr;
}

// Looks the button up by role rather than caption, so Open and Save are both found as AcceptRole.
void clickButton(QDialogButtonBox::ButtonRole role)
{
    QAbstractButton* button = gui([role]() -> QAbstractButton* {
        auto* box = part<QDialogButtonBox>("buttonBox");
        if (!box)
            return nullptr;
        for (QAbstractButton* b : box->buttons()) {
            if (box->buttonRole(b) == role)
                return b;
        }
        return nullptr;
    });
    if (!button) {
        ADD_FAILURE() << "no file dialog is open";
        return;
    }
    click(button);
}

} // namespace

bool fileDialogShown()
{
    return gui([] { return topDialog() != nullptr; });
}

QStringList fileDialogFilters()
{
    return gui([] {
        QStringList shown;
        if (auto* types = part<QComboBox>("fileTypeCombo")) {
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
        }
        return shown;
    });
}

int fileDialogFilterIndex()
{
    return gui([] {
        auto* types = part<QComboBox>("fileTypeCombo");
        // -1 stands for no dialog as well as for a combo box with nothing selected.
        return types ? types->currentIndex() : -1;
    });
}

void chooseFileFilter(int index)
{
    auto* types = gui([] { return part<QComboBox>("fileTypeCombo"); });
    if (!types) {
        ADD_FAILURE() << "no file dialog is open";
        return;
    }
    // The click has to open the list first, because the entry's place is then taken from the
    // visible popup.
    click(types);
    struct Item {
        QWidget* list = nullptr;
        QPoint at;
    };
    const Item item = gui([types, index] {
        QAbstractItemView* view = types->view();
        // With three entries, indexes 0 to 2 pass; 3, -1 or a popup that did not open leave the
        // list pointer null, which is reported below.
        if (!view->isVisible() || index < 0 || index >= types->count())
            return Item{};
        // visualRect is in viewport coordinates, so the click must go to the viewport and not to
        // the view around it.
        return Item{view->viewport(), view->visualRect(view->model()->index(index, 0)).center()};
    });
    if (!item.list) {
        ADD_FAILURE() << "the type list has no entry " << index;
        return;
    }
    click(item.list, Qt::LeftButton, item.at);
}

QString fileDialogFolder()
{
    return gui([] {
        QFileDialog* dialog = topDialog();
        return dialog ? dialog->directory().absolutePath() : QString();
    });
}

QString fileDialogName()
{
    return gui([] {
        auto* name = part<QLineEdit>("fileNameEdit");
        return name ? name->text() : QString();
    });
}

// Asks again until the model's root folder is among the loaded ones, for at most 30 seconds.
QStringList fileDialogListed()
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(30);
    for (;;) {
        // No value means the folder is still being read; an empty list is a final answer, for an
        // empty folder or when there is no dialog.
        const auto listed = gui([]() -> std::optional<QStringList> {
            QFileDialog* dialog = topDialog();
            auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
            if (!model)
                return QStringList();
            const QString folder = model->rootPath();
            if (!model->property(loadedFolders).toStringList().contains(folder))
                return std::nullopt;
            QStringList names;
            const QModelIndex root = model->index(folder);
            for (int row = 0; row < model->rowCount(root); ++row)
                names << model->index(row, 0, root).data(QFileSystemModel::FileNameRole).toString();
            // Sorted here so that the result does not depend on the model's row order: b, A, c
            // comes back as A, b, c.
            std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
                return a.compare(b, Qt::CaseInsensitive) < 0;
            });
            return names;
        });
        if (listed)
            return *listed;
        if (steady_clock::now() > deadline) {
            ADD_FAILURE() << "the file dialog did not read its folder within 30 s";
            return {};
        }
        // Sleeping outside gui() leaves the GUI thread free to deliver directoryLoaded, which this
        // loop waits for.
        std::this_thread::sleep_for(milliseconds(5));
    }
}

void enterFileName(const QString& nameOrPath)
{
    auto* name = gui([] { return part<QLineEdit>("fileNameEdit"); });
    if (!name) {
        ADD_FAILURE() << "no file dialog is open";
        return;
    }
    act([name, nameOrPath] { name->setText(nameOrPath); });
}

// With no dialog open both steps report it, so the test shows two failures.
void answerFile(const QString& nameOrPath)
{
    enterFileName(nameOrPath);
    clickButton(QDialogButtonBox::AcceptRole);
}

void cancelFile()
{
    clickButton(QDialogButtonBox::RejectRole);
}

} // namespace driver
