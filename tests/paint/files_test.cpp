/*
 * Tests New, Open, Save, Save As and Exit of the paint form through its file menu, using real
 * files in a temporary folder. A test prepares a file, picks a menu item, answers the question
 * box, file dialog or size dialog in the order they come, and compares the form's state with a
 * snapshot. The modified flag steers this path: while it is up, New, Open and Exit ask first, so a
 * test must know whether a question is due before it expects a dialog. Saved pictures are read
 * back from the disk, so what was written is checked apart from what the form shows.
 */
#include "paint.h"
#include "shell/desk.h"
#include "tests/driver/filedialog.h"
#include "tests/driver/fixtures.h"
#include "tests/driver/mounts.h"
#include "tests/driver/picturefiles.h"
#include "tests/platform/files.h"
#include "tests/platform/wmfwriter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <tuple>

using namespace driver;
using namespace paint;

namespace {

// Menu items are found by their captions, so these texts have to match the form's exactly, access
// keys included.
const QString file = QStringLiteral("ファイル(&F)");
const QString newItem = QStringLiteral("新規作成(&N)");
const QString openItem = QStringLiteral("開く(&O)");
const QString saveAsItem = QStringLiteral("名前を付けて保存(&A)");
const QString saveItem = QStringLiteral("保存(&S)");
const QString exitItem = QStringLiteral("終了(&X)");
// New and Open ask the same question; Exit has its own wording.
const QString newQuestion = QStringLiteral("画像の内容が変更されています。保存しますか？");
const QString exitQuestion =
    QStringLiteral("画像の内容が変更されています。終了する前に保存しますか？");

// What a user can tell of the picture and its file.
struct Shown {
    QString caption;
    QString fileName;
    bool modified;
    QImage image;
    // Compares all four members, so one comparison with an earlier snapshot says that nothing at
    // all changed.
    bool operator==(const Shown&) const = default;
};

// Lets a failed comparison print readable text. Of the picture only the size is printed, so two
// states that differ in their pixels alone print the same.
std::ostream& operator<<(std::ostream& out, const Shown& s)
{
    return out << "caption \"" << s.caption.toStdString() << "\", file \""
               << s.fileName.toStdString() << "\", " << (s.modified ? "" : "not ") << "modified, "
               << s.image.width() << "x" << s.image.height();
}

// Four greys in steps of 85, for a JPEG stored in grey: there is no colour for the conversion to
// lose.
const std::array<QRgb, 4> greyQuarters = {qRgb(0, 0, 0), qRgb(85, 85, 85), qRgb(170, 170, 170),
                                          qRgb(255, 255, 255)};

// The middles of the quarters match within JPEG's losses.
void expectQuarters(const QImage& got, const QImage& want)
{
    // Stops here on a wrong size, since the positions below would otherwise lie outside the
    // picture.
    ASSERT_EQ(got.size(), want.size());
    // The picture is 40 by 30, its quarters 20 by 15. Their middles are far from the borders,
    // where JPEG blurs one colour into the next.
    for (const QPoint middle : {QPoint(10, 7), QPoint(30, 7), QPoint(10, 22), QPoint(30, 22)}) {
        const QColor a = got.pixelColor(middle);
        const QColor b = want.pixelColor(middle);
        // The differences of the three channels are added up: 10, 8 and 6 just pass, 25 in a
        // single channel fails.
        EXPECT_LE(qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()),
                  24)
            << middle.x() << "," << middle.y();
    }
}

// Opens the paint form with a temporary folder at hand. The members are public because the case
// tables call them through a Files&, which C++ does not allow for protected members from a class
// derived from it.
class Files : public PaintTest {
public:
    void SetUp() override
    {
        PaintTest::SetUp();
        // A fatal failure during set-up makes the framework skip the test's body, so no test runs
        // without its folder.
        ASSERT_TRUE(dir.isValid());
        open();
    }

    QString at(const QString& name) const { return dir.filePath(name); }
    // A picture saved by Qt as PNG, then turned by ImageMagick into the
    // format its arguments say.
    QString made(const QImage& image, const QString& name, const QStringList& how)
    {
        // The arguments include the output file, where a prefix such as BMP3: sets the format
        // whatever the name's ending.
        return convertPicture(image, at(name), how);
    }

