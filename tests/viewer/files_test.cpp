/*
 * Takes the viewer through its open and save dialogs with real files and checks both what the
 * window shows and what ends up on disk. A test opens the viewer empty or with a picture, brings
 * up a dialog by its key, answers it, and then looks at the title, the picture, the message box or
 * the written bytes. A dialog must be up before it is answered, and a message box is answered
 * before the test goes on. The picture helpers put their files in the fixture's folder, which the
 * dialogs then work in.
 */
#include "tests/driver/drops.h"
#include "tests/driver/filedialog.h"
#include "tests/driver/mounts.h"
#include "tests/driver/picturefiles.h"
#include "tests/platform/files.h"
#include "viewer.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

using namespace driver;
using namespace viewer;

namespace {

// The viewer's refusal. The box shows it on a second line, below the full path of the file.
const QString cannotOpen = QStringLiteral("このﾌｧｲﾙは開けません");
// First in the open dialog's list and so the one in force; the save dialog offers this entry
// alone.
const QString bmpEntry = QStringLiteral("BMP形式 (*.BMP;*.RLE)");
// Entry 1 of the open dialog. Tests pick it with chooseFileFilter(1) before they answer with a
// name the bitmap entry would not list.
const QString everyFile = QStringLiteral("全てのファイル形式");

// Adds the steps the tests share. An ASSERT that fails inside one of these helpers ends the helper
// only, and the test that called it carries on.
class Files : public ViewerTest {
public:
    // Opens the viewer showing a picture, as from the command line.
    void openShowing(const QString& path)
    {
        // Has to come before open(), which is when the viewer takes up the command line.
        gui([path] { tk::setCommandLine(path); });
        open();
        ASSERT_TRUE(saveEnabled());
    }
    void openDialog()
    {
        keyTo(v, Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(fileDialogShown());
    }
    void saveDialog()
    {
        keyTo(v, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(fileDialogShown());
    }
    QImage shownPicture() const
    {
        // Fetches the picture the control holds, as opposed to grab(), which shows what is painted
        // on the screen.
        return gui([w = v] { return w->picScrollData.Picture(); });
    }
    QString folder(const QString& name) const
    {
        // Creates the folder if needed; mkpath also succeeds when it is there already.
        const QString path = files.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        // The file closes as it leaves the scope, so the bytes are on disk when this returns.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }
};

// The same pixels, whatever the formats and the colour spaces that the
// files name.
bool samePixels(const QImage& a, const QImage& b)
{
    // Brings an image to 32 bits without alpha and takes its colour space away, so that an 8-bit
    // bitmap and a PNG with the same colours come out equal.
    auto plain = [](const QImage& image) {
        QImage copy = image.convertToFormat(QImage::Format_RGB32);
        copy.setColorSpace(QColorSpace());
        return copy;
    };
    return a.size() == b.size() && plain(a) == plain(b);
}

TEST_F(Files, CancellingTheOpenDialogChangesNothing)
{
    openShowing(picture("first.bmp", QSize(30, 20)));
    openDialog();
    EXPECT_EQ(fileDialogFilters(), QStringList({bmpEntry, everyFile}));
    EXPECT_EQ(fileDialogFilterIndex(), 0);
    // The window takes no drops under the dialog.
    EXPECT_FALSE(dropFiles(base(), {picture("second.bmp", QSize(40, 20))}));
    cancelFile();
    EXPECT_FALSE(fileDialogShown());
    // A drop is loaded only by the next move of the pointer, so without this move an accepted drop
    // would go unnoticed.
    move(base(), QPoint(250, 170), Qt::NoButton);
    EXPECT_EQ(title(), "zivevidav - first");
    EXPECT_TRUE(saveEnabled());
    EXPECT_TRUE(closeEnabled());
    EXPECT_EQ(pictureSize(), QSize(30, 20));
}

TEST_F(Files, TheOpenDialogListsBitmapsInAnyCaseThenEveryFile)
{
    // The content is no picture at all, since the listing goes by names only.
    for (const char* name : {"A.BMP", "c.rle", "d.png", "e.Bmp", "notes.txt", "noext"})
        write(files.filePath(name), "x");
    folder("sub");
    // With no picture shown the dialog starts in the current folder, so this has to be set before
    // it opens.
    QDir::setCurrent(files.path());
    open();
    openDialog();
    EXPECT_EQ(fileDialogFolder(), files.path());
    // A.BMP and e.Bmp pass whatever their case and d.png does not; folders are listed under either
    // entry.
    EXPECT_EQ(fileDialogListed(), QStringList({"A.BMP", "c.rle", "e.Bmp", "sub"}));
    chooseFileFilter(1);
    EXPECT_EQ(fileDialogListed(),
              QStringList({"A.BMP", "c.rle", "d.png", "e.Bmp", "noext", "notes.txt", "sub"}));
    cancelFile();
}

TEST_F(Files, AFileThatCannotBeShownGivesTheBoxAndKeepsThePicture)
{
    openShowing(picture("first.bmp", QSize(30, 20)));
    const QString text = files.filePath("readme.txt");
    write(text, "plain text, no picture\n");
    openDialog();
    chooseFileFilter(1);
    answerFile(text);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), text + "\n" + cannotOpen);
    EXPECT_EQ(boxTitle(), "zivevidav");
    EXPECT_TRUE(boxHasWarningIcon());
    EXPECT_EQ(boxButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    answer(QMessageBox::Ok);
    // After the refusal the dialog does not come back, unlike when the dialog itself objects to a
    // name.
    EXPECT_FALSE(fileDialogShown());
    EXPECT_EQ(title(), "zivevidav - first");
    EXPECT_EQ(read(&View::mstrFile), "first.bmp");
    EXPECT_TRUE(saveEnabled());

    // A picture too large is refused the same way.
    const QString vast = pilPicture("vast.bmp", QSize(16001, 2));
    openDialog();
    // The name ends in .bmp, so the first entry lists it and no change of filter is needed.
    answerFile(vast);
    EXPECT_EQ(boxText(), vast + "\n" + cannotOpen);
    answer(QMessageBox::Ok);
    EXPECT_EQ(title(), "zivevidav - first");
}

TEST_F(Files, EachFormatShowsItsExactPixelsAndAFileCutShortGivesTheBox)
{
    const QString made = folder("made");
    // Each entry brings a file name, the bytes of the file and the pixels it should decode to.
    const QList<PictureFile> kinds = formatKinds(made);
    open();
    // The colour behind the picture, needed to work out what clear pixels look like on the screen.
    const QRgb background = gui([] { return tk::toQColor(tk::AppWorkspace).rgb(); });
    for (const PictureFile& kind : kinds) {
        SCOPED_TRACE(kind.name.toStdString());
        const QString whole = written(files.path(), kind.name, kind.bytes);
        openDialog();
        chooseFileFilter(1);
        answerFile(whole);
        EXPECT_FALSE(boxShown());
        // completeBaseName drops just the last suffix, as the window title does. The local name
        // hides the fixture's title(), hence the qualified calls below.
        const QString title = "zivevidav - " + QFileInfo(kind.name).completeBaseName();
        EXPECT_EQ(viewer::ViewerTest::title(), title);
        EXPECT_EQ(pixelDifference(shownPicture(), kind.pixels), "");
        // On the screen too, over the area's colour where it is clear.
        QImage seen(kind.pixels.size(), QImage::Format_RGB32);
        seen.fill(background);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before seen is compared.
        QPainter(&seen).drawImage(0, 0, kind.pixels);
        EXPECT_EQ(pixelDifference(grab(base()).copy(seen.rect()), seen), "");
        // The key changes when another image takes the place of this one, even one with equal
        // pixels. Comparing it later proves that the failed opening left the picture untouched.
        const qint64 shownKey = shownPicture().cacheKey();

        // The first half of the same bytes: the header may still look right, but the picture data
        // is incomplete.
        const QString cut =
            written(files.path(), "cut " + kind.name, kind.bytes.left(kind.bytes.size() / 2));
        openDialog();
        chooseFileFilter(1);
        answerFile(cut);
        ASSERT_TRUE(boxShown());
        EXPECT_EQ(boxText(), cut + "\n" + cannotOpen);
        answer(QMessageBox::Ok);
        EXPECT_EQ(viewer::ViewerTest::title(), title);
        EXPECT_EQ(shownPicture().cacheKey(), shownKey);
    }
}

TEST_F(Files, TheOpenDialogWantsAFileThatExists)
{
    open();
    openDialog();
    answerFile(files.filePath("missing.bmp"));
    // The dialog says so itself and stays.
    ASSERT_TRUE(boxShown());
    // This box must be the dialog's own, so its text has to differ from the viewer's refusal.
    EXPECT_NE(boxText(), files.filePath("missing.bmp") + "\n" + cannotOpen);
    answer(QMessageBox::Ok);
    EXPECT_TRUE(fileDialogShown());
    cancelFile();
    EXPECT_EQ(title(), "Viewer");
}

TEST_F(Files, RunLengthBitmapsOpen)
{
    // ImageMagick's run-length 8-bit bitmap, also under the .rle name.
    const QString rle8 = files.filePath("eight.bmp");
    convert({"-size", "20x10", "xc:red", "-fill", "blue", "-draw", "rectangle 0,0 9,4", "-type",
             "Palette", "-compress", "RLE", "BMP3:" + rle8});
    // Bytes 30 to 33 of a bitmap hold the compression, where 1 means run-length 8. If the
    // converter wrote it uncompressed, the test would prove nothing.
    ASSERT_EQ(bytesOf(rle8).mid(30, 4), QByteArray("\x01\0\0\0", 4)) << "not run-length 8";
    const QString rleName = files.filePath("eight.rle");
    ASSERT_TRUE(QFile::copy(rle8, rleName));
    // A run-length 4-bit bitmap of 4 x 2 pixels, written here byte by byte:
    // the lower row red, green, red, green; the upper one blue.
    QByteArray rle4("BM", 2);
    // Bitmap numbers are stored low byte first: 126 becomes 7E 00 00 00.
    auto put32 = [&rle4](quint32 value) {
        for (int i = 0; i < 4; ++i)
            rle4 += char(value >> (8 * i));
    };
    auto put16 = [&rle4](quint16 value) {
        rle4 += char(value & 0xff);
        rle4 += char(value >> 8);
    };
    // 04 12 is four pixels taking colours 1 and 2 in turn, 00 00 ends the row, 04 33 is four
    // pixels of colour 3 and 00 01 ends the bitmap. Rows go from the bottom up, so the first is
    // the lower one. The length is given because the data contains zero bytes.
    const QByteArray pixels("\x04\x12\x00\x00\x04\x33\x00\x01", 8);
    // The file size: 14 bytes of file header, 40 of info header, 16 palette entries of 4 bytes and
    // 8 bytes of pixels, 126 in all.
    put32(14 + 40 + 64 + pixels.size());
    put32(0);
    // Where the pixels begin, 118, right after the palette. This must agree with the order in
    // which the parts are appended.
    put32(14 + 40 + 64);
    // The info header starts here with its own size; then come width, height, planes and bits per
    // pixel.
    put32(40);
    put32(4);
    put32(2);
    put16(1);
    put16(4);
    put32(2); // run-length 4
    put32(pixels.size());
    put32(2835);
    put32(2835);
    put32(16);
    put32(0);
    const QRgb palette[4] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    // Cutting off the alpha leaves the fourth byte 0, and low byte first puts blue in front: red,
    // 0xFF0000, is stored as 00 00 FF 00. All 16 entries are written because the pixel offset
    // counts on 64 bytes.
    for (int i = 0; i < 16; ++i)
        put32(i < 4 ? palette[i] & 0xffffff : 0);
    rle4 += pixels;
    const QString four = files.filePath("four.rle");
    write(four, rle4);

    QImage expected8(20, 10, QImage::Format_RGB32);
    // The rectangle drawn from 0,0 to 9,4 includes both corners, so the blue part is 10 wide and 5
    // high on red.
    expected8.fill(Qt::red);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            expected8.setPixel(x, y, qRgb(0, 0, 255));
    QImage expected4(4, 2, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x) {
        expected4.setPixel(x, 0, qRgb(0, 0, 255));
        expected4.setPixel(x, 1, x % 2 ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
    }
    struct Case {
        QString path;
        QString title;
        QImage expected;
    };
    open();
    for (const Case& c :
         {Case{rle8, "zivevidav - eight", expected8}, Case{rleName, "zivevidav - eight", expected8},
          Case{four, "zivevidav - four", expected4}}) {
        SCOPED_TRACE(c.path.toStdString());
        openDialog();
        answerFile(c.path);
        EXPECT_FALSE(boxShown());
        EXPECT_EQ(title(), c.title);
        EXPECT_TRUE(samePixels(shownPicture(), c.expected));
        // The picture stands at the top left of the area, so a cut of its size holds nothing else.
        EXPECT_TRUE(
            samePixels(grab(base()).copy(QRect(QPoint(0, 0), c.expected.size())), c.expected));
    }
}

TEST_F(Files, SaveStartsBesideTheShownFileAndWritesABitmapUnderTheTypedName)
{
    const QString shown = picture("a.bmp", QSize(30, 20), QColor(10, 200, 30));
    openShowing(shown);
    saveDialog();
    EXPECT_EQ(fileDialogFilters(), QStringList({bmpEntry}));
    EXPECT_EQ(fileDialogFolder(), files.path());
    EXPECT_EQ(fileDialogName(), "a.bmp");
    // A bare name goes into the dialog's folder, and no suffix is added to it.
    answerFile("b");
    EXPECT_FALSE(fileDialogShown());
    EXPECT_FALSE(boxShown());
    const QString saved = files.filePath("b");
    ASSERT_TRUE(QFileInfo(saved).isFile());
    EXPECT_FALSE(QFileInfo::exists(saved + ".bmp"));
    EXPECT_TRUE(bytesOf(saved).startsWith("BM"));
    // The format is named because the file has no suffix to tell it.
    EXPECT_TRUE(samePixels(QImage(saved, "BMP"), QImage(shown)));
    // Nothing shown changes.
    EXPECT_EQ(title(), "zivevidav - a");
    EXPECT_EQ(read(&View::mstrFile), "a.bmp");
    EXPECT_EQ(read(&View::mstrPath), files.path());
}

TEST_F(Files, SaveWritesWhatTheNameSaysUnlessThePictureCameFromABitmap)
{
    const QString jpeg = convertPicture(quarters(), files.filePath("photo.jpg"),
                                        {"-quality", "95", "JPG:" + files.filePath("photo.jpg")});
    const QString png =
        convertPicture(quarters(), files.filePath("drawing.png"), {files.filePath("drawing.png")});
    const QString bmp = picture("scan.bmp", QSize(40, 30));
    // The file on show, the name typed in the save dialog and the format that should be written.
    struct Case {
        QString shown;
        const char* name;
        const char* format; // as ImageMagick's identify reads it
    };
    // The suffixes jpg, jpeg and png decide the format in any case, and other names give a bitmap.
    // A picture that came from a bitmap is written as one even under b.png. The typed names all
    // differ, since an existing file would bring up the question about overwriting.
    const Case cases[] = {
        {jpeg, "x.jpg", "JPEG"},  {jpeg, "x.png", "PNG"},  {jpeg, "x", "BMP3"},
        {jpeg, "X.JPEG", "JPEG"}, {jpeg, "y.Png", "PNG"},  {jpeg, "x.gif", "BMP3"},
        {jpeg, "x.bmp", "BMP3"},  {png, "z.jpeg", "JPEG"}, {png, "z.tif", "BMP3"},
        {bmp, "b.png", "BMP3"},   {bmp, "b.jpg", "BMP3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openShowing(c.shown);
        saveDialog();
        answerFile(c.name);
        EXPECT_FALSE(boxShown());
        const QString saved = files.filePath(c.name);
        EXPECT_EQ(run("identify", {"-format", "%m %w %h", saved}), QByteArray(c.format) + " 40 30");
        // Read by its content: a bitmap may have any name.
        QImageReader reader(saved);
        reader.setDecideFormatFromContent(true);
        const QImage written = reader.read();
        const QImage shown = shownPicture();
        // Bitmap and PNG keep every pixel, so the match must be exact.
        if (QByteArray(c.format) != "JPEG") {
            EXPECT_TRUE(samePixels(written, shown));
        } else {
            // JPEG loses a little; the middle of each quarter keeps its colour.
            for (const QPoint middle :
                 {QPoint(10, 7), QPoint(30, 7), QPoint(10, 22), QPoint(30, 22)}) {
                // Each quarter is 20 × 15 pixels, so these points lie far from the borders, where
                // JPEG blurs colours together. The three channel differences may add up to 24.
                const QColor a = written.pixelColor(middle);
                const QColor b = shown.pixelColor(middle);
                EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue()),
                          24)
                    << middle.x() << "," << middle.y();
            }
        }
        // Ends the forms so that the next case starts the viewer anew with its own command line.
        act([] { tk::Form::End(); });
    }
}

TEST_F(Files, SaveAsksBeforeOverwritingAndRefusesAMissingFolder)
{
    const QString shown = picture("a.bmp", QSize(30, 20));
    const QString old = files.filePath("old.bmp");
    // Plain text, so an overwrite that happened too early can't be mistaken for the old content.
    write(old, "the old file");
    openShowing(shown);

    saveDialog();
    answerFile("old.bmp");
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxButtons().size(), 2);
    answer(QMessageBox::No);
    // Answering No returns to the dialog, where another name could be given.
    EXPECT_TRUE(fileDialogShown());
    cancelFile();
    EXPECT_EQ(bytesOf(old), "the old file");

    saveDialog();
    answerFile(files.filePath("gone/x.bmp"));
    ASSERT_TRUE(boxShown());
    answer(QMessageBox::Ok);
    EXPECT_TRUE(fileDialogShown());
    cancelFile();
    // The refused save must not have created the folder either.
    EXPECT_FALSE(QFileInfo::exists(files.filePath("gone")));

    saveDialog();
    answerFile("old.bmp");
    answer(QMessageBox::Yes);
    EXPECT_FALSE(fileDialogShown());
    EXPECT_TRUE(samePixels(QImage(old, "BMP"), QImage(shown)));
}

TEST_F(Files, AFullOrReadOnlyDiskGivesTheMessageAndKeepsTheOldFile)
{
    openShowing(pilPicture("big.bmp", QSize(200, 200)));
    struct Case {
        const char* what;
        bool readOnly;
        QString message;
    };
    for (const Case& c : {Case{"full", false, "No space left on device"},
                          Case{"readonly", true, "Read-only file system"}}) {
        SCOPED_TRACE(c.what);
        const QString disk = folder(c.what);
        mountTmpfs(disk, 64);
        const QString old = disk + "/old.bmp";
        // The old file has to be written while the disk still accepts it, before the remount
        // below.
        write(old, QByteArray(20000, 'o'));
        if (c.readOnly)
            remountReadOnly(disk);
        saveDialog();
        answerFile(old);
        // This agrees to the overwriting; the box checked next is the one about the failed write.
        answer(QMessageBox::Yes);
        ASSERT_TRUE(boxShown());
        EXPECT_EQ(boxText(), c.message);
        EXPECT_EQ(boxTitle(), "zivevidav");
        EXPECT_TRUE(boxHasWarningIcon());
        answer(QMessageBox::Ok);
        // A failed save must leave the old bytes whole, neither emptied nor partly replaced.
        EXPECT_EQ(bytesOf(old), QByteArray(20000, 'o'));
        // Hidden files are listed too, so that a leftover temporary file would be found.
        EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bmp"});
        EXPECT_EQ(title(), "zivevidav - big");
        unmount(disk);
    }
}

TEST_F(Files, SaveAndCloseAreDeadWithoutAPicture)
{
    open();
    keyTo(v, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(fileDialogShown());
    keyTo(v, Qt::Key_W, Qt::ControlModifier);
    // A close that had run would have left "zivevidav" here, as the end of this test shows, so the
    // key did nothing.
    EXPECT_EQ(title(), "Viewer");
    EXPECT_FALSE(saveEnabled());
    EXPECT_FALSE(closeEnabled());
    // Closed again after a picture, they are dead again.
    openDialog();
    answerFile(picture("a.bmp", QSize(10, 10)));
    EXPECT_TRUE(saveEnabled());
    clickMenu(v, {fileMenu, "close(&C)"});
    EXPECT_EQ(title(), "zivevidav");
    keyTo(v, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(fileDialogShown());
    EXPECT_FALSE(boxShown());
}

TEST_F(Files, LongPathsOpenAndSave)
{
    // Far over 255 bytes, in Japanese too.
    QString deep = files.path();
    // Each folder name is 60 characters of 3 bytes, 180 in all, which stays below the usual limit
    // of 255 for one name. With the slashes the four make 724 bytes.
    for (int i = 0; i < 4; ++i)
        deep += u'/' + QString(60, QChar(u'写'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString path = deep + "/長い名前.bmp";
    ASSERT_GT(path.toUtf8().size(), 700);
    // The picture is made under a short name first and then moved to the long path.
    ASSERT_TRUE(QFile::rename(picture("long.bmp", QSize(12, 8)), path));
    open();
    openDialog();
    answerFile(path);
    EXPECT_EQ(title(), "zivevidav - 長い名前");
    saveDialog();
    EXPECT_EQ(fileDialogFolder(), deep);
    answerFile(deep + "/コピー.bmp");
    EXPECT_FALSE(boxShown());
    EXPECT_TRUE(samePixels(QImage(deep + "/コピー.bmp", "BMP"), QImage(path)));
}

TEST_F(Files, APictureAtTheRootSavesFromTheRootAndABareNameFromTheCurrentFolder)
{
    openShowing(picture("a.bmp", QSize(10, 10)));
    // Sets the name directly, so no file has to exist at the root. The folder part must come out
    // as "/" and not as an empty string.
    act([w = v] { w->CaptionName("/a.bmp"); });
    saveDialog();
    EXPECT_EQ(fileDialogFolder(), "/");
    EXPECT_EQ(fileDialogName(), "a.bmp");
    cancelFile();

    QDir::setCurrent(folder("here"));
    // A name without a folder leaves the dialog to start in the current one.
    act([w = v] { w->CaptionName("b.bmp"); });
    saveDialog();
    EXPECT_EQ(fileDialogFolder(), files.filePath("here"));
    EXPECT_EQ(fileDialogName(), "b.bmp");
    cancelFile();
}

TEST_F(Files, ASettingsFolderOnAReadOnlyDiskStillLetsTheWindowClose)
{
    const QString kantel = config.filePath("Kantel");
    ASSERT_TRUE(QDir().mkpath(kantel));
    // The order matters: mount, write the settings, then make the disk read-only. Settings written
    // before the mount would be hidden by it.
    mountTmpfs(kantel, 64);
    writeSettings("[Pos]\nLeft=30\nTop=40\n");
    remountReadOnly(kantel);
    open();
    // The place comes from the settings file, which shows that reading still works.
    EXPECT_EQ(outerPlace(), QPoint(30, 40));
    quit();
    // The attempt to store the place on closing fails here, and the file keeps its old text.
    EXPECT_EQ(settingsText(), "[Pos]\nLeft=30\nTop=40\n");
    // The desk would be in front again: nothing is left waiting.
    EXPECT_EQ(loaded("view"), nullptr);
    unmount(kantel);
}

} // namespace
