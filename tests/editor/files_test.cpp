/*
 * Drives the editor's Open, Save, New and undo as a user does and compares two things after each
 * step: the text in the box and the bytes on disk. The fixture gives each test a temporary folder
 * and a freshly opened editor, and its helpers take one file through the dialog and check that the
 * dialog has closed. Most tests walk a table of cases in one window, so a case starts with
 * whatever text and file name the case before it left. Saves that are meant to fail are driven
 * step by step instead, since the helper for saving expects no message to remain.
 */
#include "editor.h"
#include "tests/driver/filedialog.h"
#include "tests/driver/fixtures.h"
#include "tests/driver/mounts.h"
#include "tests/driver/nobody.h"
#include "tests/platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>
#include <sys/stat.h>

using namespace driver;
using namespace editor;
using namespace std::string_view_literals;

namespace {

// Bytes as written, NULs included.
template <size_t N> QByteArray raw(const char (&bytes)[N])
{
    // The length is passed because the constructor that takes only a pointer stops at the first
    // NUL. N counts the NUL that ends the literal, so one comes off: "a\0b" is an array of 4 and
    // gives 3 bytes.
    return QByteArray(bytes, N - 1);
}

// The folder goes with the fixture at the end of each test, so files never carry over from one
// test to the next. Its helpers are void functions because the ASSERT macros return without a
// value.
class Files : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        // A fatal failure here leaves SetUp before the editor opens, and the framework then skips
        // the test's body, so no test runs with n still null.
        ASSERT_TRUE(dir.isValid());
        open();
    }
    QString at(const QString& name) const { return dir.filePath(name); }
    // Open, answered with a name or a path.
    void openFile(const QString& path)
    {
        click(&n->Command2);
        // ASSERT leaves only this helper; the test that called it goes on, with the failure
        // recorded.
        ASSERT_TRUE(fileDialogShown());
        answerFile(path);
        EXPECT_FALSE(fileDialogShown());
    }
    // Save, answered with a name or a path; an existing file is replaced.
    void saveFile(const QString& path)
    {
        click(&n->Command3);
        ASSERT_TRUE(fileDialogShown());
        answerFile(path);
        // The question comes only where the file exists already, so the helper serves new names
        // and replaced files alike. A box still up after the answer, such as one for a failed
        // write, fails the last check.
        if (boxShown())
            answer(QMessageBox::Yes);
        EXPECT_FALSE(fileDialogShown());
        EXPECT_FALSE(boxShown());
    }
    QStringList names(const QString& folder) const
    {
        // Hidden entries count too, so a temporary file left beside the saved one shows up when a
        // test compares the listing.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
};

// A line of numbered words, as long as asked, as a minified file has one.
QByteArray wordsLine(int bytes)
{
    QByteArray line;
    // Words are added until the length is reached or passed, then the end is cut off. For 5 bytes
    // the line grows to "w0 ", then "w0 w1 ", and is cut to "w0 w1". As the numbers differ, a
    // piece that is lost, doubled or moved changes the comparison.
    for (int i = 0; line.size() < bytes; ++i)
        line += "w" + QByteArray::number(i) + " ";
    line.truncate(bytes);
    return line;
}