    void menu(const QString& item) { clickMenu(f, {file, item}); }
    // For a form without changes: if a question comes up instead of the dialog, the assertion
    // fails. It leaves only this helper, and the test goes on.
    void openFile(const QString& path)
    {
        menu(openItem);
        ASSERT_TRUE(fileDialogShown());
        answerFile(path);
    }
    // Opens as a user who keeps no unsaved changes: No to Open's question,
    // when it comes.
    void openDropping(const QString& path)
    {
        menu(openItem);
        if (boxShown()) {
            EXPECT_EQ(boxTitle(), "開く");
            answer(QMessageBox::No);
        }
        ASSERT_TRUE(fileDialogShown());
        answerFile(path);
    }
    // Stops once the name is given. An overwrite question or an error box that follows is left
    // open for the caller.
    void saveAs(const QString& path)
    {
        menu(saveAsItem);
        ASSERT_TRUE(fileDialogShown());
        answerFile(path);
    }
    // A stroke across the canvas, which raises the flag.
    void scribble()
    {
        // Switches to tool 0, so a test that needs another tool has to choose it again afterwards.
        chooseTool(0);
        drag(QPoint(5, 5), {QPoint(30, 20)}, QPoint(30, 20));
        // Checked here because the tests that follow a scribble with a menu item count on the
        // question that the flag brings.
        ASSERT_TRUE(read(&FrmImgEdit::mblnModified));
    }
    // Answers the size dialog of New: OK with a size, or Cancel.
    void sizeDialog(std::optional<QSize> size)
    {
        auto* dialog = static_cast<FrmNew*>(loaded("frmNew"));
        // The cast does not check anything, so the form must at least be loaded and on the screen
        // before its fields are used.
        ASSERT_TRUE(dialog && onScreen(dialog));
        // An empty size stands for Cancel.
        if (!size) {
            click(&dialog->cmdCancel);
            return;
        }
        const std::pair<tk::TextBox*, int> entries[] = {{&dialog->txtWidth, size->width()},
                                                        {&dialog->txtHeight, size->height()}};
        for (const auto& [box, value] : entries) {
            click(box);
            // Selects the text already in the box, so that the typed number replaces it and is not
            // added to it.
            key(Qt::Key_A, Qt::ControlModifier);
            type(QString::number(value));
        }
        click(&dialog->cmdOk);
    }
    // Only looks at the question and leaves the box open, so the caller must answer it next.
    void expectQuestion(const QString& text, const QString& title,
                        const QList<QMessageBox::StandardButton>& buttons)
    {
        ASSERT_TRUE(boxShown());
        EXPECT_EQ(boxText(), text);
        EXPECT_EQ(boxTitle(), title);
        // In the order the platform lays them out.
        QList<QMessageBox::StandardButton> shownButtons = boxButtons();
        QList<QMessageBox::StandardButton> wanted = buttons;
        std::sort(shownButtons.begin(), shownButtons.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shownButtons, wanted);
        // If no message box is active the result is Warning, which fails the comparison with
        // NoIcon.
        EXPECT_EQ(gui([] {
                      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                      return box ? box->icon() : QMessageBox::Warning;
                  }),
                  QMessageBox::NoIcon);
    }
    // Unlike expectQuestion, this also closes the box with OK, so the form is free for the next
    // step.
    void expectError(const QString& title, const QString& text)
    {
        ASSERT_TRUE(boxShown());
        EXPECT_EQ(boxTitle(), title);
        EXPECT_EQ(boxText(), text);
        EXPECT_TRUE(boxHasWarningIcon());
        EXPECT_EQ(boxButtons(), QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        answer(QMessageBox::Ok);
    }

    Shown shown() const
    {
        // All four values are read in one call, so they belong to the same moment.
        return gui([w = f] {
            return Shown{w->Caption(), w->mstrFileName, w->mblnModified, w->picCanvas.Image()};
        });
    }

    // Removes the folder with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

const QList<QMessageBox::StandardButton> yesNoCancel = {QMessageBox::Yes, QMessageBox::No,
                                                        QMessageBox::Cancel};

// Each case opens a file and checks the pixels, then the caption, file name, flag, size and
// placing that any opened picture must bring with it.
TEST_F(Files, OpenReadsEachKindOfPictureByItsContent)
{
    const QImage p = pattern();
    const QImage bw = twoColours();
    put(at("top-down.bmp"),
        topDown(bytesOf(
            made(p, "bottom-up.bmp", {"-type", "truecolor", "BMP3:" + at("bottom-up.bmp")}))));
    ASSERT_TRUE(p.save(at("png.png")));
    // A PNG under a bitmap's name: it opens only if the content decides and not the ending.
    ASSERT_TRUE(QFile::copy(at("png.png"), at("png named.bmp")));
    // Two frames, red and then blue, so that showing the wrong one is noticed.
    convert({"-size", "6x4", "xc:red", "xc:blue", "-loop", "0", at("animated.gif")});
    // Blue covers columns 0 to 2 over the full height of 4, and the other three columns stay
    // clear.
    convert({"-size", "6x4", "xc:none", "-fill", "blue", "-draw", "rectangle 0,0 2,3",
             at("transparent.gif")});
    // Half-transparent red. Over white the red channel stays 255, while green and blue become 255
    // * 0.5 = 127.5, hence the tolerance of 1 in the check.
    convert({"-size", "4x3", "xc:rgba(255,0,0,0.5)", "PNG32:" + at("alpha.png")});
    {
        // 600 by 450 units for 40 by 30 pixels are 15 units to a pixel.
        wmf::Writer w(at("drawing.wmf"), 600, 450);
        w.pixels(40, 30);
        // No outline, so that the brush alone colours the ellipse. It fills the picture's box but
        // not its corners, which have to show the background.
        w.select(w.pen(U_PS_NULL, 0, wmf::rgb(0, 0, 0)));
        w.select(w.brush(U_BS_SOLID, wmf::rgb(255, 0, 0)));
        w.add(U_WMRELLIPSE_set(wmf::box(0, 0, 40, 30)));
        w.finish();
    }
    // What the transparent GIF must look like: its three blue columns, and the background's white
    // where it is clear.
    const QImage transparentGif = [] {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(white);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        return image;
    }();

    // The animated GIF's first frame is red all over.
    QImage redFrame(6, 4, QImage::Format_RGB32);
    redFrame.fill(red);

    struct Case {
        QString what;
        std::function<QString(Files&)> make; // the file's path
        std::function<void(const QImage&)> check;
    };
    // Makes a check that holds its own copy of the wanted picture and allows no deviation; only
    // the JPEG and alpha cases need a tolerance.
    auto exactly = [](const QImage& want) {
        return [want](const QImage& got) { EXPECT_EQ(got, want); };
    };
    const Case cases[] = {
        {"a 24-bit bitmap",
         [&](Files& t) {
             return t.made(p, "24.bmp", {"-type", "truecolor", "BMP3:" + t.at("24.bmp")});
         },
         exactly(p)},
        {"an 8-bit bitmap",
         [&](Files& t) {
             return t.made(p, "8.bmp", {"-type", "palette", "BMP3:" + t.at("8.bmp")});
         },
         exactly(p)},
        {"a 1-bit bitmap",
         [&](Files& t) {
             return t.made(bw, "1.bmp", {"-type", "bilevel", "BMP3:" + t.at("1.bmp")});
         },
         exactly(bw)},
        {"an RLE8 bitmap",
         [&](Files& t) {
             return t.made(p, "rle.bmp",
                           {"-type", "palette", "-compress", "RLE", "BMP3:" + t.at("rle.bmp")});
         },
         exactly(p)},
        {"a top-down bitmap", [](Files& t) { return t.at("top-down.bmp"); }, exactly(p)},
        {"a baseline JPEG",
         [](Files& t) { return t.made(quarters(), "base.jpg", {t.at("base.jpg")}); },
         [](const QImage& got) { expectQuarters(got, quarters()); }},
        {"a progressive JPEG",
         [](Files& t) {
             return t.made(quarters(), "progressive.jpg",
                           {"-interlace", "JPEG", t.at("progressive.jpg")});
         },
         [](const QImage& got) { expectQuarters(got, quarters()); }},
        {"a grey JPEG",
         [](Files& t) {
             return t.made(quarters(greyQuarters), "grey.jpg",
                           {"-colorspace", "Gray", "-type", "Grayscale", t.at("grey.jpg")});
         },
         [](const QImage& got) { expectQuarters(got, quarters(greyQuarters)); }},
        {"an animated GIF: its first frame", [](Files& t) { return t.at("animated.gif"); },
         exactly(redFrame)},
        {"a transparent GIF: the background where it is clear",
         [](Files& t) { return t.at("transparent.gif"); }, exactly(transparentGif)},
        {"a PNG with alpha, over the background", [](Files& t) { return t.at("alpha.png"); },
         [](const QImage& got) {
             ASSERT_EQ(got.size(), QSize(4, 3));
             EXPECT_EQ(qRed(got.pixel(1, 1)), 255);
             EXPECT_NEAR(qGreen(got.pixel(1, 1)), 127, 1);
             EXPECT_NEAR(qBlue(got.pixel(1, 1)), 127, 1);
         }},
        {"a PNG named .bmp", [](Files& t) { return t.at("png named.bmp"); }, exactly(p)},
        {"a placeable metafile, drawn on the background",
         [](Files& t) { return t.at("drawing.wmf"); },
         [](const QImage& got) {
             ASSERT_EQ(got.size(), QSize(40, 30));
             EXPECT_EQ(got.pixel(20, 15), red);
             EXPECT_EQ(got.pixel(0, 0), white);
             EXPECT_EQ(got.pixel(39, 29), white);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        // Raised by hand, so that the lowered flag found afterwards is the work of opening the
        // file.
        act([w = f] { w->mblnModified = true; });
        const QString path = c.make(*this);
        openDropping(path);
        // A box here would be the read error; its text goes into the failure message.
        EXPECT_FALSE(boxShown()) << boxText().toStdString();
        const Shown s = shown();
        c.check(s.image);
        EXPECT_EQ(s.caption, "paint tool [" + path + "]");
        EXPECT_EQ(s.fileName, path);
        EXPECT_FALSE(s.modified);
        // The canvas takes the picture's size and is laid out afresh:
        // centred in the viewport.
        const QSize size = s.image.size();
        EXPECT_EQ(gui([w = f] { return QSizeF(w->picCanvas.Width(), w->picCanvas.Height()); }),
                  QSizeF(size.width() * 15, size.height() * 15));
        // The viewport is 9600 twips wide, that is 640 pixels. A picture 40 pixels wide takes 600
        // of them and starts at (9600 - 600) / 2 = 4500.
        EXPECT_EQ(gui([w = f] { return w->picCanvas.Left(); }), (9600 - size.width() * 15) / 2);
    }
}

TEST_F(Files, TheOpenDialogShowsItsTypesAndStartsWithTheLastNameSaveAsStartsEmpty)
{
    const QString picture = at("first.bmp");
    ASSERT_TRUE(pattern().save(picture, "BMP"));
    menu(openItem);
    ASSERT_TRUE(fileDialogShown());
    EXPECT_EQ(fileDialogFilters(), (QStringList{"ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)", "JPEGｲﾒｰｼﾞ(*.jpg)",
                                                "GIFｲﾒｰｼﾞ(*.gif)", "ﾒﾀﾌｧｲﾙ(*.wmf)"}));
    // The index counts from 0: the bitmaps are preselected.
    EXPECT_EQ(fileDialogFilterIndex(), 0);
    answerFile(picture);

    // Open again: the name last chosen is proposed, in its folder.
    menu(openItem);
    EXPECT_EQ(fileDialogFolder(), dir.path());
    EXPECT_EQ(fileDialogName(), "first.bmp");
    // The dialog is closed without a choice before Save As is tried.
    cancelFile();

    // Save As starts with no name and offers bitmaps only.
    menu(saveAsItem);
    ASSERT_TRUE(fileDialogShown());
    EXPECT_EQ(fileDialogName(), "");
    EXPECT_EQ(fileDialogFilters(), QStringList{"ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)"});
    EXPECT_EQ(fileDialogFilterIndex(), 0);
    // The save leaves no changes behind, so Open goes straight to its dialog without a question.
    answerFile(at("second.bmp"));
    // Open then proposes the name Save As chose.
    menu(openItem);
    EXPECT_EQ(fileDialogName(), "second.bmp");
    cancelFile();
}

// Cancelling the dialog after a No must leave the drawing, its flag and its file name alone, even
// though the No agreed to lose the changes.
TEST_F(Files, ACancelledOpenChangesNothingAndNeverReloadsTheLastFile)
{
    const QString picture = at("a.bmp");
    ASSERT_TRUE(pattern().save(picture, "BMP"));
    openFile(picture);
    // The change makes Open ask first, and would be lost if the last file were read again.
    scribble();
    const Shown before = shown();
    menu(openItem);
    answer(QMessageBox::No);
    cancelFile();
    EXPECT_EQ(shown(), before);
    // Nor the next time, whose dialog starts empty.
    menu(openItem);
    answer(QMessageBox::No);
    // The proposed name is cleared by the cancelled dialog, while the form still holds the file
    // name, as the comparison with the snapshot shows.
    EXPECT_EQ(fileDialogName(), "");
    cancelFile();
    EXPECT_EQ(shown(), before);
}

// Open asks New's question before its dialog, with the same answers.
TEST_F(Files, OpenAsksAboutChangesAsNewDoes)
{
    const QString other = at("other.bmp");
    // Differs in size and content from the picture opened first, so the two cannot be confused.
    const QImage otherPicture = coded(QSize(30, 20));
    ASSERT_TRUE(otherPicture.save(other, "BMP"));
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        // Whether the file on the disk must hold the drawing afterwards, and below, whether the
        // form must go on to the other picture.
        bool saved;
        bool opened;
    };
    const Case cases[] = {
        {"Cancel: nothing happens", QMessageBox::Cancel, false, false},
        {"No: the other picture opens, the changes are lost", QMessageBox::No, false, true},
        {"Yes: saved, then the other picture opens", QMessageBox::Yes, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own file, so a save in one cannot influence the next.
        const QString path = at(QString::number(++n) + ".bmp");
        ASSERT_TRUE(pattern().save(path, "BMP"));
        // After the Cancel case the form still has its changes, so a question can come up here
        // too.
        openDropping(path);
        scribble();
        const Shown before = shown();
        menu(openItem);
        expectQuestion(newQuestion, "開く", yesNoCancel);
        answer(c.answer);
        // The dialog may follow the question only if Open goes on; after Cancel there must be none
        // to answer.
        EXPECT_EQ(fileDialogShown(), c.opened);
        if (c.opened)
            answerFile(other);
        // Converted because the format Qt picks on reading may differ from the canvas's, and
        // images of different formats need not compare equal.
        EXPECT_EQ(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32),
                  c.saved ? before.image : pattern());
        if (c.opened)
            EXPECT_EQ(shown(), (Shown{"paint tool [" + other + "]", other, false, otherPicture}));
        else
            EXPECT_EQ(shown(), before);
    }
}

// Save keeps the name but not the format: the file ends in .jpg and holds a bitmap.
TEST_F(Files, AJpegSavedWithSaveIsABitmapUnderItsName)
{
    const QString jpeg = made(quarters(), "photo.jpg", {"-quality", "95", at("photo.jpg")});
    openFile(jpeg);
    scribble();
    const QImage drawn = shown().image;
    menu(saveItem);
    // The picture already has a file name, so Save neither asks nor shows a dialog.
    EXPECT_FALSE(boxShown());
    EXPECT_FALSE(fileDialogShown());
    // identify goes by the content, so it reports a bitmap in spite of the ending.
    EXPECT_EQ(run("identify", {"-format", "%m %w %h", jpeg}), "BMP3 40 30");
    const QByteArray bytes = bytesOf(jpeg);
    // Fields of the bitmap header behind the 14 bytes of the file header: offset 28 holds the bits
    // per pixel, offset 30 the compression, where 0 means none.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 30), 0u);
    // Nothing may be lost in saving: the file holds exactly the pixels that were on the canvas,
    // the stroke included.
    EXPECT_EQ(QImage(jpeg, "BMP").convertToFormat(QImage::Format_RGB32), drawn);
    const Shown s = shown();
    EXPECT_FALSE(s.modified);
    EXPECT_EQ(s.caption, "paint tool [" + jpeg + "]");
}

TEST_F(Files, SaveAsWritesABitmapAndNamesItInTheCaptionSaveKeepsTheCaption)
{
    // The form has just been opened and has no file name yet, only a drawing.
    scribble();
    const QImage drawn = shown().image;
    // Save with no file name is Save As.
    menu(saveItem);
    ASSERT_TRUE(fileDialogShown());
    EXPECT_EQ(fileDialogFilters(), QStringList{"ﾋﾞｯﾄﾏｯﾌﾟ(*.bmp)"});
    // No extension is added.
    answerFile(at("drawing"));
    // The format is given to the reader because the name has no ending to go by.
    EXPECT_EQ(QImage(at("drawing"), "BMP").convertToFormat(QImage::Format_RGB32), drawn);
    Shown s = shown();
    EXPECT_EQ(s.caption, "paint tool [" + at("drawing") + "]");
    EXPECT_EQ(s.fileName, at("drawing"));
    EXPECT_FALSE(s.modified);

    // Now that a name is known, a second change goes to the same file without a dialog, and the
    // caption must stay.
    scribble();
    menu(saveItem);
    EXPECT_FALSE(fileDialogShown());
    s = shown();
    EXPECT_FALSE(s.modified);
    EXPECT_EQ(s.caption, "paint tool [" + at("drawing") + "]");
    EXPECT_EQ(QImage(at("drawing"), "BMP").convertToFormat(QImage::Format_RGB32), s.image);
}

TEST_F(Files, SaveAsOntoAnExistingFileAsksFirst)
{
    const QString existing = at("existing.bmp");
    // Not a picture, so any write to the file, even one that failed halfway, shows in the
    // comparison of its bytes.
    put(existing, "old bytes");
    scribble();
    const Shown before = shown();
    saveAs(existing);
    expectQuestion("「" + existing + "」に上書きしますか？", "保存",
                   {QMessageBox::Yes, QMessageBox::No});
    answer(QMessageBox::No);
    EXPECT_EQ(bytesOf(existing), "old bytes");
    // After the No the changes are still unsaved, and the form has not taken over the name.
    EXPECT_EQ(shown(), before);

    // The same choice again, this time confirmed: the file now holds the drawing and gives the
    // form its name.
    saveAs(existing);
    answer(QMessageBox::Yes);
    EXPECT_EQ(QImage(existing, "BMP").convertToFormat(QImage::Format_RGB32), before.image);
    EXPECT_EQ(shown().fileName, existing);
}

TEST_F(Files, NewAsksAboutChangesAndMakesABlankCanvasOfTheDialogsSize)
{
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        std::optional<QSize> size; // OK with it, or Cancel
        // Whether the old file must hold the drawing afterwards, and below, whether the blank
        // canvas must have taken its place.
        bool saved;
        bool replaced;
    };
    const Case cases[] = {
        {"Cancel: nothing happens", QMessageBox::Cancel, {}, false, false},
        {"No, then OK: a blank canvas", QMessageBox::No, QSize(100, 50), false, true},
        {"No, then Cancel in the size dialog", QMessageBox::No, {}, false, false},
        {"Yes, then Cancel in the size dialog: saved, the canvas stays",
         QMessageBox::Yes,
         {},
         true,
         false},
        {"Yes, then OK: saved, then a blank canvas", QMessageBox::Yes, QSize(8, 2000), true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = at(QString::number(++n) + ".bmp");
        ASSERT_TRUE(pattern().save(path, "BMP"));
        // Rows that keep the canvas without saving leave changes behind, and those would make the
        // next round's Open ask.
        openDropping(path);
        scribble();
        const Shown before = shown();
        menu(newItem);
        expectQuestion(newQuestion, "新規作成", yesNoCancel);
        answer(c.answer);
        // Cancel ends New at the question, so there is no size dialog to answer.
        if (c.answer != QMessageBox::Cancel)
            sizeDialog(c.size);
        // The save follows the Yes at once: it stands even if the size dialog is then cancelled.
        EXPECT_EQ(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32),
                  c.saved ? before.image : pattern());
        const Shown s = shown();
        if (!c.replaced) {
            EXPECT_EQ(s.image, before.image);
            EXPECT_EQ(s.caption, before.caption);
            EXPECT_EQ(s.fileName, path);
            // When the canvas stays, the flag depends on the save alone: down after a Yes, still
            // up after a Cancel or a No.
            EXPECT_EQ(s.modified, !c.saved);
            continue;
        }
        QImage blank(*c.size, QImage::Format_RGB32);
        blank.fill(white);
        EXPECT_EQ(s.image, blank);
        EXPECT_EQ(s.caption, "Imgae Editor Version2");
        // The blank canvas has no file, so its first Save will ask for a name.
        EXPECT_EQ(s.fileName, "");
        EXPECT_FALSE(s.modified);
    }
}

TEST_F(Files, NewWithNoChangesAsksNothingAndNewAfterOpenIsBlank)
{
    const QString path = at("a.bmp");
    ASSERT_TRUE(pattern().save(path, "BMP"));
    openFile(path);
    menu(newItem);
    EXPECT_FALSE(boxShown());
    sizeDialog(QSize(640, 480));
    QImage blank(640, 480, QImage::Format_RGB32);
    blank.fill(white);
    // The new canvas loses the opened file's caption and name along with its picture.
    EXPECT_EQ(shown(), (Shown{"Imgae Editor Version2", "", false, blank}));
    // The layout follows: the canvas fills the viewport again.
    EXPECT_EQ(gui([w = f] { return QPointF(w->picCanvas.Left(), w->picCanvas.Top()); }),
              QPointF(0, 0));
}

// A Yes whose save does not happen stops New, Open and Exit: nothing is
// lost.
TEST_F(Files, NewOpenOrExitAnsweredYesStopsWhenTheSaveDoesNotHappen)
{
    struct Way {
        const char* what;
        std::function<void(Files&)> fail; // after the Yes
    };
    // Each way has to close whatever it opened, because the loop then expects neither a dialog nor
    // a box.
    const Way ways[] = {
        {"the Save As dialog cancelled", [](Files&) { cancelFile(); }},
        {"No to the overwrite question",
         [](Files& t) {
             // Written anew each time, since the file is used once for each menu item.
             put(t.at("there.bmp"), "kept");
             answerFile(t.at("there.bmp"));
             answer(QMessageBox::No);
             EXPECT_EQ(bytesOf(t.at("there.bmp")), "kept");
         }},
        {"the save failing",
         [](Files& t) {
             // The folder is missing, so the file cannot be created and the system's own message
             // is shown.
             answerFile(t.at("no such folder/picture.bmp"));
             t.expectError("書込み中のエラー", "No such file or directory");
         }},
    };
    // The menu item, the question it asks and the title of its box.
    const std::tuple<QString, QString, QString> items[] = {
        {newItem, newQuestion, "新規作成"},
        {openItem, newQuestion, "開く"},
        {exitItem, exitQuestion, "終了"},
    };
    for (const auto& [item, question, title] : items) {
        for (const Way& way : ways) {
            SCOPED_TRACE(item.toStdString() + ", " + way.what);
            // The form has no file name in any round, since no save here succeeds. A Yes therefore
            // leads to the Save As dialog every time.
            scribble();
            const Shown before = shown();
            menu(item);
            expectQuestion(question, title, yesNoCancel);
            answer(QMessageBox::Yes);
            ASSERT_TRUE(fileDialogShown());
            way.fail(*this);
            EXPECT_FALSE(fileDialogShown());
            EXPECT_FALSE(boxShown());
            // New must not go on to its size dialog. It counts as absent if it is not loaded or
            // not visible.
            EXPECT_FALSE(gui([] {
                tk::Form* size = tk::Form::find("frmNew");
                return size && size->isVisible();
            }));
            // Exit must not have closed the form. The test stops here if it did, because the next
            // lines use f.
            ASSERT_EQ(loaded("frmImgEdit"), f);
            EXPECT_TRUE(onScreen(f));
            EXPECT_EQ(shown(), before);
        }
    }
}

// Goes through all of Exit's outcomes: no question, Cancel, Yes and No. The form is unloaded in
// the end by each of them except Cancel.
TEST_F(Files, ExitAsksOnlyAboutChangesAndTheDeskTakesInputAfterwards)
{
    // Without changes: no question.
    menu(exitItem);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(loaded("frmImgEdit"), nullptr);

    // From the desk, with changes: Cancel stays, Yes saves and closes.
    Desk* desk = openFromDesk();
    ASSERT_NE(f, nullptr);
    scribble();
    const QImage drawn = shown().image;
    menu(exitItem);
    expectQuestion(exitQuestion, "終了", yesNoCancel);
    answer(QMessageBox::Cancel);
    EXPECT_TRUE(onScreen(f));
    menu(exitItem);
    answer(QMessageBox::Yes);
    // The drawing has no name yet, so the Yes brings up the Save As dialog, and the form closes
    // only after it.
    answerFile(at("kept.bmp"));
    EXPECT_EQ(loaded("frmImgEdit"), nullptr);
    EXPECT_EQ(QImage(at("kept.bmp"), "BMP").convertToFormat(QImage::Format_RGB32), drawn);
    // A click that changes this caption shows that the desk reacts again once the paint form is
    // gone.
    const QString tools = gui([=] { return desk->tl.Caption(); });
    click(&desk->Command6);
    EXPECT_NE(gui([=] { return desk->tl.Caption(); }), tools);

    // No closes without saving.
    click(&desk->Command1);
    // The form opened before is gone and this is a new one, so f has to be set again for the
    // helpers that use it.
    f = static_cast<FrmImgEdit*>(loaded("frmImgEdit"));
    ASSERT_NE(f, nullptr);
    scribble();
    menu(exitItem);
    answer(QMessageBox::No);
    EXPECT_EQ(loaded("frmImgEdit"), nullptr);
}

TEST_F(Files, APictureThatCannotBeReadShowsTheReadErrorAndChangesNothing)
{
    const QImage p = pattern();
    // The pictures are made whole and cut down in the table below, so the cut is the one thing
    // wrong with them.
    const QByteArray png = bytesOf(made(p, "whole.png", {at("whole.png")}));
    const QByteArray bmp =
        bytesOf(made(p, "whole.bmp", {"-type", "truecolor", "BMP3:" + at("whole.bmp")}));
    const QByteArray jpeg = bytesOf(made(p, "whole.jpg", {at("whole.jpg")}));
    QByteArray metafile;
    {
        wmf::Writer w(at("whole.wmf"), 600, 450);
        w.pixels(40, 30);
        w.select(w.brush(U_BS_SOLID, wmf::rgb(255, 0, 0)));
        w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 20, 20)));
        metafile = w.finish();
    }
    // 1000 rectangles over the largest picture the paint tool opens.
    QByteArray tooMuch;
    {
        // One rectangle covers 8192 * 8192 = 67108864 pixels, so 64 of them reach the limit of
        // 4294967296 exactly. The 65th brings the total to 4362076160, the number in the expected
        // message.
        wmf::Writer w(at("heavy.wmf"), 8192, 8192, 96);
        w.pixels(8192, 8192);
        w.select(w.pen(U_PS_NULL, 0, wmf::rgb(0, 0, 0)));
        w.select(w.brush(U_BS_SOLID, wmf::rgb(255, 0, 0)));
        for (int i = 0; i < 1000; ++i)
            w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 8192, 8192)));
        tooMuch = w.finish();
    }
    struct Case {
        const char* what;
        // A null array means a missing file, which is not the same as an empty one.
        QByteArray bytes; // none: the file is not made
        QString error;
    };
    // Two of the cuts follow the metafile's layout: the placeable header takes up the first 22
    // bytes, and taking 12 from the end damages the last records.
    const Case cases[] = {
        {"a missing file", {}, "No such file or directory"},
        {"a text file", "some words\r\nand more\r\n", "Unsupported image format"},
        {"a PNG cut short", png.left(png.size() / 2), "The file ends before the picture does"},
        {"a bitmap cut short", bmp.left(bmp.size() - 10), "The file ends before the picture does"},
        {"a JPEG of its first bytes", jpeg.left(100), "The file ends before the picture does"},
        {"a metafile cut short", metafile.left(metafile.size() - 12),
         "The metafile has a damaged record"},
        {"a metafile without the placeable header", metafile.mid(22), "Unsupported image format"},
        {"a metafile that would paint too much", tooMuch,
         "The metafile would paint more than the 4294967296 pixels allowed: 4362076160 by the "
         "record that passes them"},
    };
    // The drawing and its flag are what a failed read could destroy, so they are there before the
    // first case.
    scribble();
    const Shown before = shown();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All files are named .bmp, whatever they contain, so the messages must come from the
        // content.
        const QString path = at("bad" + QString::number(++n) + ".bmp");
        if (!c.bytes.isNull())
            put(path, c.bytes);
        // A failed read keeps the changes, so Open asks again in every round.
        openDropping(path);
        expectError("読込み中のエラー", c.error);
        EXPECT_EQ(shown(), before);
    }
}

