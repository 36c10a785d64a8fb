/*
 * Drives the toolkit's open and save dialogs the way a user does and checks the path that comes
 * back. A test hands a request to the fixture, which installs it as the handler of the owner
 * window's button, clicks that button and waits to see the dialog. The driver then types names,
 * picks filter entries and answers boxes, while the handler stays inside the dialog call until the
 * dialog closes. Only then are the result and the finished flag set, and the test reads both
 * through one helper. A second fixture repeats this through the window's dialog control, and the
 * last test parses filter lists with no window.
 */
#include "files.h"
#include "owner.h"
#include "tests/driver/driver.h"
#include "tests/driver/filedialog.h"
#include "toolkit/platform/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>

using namespace driver;
using tk::FileDialogKind;
using tk::FileDialogRequest;

namespace {

// Descriptions and pattern lists alternate between bars. The closing bar adds no entry, so this
// text makes four.
const QString paintOpen =
    QStringLiteral("ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)|*.bmp|JPEGｲﾒｰｼﾞ(*.jpg)|*.jpg|GIFｲﾒｰｼﾞ(*.gif)|"
                   "*.gif|ﾒﾀﾌｧｲﾙ(*.wmf)|*.wmf|");
// One entry may hold several patterns, separated by semicolons. The description has them in
// capitals and the pattern field in small letters, so the two fields can be told apart in the
// results.
const QString viewerOpen =
    QStringLiteral("BMP形式 (*.BMP;*.RLE)|*.bmp;*.rle|全てのファイル形式|*.*|");
const QString editorOpen = QStringLiteral("txt(*.txt)|*.txt|htm(*.htm)|*.htm|all(*.*)|*.*|");
// Two descriptions differ from their patterns on purpose of use here: bms(bm98) names no pattern
// at all, and mnote(*.mnot) names a different one from *.mnote. Files are therefore matched by the
// second field alone.
const QString editorSave =
    QStringLiteral("txt(*.txt)|*.txt|htm(*.htm)|*.htm|ed(*.ed)|*.ed|bms(bm98)|*.bms|as "
                   "file(*.as)|*.as|mnote(*.mnot)|*.mnote|");

class FileDialogs : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // folder and the owner without checking them again.
        ASSERT_TRUE(dir.isValid());
        owner = form<Owner>();
        act([] { tk::Form::get<Owner>().Show(); });
    }

    // The window's button shows the dialog; what it returns lands in chosen.
    void show(FileDialogKind kind, const FileDialogRequest& request)
    {
        act([this, kind, request] {
            // Cleared before the click, so that the answer of an earlier dialog in the same test
            // is not taken for this one's.
            finished = false;
            // The handler holds its own copies of the kind and the request. The caller's request
            // is a temporary, while the handler stays installed and runs again on a later click,
            // as the modality test does.
            owner->onButton = [this, kind, request] {
                // The call returns once the dialog has closed, so finished turns true after chosen
                // is set and stays false while the dialog is up.
                chosen = tk::ShowFileDialog(kind, request);
                finished = true;
            };
        });
        click(&owner->button);
        ASSERT_TRUE(fileDialogShown());
    }
    void showSave(const QString& filter, int flags = 0)
    {
        // The entry index and the proposed name are left at the request's defaults. With flags at
        // 0, neither an existing file nor a missing one raises a question.
        show(FileDialogKind::Save,
             {.filters = tk::parseFilterList(filter), .folder = dir.path(), .flags = flags});
    }
    void showOpen(const QString& filter, int flags = 0)
    {
        show(FileDialogKind::Open,
             {.filters = tk::parseFilterList(filter), .folder = dir.path(), .flags = flags});
    }
    // The path returned, once the dialog has closed.
    std::optional<QString> result()
    {
        // No value means that the dialog is still open, while an empty string means that it was
        // cancelled. Tests rely on the difference after a refused answer.
        return gui([this]() -> std::optional<QString> {
            if (!finished)
                return std::nullopt;
            return chosen;
        });
    }
    QString at(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    Owner* owner = nullptr;
    QString chosen;
    bool finished = false;
};