// In these rows one CR LF at the end of the file is not shown in the box and comes back on saving.
// Text whose line ends are all a bare LF saves as it stands, while other text that is not empty
// gets a final CR LF: "a\r\nb" saves as "a\r\nb\r\n", but "a\nb" stays "a\nb".
TEST_F(Files, BytesOpenAsTheBoxsTextAndSaveBackAsDecided)
{
    const QByteArray longLine = wordsLine(100'000);
    const QByteArray japanese = QString::fromUtf8("日本語のテキスト\r\n二行目\r\n").toUtf8();
    // The same text in code page 932.
    const QByteArray shiftJis =
        QByteArray::fromHex("93FA967B8CEA82CC8365834C835883670D0A93F18D7396DA0D0A");
    struct Case {
        const char* what;
        QByteArray file;
        QString box;
        // An empty value is not the same as none. The row for CR LF alone gives "" and so expects
        // an empty file; with {} it would expect the two bytes back.
        std::optional<QByteArray> saved; // none: the file's own bytes
    };
    const Case cases[] = {
        {"a CR LF b CR LF", "a\r\nb\r\n", "a\r\nb", {}},
        {"a CR LF CR LF", "a\r\n\r\n", "a\r\n", {}},
        {"CR LF alone", "\r\n", "", ""},
        {"a CR b: the CR becomes CR LF", "a\rb", "a\r\nb", "a\r\nb\r\n"},
        {"a LF b LF", "a\nb\n", "a\nb\n", {}},
        {"a LF b", "a\nb", "a\nb", {}},
        {"a CR LF b LF", "a\r\nb\n", "a\r\nb\n", "a\r\nb\n\r\n"},
        {"empty", "", "", {}},
        {"no final line end", "a\r\nb", "a\r\nb", "a\r\nb\r\n"},
        {"UTF-8 Japanese", japanese, QString::fromUtf8("日本語のテキスト\r\n二行目"), {}},
        {"Shift_JIS Japanese", shiftJis, QString::fromUtf8("日本語のテキスト\r\n二行目"), {}},
        {"Latin-1", "caf\xE9\r\nna\xEFve\r\n", QString::fromUtf8("café\r\nnaïve"), {}},
        {"a byte-order mark",
         "\xEF\xBB\xBF"
         "a\r\n",
         str(u"\uFEFFa"),
         {}},
        {"a line of 100 000 characters", longLine + "\r\n", longLine, {}},
        {"long lines ended by LF",
         longLine + "\n" + longLine + "\n",
         longLine + "\n" + longLine + "\n",
         {}},
        {"NUL and control bytes",
         raw("a\0b\x01\x1F\x7F\r\n\x0C"
             "c"),
         str(u"a\0b\x01\x1F\x7F\r\n\x0C"
             "c"sv),
         raw("a\0b\x01\x1F\x7F\r\n\x0C"
             "c\r\n")},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString in = at(QString("in%1.txt").arg(i));
        // The number goes up only here, so both names of a case share it. Saving under a second
        // name makes sure that the bytes compared come from this save and are not the input left
        // as it was.
        const QString out = at(QString("out%1.txt").arg(i++));
        put(in, c.file);
        openFile(in);
        EXPECT_EQ(text(), c.box);
        saveFile(out);
        EXPECT_EQ(bytesOf(out), c.saved.value_or(c.file));
    }

    // Keys typed into a long line save where they were typed.
    put(at("long.txt"), longLine + "\r\n");
    openFile(at("long.txt"));
    click(&n->Text1);
    // Ctrl+End goes to the end of the box's text, which does not include the file's final CR LF,
    // so the "!" is saved in front of that line end and not after it.
    key(Qt::Key_End, Qt::ControlModifier);
    type("!");
    key(Qt::Key_Home, Qt::ControlModifier);
    type("?");
    saveFile(at("long typed.txt"));
    EXPECT_EQ(bytesOf(at("long typed.txt")), "?" + longLine + "!\r\n");

    // A typed text with Enter saves as CR LF lines.
    click(&n->Command1);
    // New has emptied the box, but typing needs the focus back in it after the button was clicked.
    click(&n->Text1);
    type("typed");
    key(Qt::Key_Return);
    type("text");
    saveFile(at("typed.txt"));
    EXPECT_EQ(bytesOf(at("typed.txt")), "typed\r\ntext\r\n");
}

// Each file in the character set it was written in: shown as its
// characters, saved back byte for byte, and a character typed at its end
// saved in that set too; New then starts a text saved in UTF-8.
TEST_F(Files, EachCharacterSetOpensAsItsTextAndSavesBackInIt)
{
    const QByteArray crLf = "\r\n";
    // The character typed need not occur in the file; typedBytes is how the file's own character
    // set writes it. "です" is A4C7A4B9 after the EUC-JP file and 82C582B7 after the Shift_JIS one,
    // though both files show the same text.
    struct Case {
        const char* what;
        QByteArray file; // each ends with CR LF
        QString box;
        QString typed;
        QByteArray typedBytes;
    };
    // Code page 932 has more than one code for some characters, and the rows pin which one is
    // written. 纊 is expected as ED40 after a file that holds ED40, and as FA5C after one that
    // holds FA5C, so a converter with one fixed choice would fail one of them.
    const Case cases[] = {
        {"French in Latin-1",
         "Fran\xE7ois a mang\xE9 des cr\xEApes \xE0 la cr\xE8me br\xFBl\xE9"
         "e.\r\n",
         "François a mangé des crêpes à la crème brûlée.", "ç", "\xE7"},
        {"a Latin-1 name alone", "Fran\xE7ois\r\n", "François", "é", "\xE9"},
        {"German in Latin-1",
         "Gr\xFC\xDF"
         "e aus M\xFCnchen, die Stra\xDF"
         "e ist sch\xF6n und gr\xF6\xDF"
         "er.\r\n",
         "Grüße aus München, die Straße ist schön und größer.", "ß", "\xDF"},
        {"Windows-1252 quotes and the euro",
         "\x93Quoted\x94 \x96 caf\xE9 for \x80"
         "5, na\xEFve\r\n",
         "“Quoted” – café for €5, naïve", "€", "\x80"},
        {"Japanese in EUC-JP",
         QByteArray::fromHex("C6FCCBDCB8ECA4CEA5C6A5ADA5B9A5C80D0AC6F3B9D4CCDC0D0A"),
         "日本語のテキスト\r\n二行目", "です", QByteArray::fromHex("A4C7A4B9")},
        {"Japanese in Shift_JIS",
         QByteArray::fromHex("93FA967B8CEA82CC8365834C835883670D0A93F18D7396DA0D0A"),
         "日本語のテキスト\r\n二行目", "です", QByteArray::fromHex("82C582B7")},
        {"code page 932 row 13, duplicates in their NEC codes",
         QByteArray::fromHex("90948EAE82CD87408754879087918792879A82C582B70D0A"),
         "数式は①Ⅰ≒≡∫∵です", "≒", QByteArray::fromHex("8790")},
        {"code page 932 rows 89 to 92, the NEC-selected IBM codes",
         QByteArray::fromHex("906C96BC82CCED40ED41EEEFEEF98E9A0D0A"), "人名の纊褜ⅰ￢字", "纊",
         QByteArray::fromHex("ED40")},
        {"code page 932 IBM extensions", QByteArray::fromHex("906C96BC82CCFA5CFA5DFA400D0A"),
         "人名の纊褜ⅰ", "纊", QByteArray::fromHex("FA5C")},
        {"UTF-8", "Grüße, 日本語\r\n", "Grüße, 日本語", "語", "語"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFGrüße\r\n", str(u"\uFEFFGrüße"), "ü", "ü"},
        {"ASCII", "plain text\r\n", "plain text", "!", "!"},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString in = at(QString("in%1.txt").arg(i));
        const QString out = at(QString("out%1.txt").arg(i));
        const QString typed = at(QString("typed%1.txt").arg(i));
        // The last of the four names raises the number, so the files of one case belong together.
        const QString fresh = at(QString("new%1.txt").arg(i++));
        put(in, c.file);
        openFile(in);
        EXPECT_EQ(text(), c.box);
        // Saved once before any edit, so that a fault in reading or writing the set shows apart
        // from one in encoding the typed character.
        saveFile(out);
        EXPECT_EQ(bytesOf(out), c.file);
        click(&n->Text1);
        key(Qt::Key_End, Qt::ControlModifier);
        type(c.typed);
        saveFile(typed);
        // The typed character belongs before the final line end, so the CR LF is cut off and put
        // back: "Fran\xE7ois\r\n" with é typed becomes "Fran\xE7ois\xE9\r\n".
        EXPECT_EQ(bytesOf(typed), c.file.chopped(2) + c.typedBytes + crLf);
        // The same text pasted into a new one saves in UTF-8, whatever
        // this file was.
        click(&n->Command1);
        paste(c.box);
        saveFile(fresh);
        EXPECT_EQ(bytesOf(fresh), c.box.toUtf8() + crLf);
    }
}

// Undo takes back what was typed and pasted, and the file saves as it
// came, each line end as it was; redo brings the edits back.
TEST_F(Files, UndoAndRedoKeepEachLineEndAsItWas)
{
    struct Case {
        const char* what;
        QByteArray file;
    };
    // The last row ends in LF and then CR LF. Only that CR LF is kept out of the box, so the text
    // shown ends in LF, and saving has to put the CR LF back.
    const Case cases[] = {
        {"CR LF lines", "one\r\ntwo\r\nthree\r\n"},
        {"LF lines", "one\ntwo\nthree\n"},
        {"both kinds", "one\r\ntwo\nthree\r\nfour\n\r\n"},
    };
    const QString pasted = "pasted\nLF\nlines\n";
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString in = at(QString("undo%1.txt").arg(i++));
        put(in, c.file);
        openFile(in);
        // Taken from the box and not from the table: what a file shows as is tested above, and
        // here it only has to come back.
        const QString opened = text();
        // Nothing to undo in a text just opened.
        click(&n->Text1);
        // Opening has to start a new undo history. Otherwise this key would bring back the text of
        // the case before.
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text(), opened);

        key(Qt::Key_End, Qt::ControlModifier);
        // Three edits follow, each expected to be one undo step: the word typed at the end, the
        // Enter at the start, and the paste over everything. The three Ctrl+Z below take them back
        // in reverse.
        type("typed");
        key(Qt::Key_Home, Qt::ControlModifier);
        key(Qt::Key_Return);
        paste(pasted); // over everything
        EXPECT_EQ(text(), pasted);
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier);
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(text(), opened);
        saveFile(in + ".undone");
        EXPECT_EQ(bytesOf(in + ".undone"), c.file);

        // Redo from the box's context menu, then undo from it.
        for (const QString item : {"&Redo", "&Redo", "&Redo", "&Undo"}) {
            // Three redos bring all the edits back and the undo then removes the paste alone,
            // which leaves the Enter in front and "typed" at the end.
            click(&n->Text1, Qt::RightButton);
            ASSERT_TRUE(popupShown());
            // Only the words before the tab are matched, so the test does not depend on what the
            // caption says after it. The click then takes the whole caption as found.
            const QStringList items = popupCaptions().filter(QRegularExpression("^" + item + "\t"));
            ASSERT_EQ(items.size(), 1) << popupCaptions().join(" | ").toStdString();
            clickPopupItem(items[0]);
        }
        EXPECT_EQ(text(), "\r\n" + opened + "typed");
        // The undo from the menu left one step to redo, the paste.
        key(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(text(), pasted);
        saveFile(in + ".redone");
        // The pasted lines end in LF alone, so no CR LF is added at the end, even after a file
        // with CR LF lines.
        EXPECT_EQ(bytesOf(in + ".redone"), pasted.toUtf8());
    }
}