TEST_F(Files, EachFormatOpensWithItsExactPixelsAndAFileCutShortShowsTheReadError)
{
    ASSERT_TRUE(QDir().mkpath(at("made")));
    const QList<PictureFile> kinds = formatKinds(at("made"));
    // Read from the form and not assumed, as it shows through wherever a picture is clear.
    const QRgb background = gui([w = f] { return tk::toQColor(w->picCanvas.BackColor()).rgb(); });
    for (const PictureFile& kind : kinds) {
        SCOPED_TRACE(kind.name.toStdString());
        const QString whole = written(dir.path(), kind.name, kind.bytes);
        // Neither opening a file nor failing to read one leaves changes, so no question comes in
        // any round.
        openFile(whole);
        EXPECT_FALSE(boxShown()) << boxText().toStdString();
        // Over the background where it is clear, in the canvas's 32 bits.
        QImage canvas(kind.pixels.size(), QImage::Format_RGB32);
        canvas.fill(background);
        // The painter is a temporary that ends with this statement, so the drawing is complete
        // before the image is compared.
        QPainter(&canvas).drawImage(0, 0, kind.pixels);
        const Shown opened = shown();
        EXPECT_EQ(opened.image.format(), QImage::Format_RGB32);
        // An empty text means that no pixel differs.
        EXPECT_EQ(pixelDifference(opened.image, canvas), "");
        EXPECT_EQ(opened.caption, "paint tool [" + whole + "]");

        // Half of the bytes are enough for the kind to be recognised but not for the whole
        // picture.
        const QString cut =
            written(dir.path(), "cut " + kind.name, kind.bytes.left(kind.bytes.size() / 2));
        openFile(cut);
        expectError("読込み中のエラー", "The file ends before the picture does");
        // The picture opened just before must survive the failed read unchanged, caption and file
        // name included.
        EXPECT_EQ(shown(), opened);
    }
}