TEST_F(FileDialogs, TypeListsShowTheirDescriptionsAsWritten)
{
    struct Case {
        QString filter;
        // Counted from 1, as the request takes it.
        int filterIndex;
        QStringList shown;
    };
    const Case cases[] = {
        {paintOpen, 1, {"ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)", "JPEGｲﾒｰｼﾞ(*.jpg)", "GIFｲﾒｰｼﾞ(*.gif)", "ﾒﾀﾌｧｲﾙ(*.wmf)"}},
        {viewerOpen, 1, {"BMP形式 (*.BMP;*.RLE)", "全てのファイル形式"}},
        {editorSave,
         1,
         {"txt(*.txt)", "htm(*.htm)", "ed(*.ed)", "bms(bm98)", "as file(*.as)", "mnote(*.mnot)"}},
        {editorOpen, 3, {"txt(*.txt)", "htm(*.htm)", "all(*.*)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        show(FileDialogKind::Open, {.filters = tk::parseFilterList(c.filter),
                                    .filterIndex = c.filterIndex,
                                    .folder = dir.path()});
        EXPECT_EQ(fileDialogFilters(), c.shown);
        // The driver counts entries from 0, the request from 1: index 3 of the editor's list is
        // entry 2, all(*.*).
        EXPECT_EQ(fileDialogFilterIndex(), c.filterIndex - 1);
        // The dialog has to go before the next round, whose click on the owner's button would not
        // get through a modal dialog.
        cancelFile();
    }
}