// Where a picture holds another one pixel for pixel, if anywhere.
std::optional<QPoint> placeOf(const QImage& part, const QImage& picture)
{
    // Tries every position, row by row, the last one that fits included: a part 40 wide in a
    // picture 100 wide is tried at x from 0 to 60. A part larger than the picture runs no round
    // and gives nothing. Images compare equal only in the same format, so the caller has to
    // convert first.
    for (int y = 0; y + part.height() <= picture.height(); ++y) {
        for (int x = 0; x + part.width() <= picture.width(); ++x) {
            if (picture.copy(x, y, part.width(), part.height()) == part)
                return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// Checks the shapes on the screen as well as the text: the word is drawn apart with the box's
// font, cut to its ink and searched for in the box's picture.
TEST_F(Files, TheJapaneseShowsAsItsCharacters)
{
    put(at("sjis.txt"), QByteArray::fromHex("93FA967B8CEA0D0A"));
    openFile(at("sjis.txt"));
    act([w = n] { w->Text1.setFontName("Noto Sans CJK JP"); });
    const QString japanese = QString::fromUtf8("日本語");
    EXPECT_EQ(text(), japanese);
    // The font has the characters itself, and the box shows them as the
    // font draws them: empty boxes or other characters are not them.
    const QFont font = gui([w = n] { return w->Text1.widget()->font(); });
    // A raw font stands for one font file without fallback. QPainter would take a missing
    // character from another font, in the box and in the drawing alike, and the pictures would
    // still agree.
    const QRawFont raw = QRawFont::fromFont(font);
    EXPECT_EQ(raw.familyName(), "Noto Sans CJK JP");
    for (const QChar c : japanese)
        EXPECT_TRUE(raw.supportsCharacter(c)) << QString(c).toStdString();
    QImage drawn(400, 100, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        // The painter has its own block so that it has finished with the image before the pixels
        // are read.
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(20, 60), japanese);
    }
    // Grows to the smallest rectangle around all pixels that are not white. Uniting with a
    // rectangle that is still empty gives the other one, so the first pixel needs no special case.
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != 0xFFFFFFFF)
                ink |= QRect(x, y, 1, 1);
    // copy() takes the whole image when given a null rectangle, so a drawing without ink must stop
    // the test here.
    ASSERT_FALSE(ink.isEmpty());
    // Cut to its ink, the word may stand anywhere in the box. The box's picture is brought to the
    // drawing's format, as a comparison across formats would never match.
    EXPECT_TRUE(placeOf(drawn.copy(ink), textArea().convertToFormat(QImage::Format_RGB32)))
        << "the box does not show the characters as the font draws them";
}

TEST_F(Files, TheDialogStartsAtTheLastNameAndACancelledOneKeepsIt)
{
    // The current folder belongs to the whole process, so it is kept here and set back at the end
    // for the tests that follow.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    put(at("a.txt"), "opened\r\n");

    // No name yet: the current folder, nothing proposed.
    click(&n->Command2);
    EXPECT_EQ(fileDialogFolder(), dir.path());
    EXPECT_EQ(fileDialogName(), "");
    // A bare name, which has to be taken from the folder that the dialog shows.
    answerFile("a.txt");
    EXPECT_EQ(text(), "opened");

    // Open, then Save offers the opened path.
    click(&n->Command3);
    EXPECT_EQ(fileDialogFolder(), dir.path());
    EXPECT_EQ(fileDialogName(), "a.txt");
    cancelFile();

    // Cancel kept it; Save elsewhere, then Open starts there.
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    click(&n->Command2);
    EXPECT_EQ(fileDialogName(), "a.txt");
    cancelFile();
    saveFile(at("other/b.txt"));
    click(&n->Command2);
    EXPECT_EQ(fileDialogFolder(), at("other"));
    EXPECT_EQ(fileDialogName(), "b.txt");
    cancelFile();
    // The control itself still holds the full path that was saved last, although the dialog after
    // it was cancelled.
    EXPECT_EQ(gui([w = n] { return w->CommonDialog1.FileName(); }), at("other/b.txt"));

    // A reopened window starts with no name and an empty box.
    click(&n->Command5);
    // open() also sets n to the form shown now, which the clicks below go through.
    open();
    EXPECT_EQ(text(), "");
    click(&n->Command3);
    EXPECT_EQ(fileDialogFolder(), dir.path());
    EXPECT_EQ(fileDialogName(), "");
    cancelFile();
    QDir::setCurrent(before);
}

// The files cover each pattern, both letter cases, an extension one letter longer than another,
// and a name without a dot.
TEST_F(Files, BothTypeListsInOrderAndWhatEachEntryShows)
{
    for (const char* name : {"a.txt", "B.TXT", "c.htm", "d.ed", "e.bms", "f.mnote", "g.mnot", "h"})
        put(at(name));
    put(at("a.txt"), "start\r\n");
    // The dialogs start in the folder of the last name, so opening one file brings both of them to
    // the test's folder.
    openFile(at("a.txt"));
    const QStringList all = {"a.txt", "B.TXT", "c.htm", "d.ed", "e.bms", "f.mnote", "g.mnot", "h"};
    struct Case {
        tk::CommandButton* button;
        QStringList entries;
        QList<QStringList> listed;
    };
    // What an entry lists does not always follow from its caption: "mnote(*.mnot)" shows f.mnote
    // and not g.mnot, and "bms(bm98)" shows e.bms. "txt" finds B.TXT as well, so letter case does
    // not count, and "all(*.*)" includes h, which has no dot.
    const Case cases[] = {
        {&n->Command2,
         {"txt(*.txt)", "htm(*.htm)", "all(*.*)"},
         {{"a.txt", "B.TXT"}, {"c.htm"}, all}},
        {&n->Command3,
         {"txt(*.txt)", "htm(*.htm)", "ed(*.ed)", "bms(bm98)", "as file(*.as)", "mnote(*.mnot)"},
         {{"a.txt", "B.TXT"}, {"c.htm"}, {"d.ed"}, {"e.bms"}, {}, {"f.mnote"}}},
    };
    for (const Case& c : cases) {
        click(c.button);
        ASSERT_TRUE(fileDialogShown());
        EXPECT_EQ(fileDialogFilters(), c.entries);
        EXPECT_EQ(fileDialogFilterIndex(), 0);
        EXPECT_EQ(fileDialogListed(), c.listed[0]);
        // Starts at 1, since entry 0 has been checked as the dialog opened, before any choice.
        for (int i = 1; i < c.entries.size(); ++i) {
            SCOPED_TRACE(c.entries[i].toStdString());
            chooseFileFilter(i);
            EXPECT_EQ(fileDialogListed(), c.listed[i]);
        }
        cancelFile();
    }
}

TEST_F(Files, ANameIsSavedAsTypedAndAnOverwriteAnsweredNoWritesNothing)
{
    paste("the text");
    click(&n->Command3);
    EXPECT_EQ(fileDialogFilterIndex(), 0); // "txt(*.txt)"
    answerFile(at("notes"));
    // No ".txt" was added, although that type was chosen: the folder holds "notes" and nothing
    // else.
    EXPECT_EQ(names(dir.path()), QStringList{"notes"});
    EXPECT_EQ(bytesOf(at("notes")), "the text\r\n");

    // Asked always, also after Print has left the flags at 0.
    click(&n->Command6);
    key(Qt::Key_Escape);
    paste("changed");
    click(&n->Command3);
    answerFile(at("notes"));
    ASSERT_TRUE(boxShown());
    EXPECT_TRUE(boxText().contains("notes")) << boxText().toStdString();
    answer(QMessageBox::No);
    // No leads back to the file dialog, which therefore still has to be cancelled.
    EXPECT_TRUE(fileDialogShown());
    cancelFile();
    EXPECT_EQ(bytesOf(at("notes")), "the text\r\n");

    click(&n->Command3);
    answerFile(at("notes"));
    answer(QMessageBox::Yes);
    EXPECT_EQ(bytesOf(at("notes")), "changed\r\n");
}

TEST_F(Files, WhatCannotBeOpenedLeavesTheTextAtOnce)
{
    // Opening a FIFO to read waits until someone writes to it, so an editor that simply opened it
    // would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    QFile sparse(at("sparse.txt"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // 3 GiB, computed in 64 bits because 3 << 30 does not fit an int. The file is sparse: it has
    // the size but hardly uses the disk.
    ASSERT_TRUE(sparse.resize(qint64(3) << 30));
    sparse.close();
    put(at("limit.txt"), "x");
    // One byte over the limit, the smallest size that has to be refused.
    ASSERT_TRUE(QFile(at("limit.txt")).resize(tk::maxTextFileBytes + 1));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    paste("kept");

    click(&n->Command2);
    cancelFile();
    EXPECT_EQ(text(), "kept");
    for (const QString& path :
         {at("missing.txt"), at("fifo"), QString("/dev/zero"), at("sparse.txt"), at("limit.txt")}) {
        SCOPED_TRACE(path.toStdString());
        // The helper checks that the dialog closes; after that neither a message nor a change in
        // the text may follow. /dev/zero has no end, so reading until the end would never return.
        openFile(path);
        EXPECT_FALSE(boxShown());
        EXPECT_EQ(text(), "kept");
    }
}

TEST_F(Files, AFailedSaveSaysWhyAndKeepsTheOldFileByteForByteAndTheText)
{
    const QByteArray old = "the old file\r\n";
    // 4000 lines of 58 characters make 232,000 bytes, which the first case relies on not fitting
    // on its disk.
    QString big;
    for (int i = 0; i < 4000; ++i)
        big += "a line of the new text, long enough to fill a small disk\r\n";
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> prepare;
        QString name;
        QString description;
        // Whether prepare mounted something on the folder, which then has to be unmounted after
        // the case.
        bool mounted = true;
    };
    const Case cases[] = {
        {"a full disk",
         [&](const QString& folder) {
             mountTmpfs(folder, 64);
             put(folder + "/old.txt", old);
         },
         "old.txt", "No space left on device"},
        {"a read-only disk",
         [&](const QString& folder) {
             mountTmpfs(folder, 1024);
             // The old file has to be there before the disk turns read-only.
             put(folder + "/old.txt", old);
             remountReadOnly(folder);
         },
         "old.txt", "Read-only file system"},
        {"a missing folder", [](const QString&) {}, "gone/new.txt", "No such file or directory",
         false},
    };
    paste(big);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = at(c.what);
        ASSERT_TRUE(QDir().mkdir(folder));
        c.prepare(folder);
        // Listed before the save, so that a partly written or temporary file left behind shows as
        // a difference afterwards.
        const QStringList before = names(folder);
        // Not saveFile(), which would take the expected error box for a failure.
        click(&n->Command3);
        answerFile(folder + "/" + c.name);
        if (c.name == "old.txt")
            answer(QMessageBox::Yes); // replace it
        EXPECT_FALSE(fileDialogShown());
        ASSERT_TRUE(boxShown());
        EXPECT_EQ(boxTitle(), "書込み中のエラー");
        EXPECT_EQ(boxText(), c.description);
        EXPECT_TRUE(boxHasWarningIcon());
        EXPECT_EQ(boxButtons(), QList{QMessageBox::Ok});
        answer(QMessageBox::Ok);
        EXPECT_FALSE(boxShown());
        EXPECT_TRUE(onScreen(n));
        if (c.name == "old.txt") {
            EXPECT_EQ(bytesOf(folder + "/old.txt"), old);
        }
        EXPECT_EQ(names(folder), before);
        // A folder with something mounted on it cannot be removed, and the temporary folder is to
        // go at the end.
        if (c.mounted)
            unmount(folder);
    }
    // Checked after all the failures, as the same text serves every case.
    EXPECT_EQ(text(), big);
}