// The write error box, and the old file byte for byte.
TEST_F(Files, ASaveThatFailsShowsTheWriteErrorAndKeepsTheOldFile)
{
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> prepare; // once the old file is there
        QString error;
        // The folder's complete listing afterwards, sorted by name: a failed save must not leave a
        // file of its own behind.
        QStringList files;
    };
    const Case cases[] = {
        {"a full disk",
         [](const QString& folder) {
             // Filled up to its last byte.
             QFile filler(folder + "/filler");
             ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
             const QByteArray block(1024, 'f');
             // QFile buffers what it writes, so a full disk may show only in the flush; the loop
             // goes on until one of the two fails.
             while (filler.write(block) == block.size() && filler.flush()) {
             }
         },
         "No space left on device",
         {"filler", "picture.bmp"}},
        {"a read-only disk",
         [](const QString& folder) { remountReadOnly(folder); },
         "Read-only file system",
         {"picture.bmp"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = at("disk" + QString::number(++n));
        ASSERT_TRUE(QDir().mkdir(folder));
        // Each case gets a small file system of its own, which can be filled or made read-only
        // without touching the rest of the temporary folder.
        mountTmpfs(folder, 64);
        const QString old = folder + "/picture.bmp";
        ASSERT_TRUE(pattern().save(old, "BMP"));
        // Read before the disk is filled or locked, as the measure of what has to survive.
        const QByteArray oldBytes = bytesOf(old);
        c.prepare(folder);
        for (const QString& item : {saveItem, saveAsItem}) {
            SCOPED_TRACE(item.toStdString());
            // The failed save of the round before left its changes, so Open may ask first.
            openDropping(old);
            scribble();
            const Shown before = shown();
            menu(item);
            if (item == saveAsItem) {
                answerFile(old);
                // Agrees to overwrite, so that the write is really tried and fails at the disk.
                answer(QMessageBox::Yes);
            }
            expectError("書込み中のエラー", c.error);
            // A writer that emptied the file before writing would have lost the old picture here.
            EXPECT_EQ(bytesOf(old), oldBytes);
            EXPECT_EQ(shown(), before);
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), c.files);
        }
        // Taken off before the fixture removes the temporary folder that holds the mount point.
        unmount(folder);
    }
}