TEST_F(FileDialogs, EachEntryListsTheFilesOfItsPatternsInAnyCase)
{
    // The names mix cases to show that matching ignores it. "h" has no extension yet must appear
    // under *.*, and "x.Bmp.txt" has a bmp in its middle but belongs to *.txt alone.
    for (const char* name : {"a.txt", "B.TXT", "c.htm", "d.ed", "e.bms", "f.mnote", "g.mnot", "h",
                             "A.BMP", "c.rle", "d.png", "x.Bmp.txt"})
        put(at(name));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));

    struct Case {
        QString filter;
        int entry; // 0-based
        QStringList listed;
    };
    // The lists are compared in order as well: names sort without regard to case, and the folder
    // "sub" stands among the files. It is listed under every entry, since patterns do not apply to
    // folders, so *.jpg still shows "sub".
    const Case cases[] = {
        {editorOpen, 0, {"a.txt", "B.TXT", "sub", "x.Bmp.txt"}},
        {editorOpen, 1, {"c.htm", "sub"}},
        {editorOpen,
         2,
         {"A.BMP", "a.txt", "B.TXT", "c.htm", "c.rle", "d.ed", "d.png", "e.bms", "f.mnote",
          "g.mnot", "h", "sub", "x.Bmp.txt"}},
        {editorSave, 2, {"d.ed", "sub"}},
        {editorSave, 3, {"e.bms", "sub"}},
        {editorSave, 5, {"f.mnote", "sub"}},
        {viewerOpen, 0, {"A.BMP", "c.rle", "sub"}},
        {viewerOpen,
         1,
         {"A.BMP", "a.txt", "B.TXT", "c.htm", "c.rle", "d.ed", "d.png", "e.bms", "f.mnote",
          "g.mnot", "h", "sub", "x.Bmp.txt"}},
        {paintOpen, 0, {"A.BMP", "sub"}},
        {paintOpen, 1, {"sub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString() + " entry " + std::to_string(c.entry));
        showOpen(c.filter);
        // Away and back, so that the entry's patterns apply after a change.
        chooseFileFilter(c.entry == 0 ? 1 : 0);
        chooseFileFilter(c.entry);
        EXPECT_EQ(fileDialogFilterIndex(), c.entry);
        EXPECT_EQ(fileDialogListed(), c.listed);
        cancelFile();
    }
}

TEST_F(FileDialogs, TheChosenNameComesBackAsTypedWithNoExtension)
{
    put(at("a.txt"));
    showSave(editorSave);
    answerFile("notes");
    // The first entry is *.txt, yet "notes" comes back without .txt, joined to the dialog's
    // folder.
    EXPECT_EQ(result(), at("notes"));

    // A name picked, then another entry chosen: the name stays as it was.
    showSave(editorSave);
    // The file exists, but no box comes up because showSave passes no overwrite flag.
    answerFile("a.txt");
    EXPECT_EQ(result(), at("a.txt"));
    showSave(editorSave);
    enterFileName("a.txt");
    chooseFileFilter(1);
    EXPECT_EQ(fileDialogName(), "a.txt");
    // Answers with the name read back from the dialog, so a name altered by the change of entry
    // would also show in the result.
    answerFile(fileDialogName());
    EXPECT_EQ(result(), at("a.txt"));

    // A full path into another folder, and an open dialog alike.
    const QString other = QDir(dir.path()).filePath("other");
    ASSERT_TRUE(QDir().mkdir(other));
    showOpen(viewerOpen);
    // An absolute path takes precedence over the dialog's own folder. The file "b" does not exist,
    // which is accepted here because no flag asks for it.
    answerFile(other + "/b");
    EXPECT_EQ(result(), other + "/b");
}

TEST_F(FileDialogs, OverwriteIsAskedOnlyWithItsFlag)
{
    put(at("old.bmp"));
    showSave(viewerOpen, tk::OverwritePrompt);
    answerFile("old.bmp");
    ASSERT_TRUE(boxShown());
    EXPECT_TRUE(boxText().contains("old.bmp")) << boxText().toStdString();
    answer(QMessageBox::No);
    EXPECT_TRUE(fileDialogShown());
    // Answering No leads back to the dialog, so the handler is still inside its call and there is
    // no result yet.
    EXPECT_EQ(result(), std::nullopt);
    // The same name is asked about again: the earlier No is not remembered.
    answerFile("old.bmp");
    answer(QMessageBox::Yes);
    EXPECT_EQ(result(), at("old.bmp"));

    // A new name asks nothing, and without the flag nothing is asked.
    showSave(viewerOpen, tk::OverwritePrompt);
    answerFile("new.bmp");
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(result(), at("new.bmp"));
    showSave(viewerOpen);
    answerFile("old.bmp");
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(result(), at("old.bmp"));
}

TEST_F(FileDialogs, MissingFoldersAndFilesAreRefusedOnlyWithTheirFlags)
{
    // The folder "gone" is never made, so this path lacks both its folder and its file. The other
    // path lacks its file alone.
    const QString missingFolder = at("gone") + "/b.bmp";
    const QString missingFile = at("absent.txt");
    struct Case {
        const char* what;
        FileDialogKind kind;
        int flags;
        QString path;
        bool refused;
    };
    // PathMustExist looks at the folder only, so a save to a new name in an existing folder passes
    // with it. "absent.txt" also matches no pattern of the filter in use, and that is no ground
    // for refusal.
    const Case cases[] = {
        {"save, folder must exist", FileDialogKind::Save, tk::PathMustExist, missingFolder, true},
        {"save, no flag", FileDialogKind::Save, 0, missingFolder, false},
        {"save, a missing file is fine", FileDialogKind::Save, tk::PathMustExist, missingFile,
         false},
        {"open, file must exist", FileDialogKind::Open, tk::FileMustExist | tk::PathMustExist,
         missingFile, true},
        {"open, folder must exist", FileDialogKind::Open, tk::PathMustExist, missingFolder, true},
        {"open, no flag", FileDialogKind::Open, 0, missingFile, false},
        {"open, no flag, missing folder", FileDialogKind::Open, 0, missingFolder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.kind,
             {.filters = tk::parseFilterList(viewerOpen), .folder = dir.path(), .flags = c.flags});
        answerFile(c.path);
        if (c.refused) {
            ASSERT_TRUE(boxShown());
            EXPECT_TRUE(boxHasWarningIcon());
            answer(QMessageBox::Ok);
            // A refusal is a warning followed by another try. The dialog is still open and has to
            // be cancelled before the next case.
            EXPECT_TRUE(fileDialogShown());
            cancelFile();
            EXPECT_EQ(result(), "");
        } else {
            EXPECT_FALSE(boxShown());
            EXPECT_EQ(result(), c.path);
        }
    }
}

TEST_F(FileDialogs, CancelReturnsAnEmptyPath)
{
    put(at("a.bmp"));
    showOpen(viewerOpen, tk::FileMustExist);
    // The name typed is that of an existing file, which would be accepted, so the empty result can
    // come only from the cancelling.
    enterFileName("a.bmp");
    cancelFile();
    EXPECT_FALSE(fileDialogShown());
    EXPECT_EQ(result(), "");
}

TEST_F(FileDialogs, StartsInTheFolderGivenWithTheNameProposed)
{
    // Spaces and Japanese characters in the folder, and two dots in the name, show that neither is
    // cut or changed on its way into the dialog.
    const QString folder = at("日本語 の フォルダ");
    ASSERT_TRUE(QDir().mkdir(folder));
    put(folder + "/a.b.bmp");
    show(FileDialogKind::Save,
         {.filters = tk::parseFilterList(viewerOpen), .folder = folder, .fileName = "a.b.bmp"});
    EXPECT_EQ(fileDialogFolder(), folder);
    EXPECT_EQ(fileDialogName(), "a.b.bmp");
    EXPECT_EQ(fileDialogListed(), QStringList{"a.b.bmp"});
    // The typed name replaces the proposed one entirely and is resolved against the given folder.
    answerFile("b");
    EXPECT_EQ(result(), folder + "/b");

    // No folder: the current one.
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    show(FileDialogKind::Open, {.filters = tk::parseFilterList(viewerOpen)});
    EXPECT_EQ(fileDialogFolder(), folder);
    EXPECT_EQ(fileDialogName(), "");
    cancelFile();
    QDir::setCurrent(before);
}

TEST_F(FileDialogs, PathsLongerThan255BytesWork)
{
    // Three folders of 60 three-byte characters: over 540 bytes in all.
    QString folder = dir.path();
    for (int i = 0; i < 3; ++i) {
        // Each name takes 60 × 3 = 180 bytes, below the usual limit of 255 for a single name, so
        // it is only the path as a whole that is long.
        folder += "/" + QString(60, QChar(u'あ' + i));
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    put(folder + "/picture.bmp");
    ASSERT_GT(folder.toUtf8().size(), 255);

    show(FileDialogKind::Open, {.filters = tk::parseFilterList(viewerOpen),
                                .folder = folder,
                                .flags = tk::FileMustExist | tk::PathMustExist});
    EXPECT_EQ(fileDialogListed(), QStringList{"picture.bmp"});
    answerFile("picture.bmp");
    EXPECT_EQ(result(), folder + "/picture.bmp");

    // This time the dialog starts in a short folder and the long path is typed. Its folder exists
    // and "copy" does not, so neither flag stops it.
    show(FileDialogKind::Save, {.filters = tk::parseFilterList(viewerOpen),
                                .folder = dir.path(),
                                .flags = tk::PathMustExist | tk::OverwritePrompt});
    answerFile(folder + "/copy");
    EXPECT_EQ(result(), folder + "/copy");
}

TEST_F(FileDialogs, TheDialogIsModalOverTheWindow)
{
    // In the middle of the screen, where the dialog has room round it.
    act([this] {
        // QWidget::move places the corner of the frame, title bar included, so the frame's
        // rectangle is centred rather than the client area.
        QRect frame = owner->frameGeometry();
        frame.moveCenter(owner->screen()->availableGeometry().center());
        owner->move(frame.topLeft());
    });
    showOpen(viewerOpen);
    // It stands over the window that opened it, which takes no input now.
    const QPoint dialogCentre =
        gui([] { return QApplication::activeModalWidget()->frameGeometry().center(); });
    const QPoint ownerCentre = gui([this] { return owner->frameGeometry().center(); });
    // The centres may differ by up to 10 pixels, across and down added together, which leaves room
    // for rounding and window decoration.
    EXPECT_LE((dialogCentre - ownerCentre).manhattanLength(), 10);
    click(&owner->button);
    // The one click counted is the one that opened the dialog. The click made while it was up did
    // not reach the button.
    EXPECT_EQ(gui([this] { return owner->clicks; }), 1);
    EXPECT_TRUE(fileDialogShown());
    cancelFile();
    // With the dialog gone the button works again. Its handler is still installed, so this click
    // opens a second dialog, which the last line closes.
    click(&owner->button);
    EXPECT_EQ(gui([this] { return owner->clicks; }), 2);
    cancelFile();
}

// The common dialog control, as the editor and the paint tool use it.
class CommonDialogs : public FileDialogs {
protected:
    // The button shows the open or save dialog of the window's control.
    void showFrom(FileDialogKind kind)
    {
        act([this, kind] {
            finished = false;
            owner->onButton = [this, kind] {
                // The control answers only whether a file was accepted. The path itself stays in
                // the control and is read with fileName().
                returned = kind == FileDialogKind::Open ? owner->dialog.ShowOpen()
                                                        : owner->dialog.ShowSave();
                finished = true;
            };
        });
        click(&owner->button);
        ASSERT_TRUE(fileDialogShown());
    }
    QString fileName()
    {
        return gui([this] { return owner->dialog.FileName(); });
    }

    // Meaningful once finished is true. Tests check both together, since false alone would not
    // tell a cancelled dialog from one still open.
    bool returned = false;
};

TEST_F(CommonDialogs, TheFileNameCarriesFromDialogToDialog)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    put(at("a.txt"));
    act([this] { owner->dialog.setFilter(editorOpen); });

    // No name yet: the current folder, nothing proposed, the first entry.
    showFrom(FileDialogKind::Open);
    EXPECT_EQ(fileDialogFolder(), dir.path());
    EXPECT_EQ(fileDialogName(), "");
    EXPECT_EQ(fileDialogFilterIndex(), 0);
    answerFile("a.txt");
    EXPECT_TRUE(gui([this] { return finished && returned; }));
    EXPECT_EQ(fileName(), at("a.txt"));

    // The save dialog starts from it.
    act([this] { owner->dialog.setFilter(editorSave); });
    // The current folder is moved away before the save dialog opens, so the folder it shows can
    // have come only from the file name kept by the control.
    QDir::setCurrent(before);
    showFrom(FileDialogKind::Save);
    EXPECT_EQ(fileDialogFolder(), dir.path());
    EXPECT_EQ(fileDialogName(), "a.txt");
    // The list set between the two dialogs has replaced the first one: six entries instead of
    // three.
    EXPECT_EQ(fileDialogFilters().size(), 6);
    answerFile("b.htm");
    EXPECT_EQ(fileName(), at("b.htm"));

    // Cancel keeps the name while CancelError is on, empties it while off.
    act([this] { owner->dialog.setCancelError(true); });
    showFrom(FileDialogKind::Open);
    cancelFile();
    EXPECT_TRUE(gui([this] { return finished && !returned; }));
    EXPECT_EQ(fileName(), at("b.htm"));
    act([this] { owner->dialog.setCancelError(false); });
    showFrom(FileDialogKind::Save);
    cancelFile();
    EXPECT_TRUE(gui([this] { return finished && !returned; }));
    EXPECT_EQ(fileName(), "");
}

TEST_F(CommonDialogs, TheFlagsWordCarriesTheDialogsBits)
{
    put(at("a.txt"));
    act([this] {
        owner->dialog.setFilter(editorSave);
        // Naming the existing file up front makes the answer below meet the overwrite question.
        owner->dialog.setFileName(at("a.txt"));
        // Bits the file dialogs do not know are ignored.
        owner->dialog.setFlags(tk::OverwritePrompt | 0x100 | 0x3);
    });
    showFrom(FileDialogKind::Save);
    answerFile("a.txt");
    ASSERT_TRUE(boxShown());
    answer(QMessageBox::No);
    // Answering No has left the dialog open, so it still has to be closed.
    cancelFile();

    // 259 is 256 + 3, the same number as 0x100 | 0x3. A missing file is accepted under it without
    // a box.
    act([this] { owner->dialog.setFlags(259); });
    showFrom(FileDialogKind::Open);
    answerFile(at("missing.txt"));
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(fileName(), at("missing.txt"));
}

TEST(FilterLists, ParseIntoDescriptionsAndPatterns)
{
    struct Case {
        QString text;
        QList<tk::FileFilter> parsed;
    };
    // The fourth case holds the loose spellings: blanks round a pattern are trimmed, empty
    // patterns between semicolons are dropped, and a last description with no patterns still makes
    // an entry with an empty list. An empty text makes no entries.
    const Case cases[] = {
        {viewerOpen,
         {{"BMP形式 (*.BMP;*.RLE)", {"*.bmp", "*.rle"}}, {"全てのファイル形式", {"*.*"}}}},
        {"bms(bm98)|*.bms|", {{"bms(bm98)", {"*.bms"}}}},
        {"no end|*.a", {{"no end", {"*.a"}}}},
        {"a|*.a; *.b ;;|lonely", {{"a", {"*.a", "*.b"}}, {"lonely", {}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QList<tk::FileFilter> parsed = tk::parseFilterList(c.text);
        // A different size ends the test here, before the loop could index past the shorter list.
        ASSERT_EQ(parsed.size(), c.parsed.size());
        for (qsizetype i = 0; i < parsed.size(); ++i) {
            EXPECT_EQ(parsed[i].description, c.parsed[i].description);
            EXPECT_EQ(parsed[i].patterns, c.parsed[i].patterns);
        }
    }
}

} // namespace
