// The paint tool's clipboard with another program, xclip, on a real X
// server: what is copied here is read there, and what is put there is
// pasted here.

#include "tests/driver/filedialog.h"
#include "tests/driver/fixtures.h"
#include "tests/driver/picturefiles.h"
#include "tests/paint/paint.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

using namespace driver;
using namespace paint;

namespace {

// Runs xclip as the program that pastes and returns what it prints. Asked for "TARGETS", it prints
// the names of the types on offer, one to a line, so callers split the answer at newlines.
QByteArray xclipOut(const QString& type)
{
    return run("xclip", {"-selection", "clipboard", "-t", type, "-o"});
}

// xclip holding a file on the clipboard as a type, from its start until
// it is destroyed; it serves every request meanwhile.
class XclipOwner {
public:
    // Returns only when a paste would reach xclip. A timeout is recorded as a failure, but the
    // constructor still returns, so the test body goes on.
    XclipOwner(const QString& path, const QString& type)
    {
        // With -quiet xclip stays in the foreground. Without it xclip would fork and leave the
        // clipboard to a child that process_ does not hold and the destructor could not end.
        process_.start("xclip", {"-quiet", "-selection", "clipboard", "-t", type, "-i", path});
        EXPECT_TRUE(process_.waitForStarted());
        // It owns the clipboard once it offers the type and the program has
        // heard that it lost it: until then a paste reads the program's own
        // copy.
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + seconds(30);
        while (steady_clock::now() < deadline) {
            // The types are asked for only after the program has given up ownership, as its own
            // copy could offer the same type and pass for xclip's.
            if (!gui([] { return QGuiApplication::clipboard()->ownsClipboard(); })) {
                QProcess targets;
                targets.start("xclip", {"-selection", "clipboard", "-t", "TARGETS", "-o"});
                targets.waitForFinished();
                // Whole lines are compared, so a longer type name that merely contains this one
                // does not count.
                if (targets.readAllStandardOutput().split('\n').contains(type.toLatin1()))
                    return;
            }
            std::this_thread::sleep_for(milliseconds(25));
        }
        ADD_FAILURE() << "xclip did not take the clipboard within 30 s";
    }
    ~XclipOwner()
    {
        // Waiting after the kill means the process is gone before process_ is destroyed and before
        // the next case starts its own owner.
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

class Interop : public PaintTest {
public:
    void SetUp() override
    {
        PaintTest::SetUp();
        // On the X server, where xclip shares the clipboard.
        ASSERT_EQ(gui([] { return QGuiApplication::platformName(); }), "xcb");
        ASSERT_TRUE(dir.isValid());
        open();
        // The canvas starts as a known picture, so a test can work out each expected result from
        // ground alone.
        act([w = f, g = ground] { w->picCanvas.setPicture(g); });
    }
    void edit(const QString& item) { clickMenu(f, {"編集(&E)", item}); }
    QImage clipImage() const
    {
        return gui([w = f] { return w->picClip.Image(); });
    }
    // The floating selection's place in canvas pixels, from twips at 15 to a pixel: a Left of 1500
    // is pixel 100.
    QRect clipRect() const
    {
        return gui([w = f] {
            return QRect(static_cast<int>(w->picClip.Left()) / 15,
                         static_cast<int>(w->picClip.Top()) / 15,
                         static_cast<int>(w->picClip.Width()) / 15,
                         static_cast<int>(w->picClip.Height()) / 15);
        });
    }

    QTemporaryDir dir;
    const QImage ground = coded(QSize(640, 480));
};

TEST_F(Interop, ACopyHereIsReadByAnotherProgramAsPngOrBmp)
{
    chooseTool(4);
    // Both corners belong to the selection: 100 to 149 is 50 pixels across and 100 to 139 is 40
    // down, the size of the copy expected below.
    drag(QPoint(100, 100), {QPoint(149, 139)}, QPoint(149, 139));
    edit("コピー(&C)");
    const QList<QByteArray> targets = xclipOut("TARGETS").split('\n');
    EXPECT_TRUE(targets.contains("image/png"));
    EXPECT_TRUE(targets.contains("image/bmp"));
    const QImage expected = ground.copy(100, 100, 50, 40);
    for (const char* type : {"image/png", "image/bmp"}) {
        SCOPED_TRACE(type);
        const QImage read =
            QImage::fromData(xclipOut(type), type == QString("image/png") ? "PNG" : "BMP");
        // QImage compares formats as well as pixels, so whatever the decoder chose is brought to
        // RGB32 first.
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), expected);
    }
}

TEST_F(Interop, APicturePutByAnotherProgramIsPastedMergedAndSaved)
{
    // A picture of its own pixels, unlike the canvas's.
    QImage picture(30, 20, QImage::Format_RGB32);
    // Red falls with x from 255 to 23 and green rises with y from 40 to 211. Nothing overflows and
    // no two pixels are alike, so a shifted or flipped paste would show.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(255 - x * 8, 40 + y * 9, 200));
    struct Case {
        const char* type;
        const char* format;
    };
    for (const Case c : {Case{"image/png", "PNG"}, Case{"image/bmp", "BMP"}}) {
        SCOPED_TRACE(c.type);
        // The case before stamped its picture on the canvas, so each case starts from ground
        // again.
        act([w = f, g = ground] { w->picCanvas.setPicture(g); });
        const QString source = dir.filePath(QString("put.") + c.format);
        ASSERT_TRUE(picture.save(source, c.format));
        // The owner lives to the end of the pass through the loop, since xclip must still be
        // running when the paste asks for the data.
        XclipOwner owner(source, c.type);
        edit("貼り付け(&P)");
        ASSERT_TRUE(read(&FrmImgEdit::mblnClipShown));
        const QRect r = clipRect();
        EXPECT_EQ(r.size(), picture.size());
        // Inside its frame, the pixels put there.
        EXPECT_EQ(clipImage().copy(1, 1, 28, 18), picture.copy(1, 1, 28, 18));
        // A right click inside the floating selection stamps it. The expected picture takes all 30
        // x 20 pixels, edges included, so the frame must not be stamped with them.
        click(gui([w = f] { return w->picClip.widget(); }), Qt::RightButton, QPoint(2, 2));
        QImage expected = ground;
        // Built from where the selection was found, so the test does not fix the place a paste
        // goes to.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                expected.setPixel(r.topLeft() + QPoint(x, y), picture.pixel(x, y));
        EXPECT_EQ(image(), expected);

        const QString saved = dir.filePath(QString("saved-") + c.format + ".bmp");
        clickMenu(f, {"ファイル(&F)", "名前を付けて保存(&A)"});
        answerFile(saved);
        EXPECT_EQ(QImage(saved, "BMP").convertToFormat(QImage::Format_RGB32), expected);
    }
}

TEST_F(Interop, APictureCutShortPutByAnotherProgramPastesNothing)
{
    QHash<QString, QByteArray> kinds;
    for (const PictureFile& kind : formatKinds(dir.path()))
        kinds[kind.name] = kind.bytes;
    struct Case {
        const char* name;
        const char* type;
    };
    for (const Case c : {Case{"24-bit.bmp", "image/bmp"}, Case{"rle8.bmp", "image/bmp"},
                         Case{"picture.png", "image/png"}, Case{"picture.gif", "image/gif"},
                         Case{"progressive.jpg", "image/jpeg"}}) {
        SCOPED_TRACE(c.name);
        const QByteArray& bytes = kinds[c.name];
        // Only the first half of the file's bytes is offered, under the type of the whole file.
        const QString cut =
            written(dir.path(), QString("cut ") + c.name, bytes.left(bytes.size() / 2));
        XclipOwner owner(cut, c.type);
        edit("貼り付け(&P)");
        EXPECT_FALSE(read(&FrmImgEdit::mblnClipShown));
        // No case may change the canvas, so ground holds for all of them without a reset between.
        EXPECT_EQ(image(), ground);
    }
}

TEST_F(Interop, TextPutByAnotherProgramPastesNothing)
{
    const QString text = dir.filePath("words.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a picture?");
    // Closing writes out the buffered text before xclip reads the file.
    file.close();
    XclipOwner owner(text, "UTF8_STRING");
    edit("貼り付け(&P)");
    EXPECT_FALSE(read(&FrmImgEdit::mblnClipShown));
    EXPECT_EQ(image(), ground);
}

} // namespace