TEST_F(Files, NewAndOpenLeaveTheFloatingSelectionAsItIs)
{
    const QString picture = at("a.bmp");
    ASSERT_TRUE(coded(QSize(200, 100)).save(picture, "BMP"));
    chooseTool(4);
    // The picture set here is what the selection lifts its pixels from.
    act([w = f] { w->picCanvas.setPicture(coded(QSize(640, 480))); });
    // Both end points belong to the selection: 300 to 319 and 200 to 209 make 20 by 10 pixels, the
    // size of the copy below.
    drag(QPoint(300, 200), {QPoint(319, 209)}, QPoint(319, 209));
    ASSERT_TRUE(read(&FrmImgEdit::mblnClipShown));
    const QImage lifted = coded(QSize(640, 480)).copy(300, 200, 20, 10);

    // This canvas is only 200 by 100, so the selection's place lies outside it, and yet the
    // selection must stay.
    openDropping(picture);
    EXPECT_TRUE(read(&FrmImgEdit::mblnClipShown));
    EXPECT_TRUE(seen(&f->picClip));
    menu(newItem);
    // Opening the file left no changes, so New goes straight to the size dialog.
    sizeDialog(QSize(640, 480));
    EXPECT_TRUE(read(&FrmImgEdit::mblnClipShown));
    // Merged into the new canvas at its place.
    click(gui([w = f] { return w->picClip.widget(); }), Qt::RightButton, QPoint(1, 1));
    const QImage after = image();
    EXPECT_EQ(after.copy(300, 200, 20, 10), lifted);
    // The pixel just left of the merged area must be untouched, so the selection landed at its own
    // place and size.
    EXPECT_EQ(after.pixel(299, 200), white);
}

} // namespace
