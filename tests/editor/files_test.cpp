#include "editor.h"
#include "tests/driver/filedialog.h"
#include "tests/driver/mounts.h"
#include "tests/platform/files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace driver;
using namespace editor;
using namespace std::string_view_literals;

namespace {

// Bytes as written, NULs included.
template <size_t N> QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

// A text as written, a leading byte-order mark and NULs included.
QString str(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size()));
}

class Files : public EditorTest {
public:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        open();
    }
    QString at(const QString& name) const { return dir.filePath(name); }
    // Open, answered with a name or a path.
    void openFile(const QString& path)
    {
        click(&n->Command2);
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
        if (boxShown())
            answer(QMessageBox::Yes);
        EXPECT_FALSE(fileDialogShown());
        EXPECT_FALSE(boxShown());
    }
    QStringList names(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
};

TEST_F(Files, BytesOpenAsTheBoxsTextAndSaveBackAsDecided)
{
    const QByteArray japanese = QString::fromUtf8("日本語のテキスト\r\n二行目\r\n").toUtf8();
    // The same text in code page 932.
    const QByteArray shiftJis =
        QByteArray::fromHex("93FA967B8CEA82CC8365834C835883670D0A93F18D7396DA0D0A");
    struct Case {
        const char* what;
        QByteArray file;
        QString box;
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
        const QString out = at(QString("out%1.txt").arg(i++));
        put(in, c.file);
        openFile(in);
        EXPECT_EQ(text(), c.box);
        saveFile(out);
        EXPECT_EQ(bytesOf(out), c.saved.value_or(c.file));
    }

    // A typed text with Enter saves as CR LF lines.
    click(&n->Command1);
    click(&n->Text1);
    type("typed");
    key(Qt::Key_Return);
    type("text");
    saveFile(at("typed.txt"));
    EXPECT_EQ(bytesOf(at("typed.txt")), "typed\r\ntext\r\n");
}

TEST_F(Files, TheJapaneseShowsAsItsCharacters)
{
    put(at("sjis.txt"), QByteArray::fromHex("93FA967B8CEA0D0A"));
    openFile(at("sjis.txt"));
    act([w = n] { w->Text1.setFontName("Noto Sans CJK JP"); });
    int ink = 0;
    const QImage shot = textArea();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            ink += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(ink, 40);
    EXPECT_EQ(text(), QString::fromUtf8("日本語"));
}

TEST_F(Files, TheDialogStartsAtTheLastNameAndACancelledOneKeepsIt)
{
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    put(at("a.txt"), "opened\r\n");

    // No name yet: the current folder, nothing proposed.
    click(&n->Command2);
    EXPECT_EQ(fileDialogFolder(), dir.path());
    EXPECT_EQ(fileDialogName(), "");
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
    EXPECT_EQ(gui([w = n] { return w->CommonDialog1.FileName(); }), at("other/b.txt"));

    // A reopened window starts with no name and an empty box.
    click(&n->Command5);
    open();
    EXPECT_EQ(text(), "");
    click(&n->Command3);
    EXPECT_EQ(fileDialogFolder(), dir.path());
    EXPECT_EQ(fileDialogName(), "");
    cancelFile();
    QDir::setCurrent(before);
}

TEST_F(Files, BothTypeListsInOrderAndWhatEachEntryShows)
{
    for (const char* name : {"a.txt", "B.TXT", "c.htm", "d.ed", "e.bms", "f.mnote", "g.mnot", "h"})
        put(at(name));
    put(at("a.txt"), "start\r\n");
    openFile(at("a.txt"));
    const QStringList all = {"a.txt", "B.TXT", "c.htm", "d.ed", "e.bms", "f.mnote", "g.mnot", "h"};
    struct Case {
        tk::CommandButton* button;
        QStringList entries;
        QList<QStringList> listed;
    };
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
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    QFile sparse(at("sparse.txt"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(3) << 30));
    sparse.close();
    put(at("limit.txt"), "x");
    ASSERT_TRUE(QFile(at("limit.txt")).resize(tk::maxTextFileBytes + 1));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    paste("kept");

    click(&n->Command2);
    cancelFile();
    EXPECT_EQ(text(), "kept");
    for (const QString& path :
         {at("missing.txt"), at("fifo"), QString("/dev/zero"), at("sparse.txt"), at("limit.txt")}) {
        SCOPED_TRACE(path.toStdString());
        openFile(path);
        EXPECT_FALSE(boxShown());
        EXPECT_EQ(text(), "kept");
    }
}

TEST_F(Files, AFailedSaveLeavesTheOldFileByteForByteSilently)
{
    const QByteArray old = "the old file\r\n";
    QString big;
    for (int i = 0; i < 4000; ++i)
        big += "a line of the new text, long enough to fill a small disk\r\n";
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> prepare;
        QString name;
        bool mounted = true;
    };
    const Case cases[] = {
        {"a full disk",
         [&](const QString& folder) {
             mountTmpfs(folder, 64);
             put(folder + "/old.txt", old);
         },
         "old.txt"},
        {"a read-only disk",
         [&](const QString& folder) {
             mountTmpfs(folder, 1024);
             put(folder + "/old.txt", old);
             remountReadOnly(folder);
         },
         "old.txt"},
        {"a missing folder", [](const QString&) {}, "gone/new.txt", false},
    };
    paste(big);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = at(c.what);
        ASSERT_TRUE(QDir().mkdir(folder));
        c.prepare(folder);
        const QStringList before = names(folder);
        saveFile(folder + "/" + c.name);
        EXPECT_FALSE(boxShown());
        EXPECT_TRUE(onScreen(n));
        if (c.name == "old.txt") {
            EXPECT_EQ(bytesOf(folder + "/old.txt"), old);
        }
        EXPECT_EQ(names(folder), before);
        if (c.mounted)
            unmount(folder);
    }
    EXPECT_EQ(text(), big);
}

TEST_F(Files, AWritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace)
{
    const QString folder = at("closed");
    ASSERT_TRUE(QDir().mkdir(folder));
    put(folder + "/old.txt", "old\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    paste("new");
    {
        ModesBind modes;
        saveFile(folder + "/old.txt");
        saveFile(folder + "/new.txt");
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(bytesOf(folder + "/old.txt"), "new\r\n");
    EXPECT_EQ(names(folder), QStringList{"old.txt"});
}

TEST_F(Files, AnyPastedTextSavesAndReopensAsItself)
{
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
        click(&n->Command1);
        openFile(path);
        EXPECT_EQ(text(), pasted);
    }
}

} // namespace