// As a plain user, who may write the file but not make one beside it: the
// save is refused, never written in place.
TEST_F(Files, AFolderThatRefusesNewFilesRefusesTheSaveWithTheBox)
{
    // The test runs twice. The ordinary run prepares the folder below and starts the test again as
    // another user; that run comes through this branch, finds the folder in its environment and
    // returns before the preparation.
    if (runningAsNobody()) {
        const QString folder = qEnvironmentVariable("CLOSED_FOLDER");
        paste("the new text");
        for (const QString name : {"old.txt", "new.txt"}) {
            SCOPED_TRACE(name.toStdString());
            click(&n->Command3);
            answerFile(folder + "/" + name);
            if (name == "old.txt")
                answer(QMessageBox::Yes); // replace it
            ASSERT_TRUE(boxShown());
            EXPECT_EQ(boxTitle(), "書込み中のエラー");
            EXPECT_EQ(boxText(), "Permission denied");
            EXPECT_TRUE(boxHasWarningIcon());
            answer(QMessageBox::Ok);
            EXPECT_FALSE(boxShown());
            EXPECT_EQ(text(), "the new text");
        }
        return;
    }
    // Open to everyone: the folder's own place, the file's mode.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = at("closed");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray old = "the old file\r\nof two lines\r\n";
    put(folder + "/old.txt", old);
    // Anyone may write the file, but the folder's 0555 lets a plain user create nothing in it.
    // Writing in place would therefore succeed, and the refusal shows that the editor does not
    // fall back on it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/old.txt").constData(), 0666), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    rerunAsNobody({"CLOSED_FOLDER=" + folder});
    // The run as the other user checked the messages; what is on the disk is checked here, after
    // it has ended.
    EXPECT_EQ(bytesOf(folder + "/old.txt"), old);
    EXPECT_EQ(names(folder), QStringList{"old.txt"});
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// Saving and opening must undo each other even where the text looks like something else.
// "日本語だけ\r\n" ends in a line end of its own, so the file gets a second CR LF and opening takes
// only that one off.
TEST_F(Files, AnyPastedTextSavesAndReopensAsItself)
{
    // The first text is a view with its length, so the NUL inside does not cut it short.
    const QString texts[] = {
        str(u"lone\nLF and\r\nCR LF, \u2029 \uFDD0 \uFFFD \uFEFF, \0 NUL, \U0001F600, ｶﾅ"sv),
        str(u"only\nLF\nlines\n"),
        QString::fromUtf8("日本語だけ\r\n"),
        QString::fromUtf8("Latin-1 only: é, ß, ÿ\r\n"),
        QString::fromUtf8("mixed ÿ and 日本"),
        "\r\n\r\n\n",
    };
    int i = 0;
    for (const QString& pasted : texts) {
        SCOPED_TRACE(i);
        paste(pasted);
        EXPECT_EQ(text(), pasted);
        const QString path = at(QString("pasted%1").arg(i++));
        saveFile(path);
        // Emptied in between, because a file that fails to open leaves the box as it was, and the
        // old text would then pass for the reopened one.
        click(&n->Command1);
        openFile(path);
        EXPECT_EQ(text(), pasted);
    }
}

} // namespace
