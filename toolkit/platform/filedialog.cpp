#include "filedialog.h"

#include "toolkit/msgbox.h"
#include "toolkit/timer.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>

namespace tk {

QList<FileFilter> parseFilterList(const QString& filter)
{
    QStringList items = filter.split(QLatin1Char('|'));
    if (!items.isEmpty() && items.back().isEmpty())
        items.removeLast(); // the "|" that ends the last item
    QList<FileFilter> filters;
    for (qsizetype i = 0; i < items.size(); i += 2) {
        FileFilter entry{items[i], {}};
        if (i + 1 < items.size()) {
            for (const QString& pattern : items[i + 1].split(QLatin1Char(';'))) {
                if (!pattern.trimmed().isEmpty())
                    entry.patterns << pattern.trimmed();
            }
        }
        filters << entry;
    }
    return filters;
}

namespace {

// The patterns as the file system model takes them: "*.*" stands for every
// file, as in the classic dialogs, where the model would ask for a dot.
QStringList modelPatterns(const FileFilter& filter)
{
    QStringList patterns;
    for (const QString& pattern : filter.patterns)
        patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    return patterns;
}

class FileDialog : public QFileDialog {
public:
    FileDialog(FileDialogKind kind, const FileDialogRequest& request)
        : flags_(request.flags)
    {
        setOption(DontUseNativeDialog);
        setAcceptMode(kind == FileDialogKind::Save ? AcceptSave : AcceptOpen);
        // Any name is taken; the checks that the flags ask for are ours.
        setFileMode(AnyFile);
        setOption(DontConfirmOverwrite, !(flags_ & OverwritePrompt));
        setWindowModality(Qt::ApplicationModal);
        setDirectory(request.folder.isEmpty() ? QDir::currentPath() : request.folder);
        useFilters(request.filters, request.filterIndex);
        if (!request.fileName.isEmpty())
            selectFile(request.fileName);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.size() == 1 && !refused(QFileInfo(files.front())))
            QFileDialog::accept();
    }

private:
    // Qt takes a filter's patterns from the parentheses of its description
    // and splits them at blanks, which reads "bms(bm98)" as "bm98", and in a
    // save dialog it rewrites the typed name's extension to the entry's. So
    // Qt gets plain keys without patterns, the type list shows the
    // descriptions as written, and the model filters by our own patterns.
    void useFilters(const QList<FileFilter>& filters, int index)
    {
        if (filters.isEmpty())
            return;
        QStringList keys;
        for (qsizetype i = 0; i < filters.size(); ++i)
            keys << QString::number(i);
        setNameFilters(keys);
        const int selected = index >= 1 && index <= filters.size() ? index - 1 : 0;
        selectNameFilter(keys[selected]);

        auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* model = findChild<QFileSystemModel*>();
        Q_ASSERT(types && model);
        for (qsizetype i = 0; i < filters.size(); ++i)
            types->setItemText(int(i), filters[i].description);
        patterns_.clear();
        for (const FileFilter& filter : filters)
            patterns_ << modelPatterns(filter);
        // After Qt's own handler, which has set the key as the model's filter.
        connect(types, &QComboBox::activated, this,
                [this, model](int i) { model->setNameFilters(patterns_.value(i)); });
        model->setNameFilters(patterns_[selected]);
    }

    // Whether a chosen name breaks a check that the flags ask for; if so
    // the user is told and the dialog stays. A folder is left to Qt, which
    // opens it.
    bool refused(const QFileInfo& chosen)
    {
        if (chosen.isDir())
            return false;
        QString problem;
        if ((flags_ & PathMustExist) && !QFileInfo(chosen.path()).isDir())
            problem = QFileDialog::tr("%1\nDirectory not found.\nPlease verify the "
                                      "correct directory name was given.")
                          .arg(chosen.path());
        else if ((flags_ & FileMustExist) && !chosen.exists())
            problem = QFileDialog::tr("%1\nFile not found.\nPlease verify the "
                                      "correct file name was given.")
                          .arg(chosen.fileName());
        if (problem.isEmpty())
            return false;
        QMessageBox::warning(this, windowTitle(), problem);
        return true;
    }

    int flags_ = 0;
    QList<QStringList> patterns_;
};

} // namespace

QString ShowFileDialog(FileDialogKind kind, const FileDialogRequest& request)
{
    unwatched();
    FileDialog dialog(kind, request);
    if (execDialog(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace tk
