/*
 * Checks that loading a picture gives either the expected pixels or a null image with an error
 * text, and that saving writes a plain 24-bit bitmap or leaves the old file as it was. Sources
 * come from Qt, ImageMagick, PIL or hand-built headers, are put in the fixture's temporary folder,
 * and are compared with what LoadPicture returns for their path. DecodePicture on an open device
 * and Clipboard::PictureIn on mime data are held to LoadPicture's result for the same bytes. When
 * KANTEL_PICTURE_SEEDS is set, two of the tests also store their inputs for the fuzz targets.
 */
#include "files.h"
#include "tests/driver/driver.h"
#include "tests/driver/fixtures.h"
#include "tests/driver/mounts.h"
#include "tests/driver/picturefiles.h"
#include "toolkit/platform/clipboard.h"
#include "toolkit/platform/picturefile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtEndian>
#include <sys/stat.h>

using namespace driver;
using driver::PictureFile;
using tk::LoadPicture;
using tk::PictureLimits;
using tk::SavePictureBmp;

namespace {

// QImage's equality also compares the pixel format, so a decoded 24-bit or palette image has to be
// brought to RGB32 before it can equal a source image with the same colours.
QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// A 24-bit bitmap header claiming the size, padded to 60 bytes.
QByteArray bmpClaiming(qint32 width, qint32 height, int bits = 24)
{
    // The headers take 14 + 40 = 54 bytes, which leaves 6 bytes of pixels whatever size is
    // claimed. Fields not set below stay zero, among them the compression at offset 30, which
    // means uncompressed.
    QByteArray bmp(60, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(60, bmp.data() + 2);
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(width, bmp.data() + 18);
    // The height is signed: a negative one marks a bitmap whose rows are stored top down, so
    // callers may pass -16001 to claim 16001 rows.
    qToLittleEndian<qint32>(height, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(quint16(bits), bmp.data() + 28);
    return bmp;
}

// A file a test reads, also kept where KANTEL_PICTURE_SEEDS says, in the
// folder of a fuzz target that starts from it.
void keepSeed(const char* target, const QString& name, const QByteArray& bytes)
{
    const QString seeds = qEnvironmentVariable("KANTEL_PICTURE_SEEDS");
    // Without the variable nothing is written, so an ordinary test run leaves no seeds behind.
    if (seeds.isEmpty())
        return;
    // The name becomes a plain file name: "cut 24-bit.bmp" turns into "cut-24-bit.bmp". Letters,
    // digits and dots stay, anything else becomes a hyphen, and double hyphens are shortened when
    // the file is put.
    QString plain = name.toLower();
    for (QChar& c : plain)
        if (!c.isLetterOrNumber() && c != u'.')
            c = u'-';
    const QString folder = seeds + "/" + target;
    // A failed assertion returns from this function alone. The calling test is marked as failed
    // but goes on with its next step.
    ASSERT_TRUE(QDir().mkpath(folder));
    put(folder + "/" + plain.replace("--", "-"), bytes);
}

// Gives each test a temporary folder of its own, as a fixture object is built anew for every test.
// File names therefore need to differ only within one test.
class Pictures : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // An invalid folder would make at() give paths outside any folder of the test, so the test
        // stops here instead.
        ASSERT_TRUE(dir.isValid());
    }
    QString at(const QString& name) const { return dir.filePath(name); }
    // A picture saved by Qt as PNG, then turned by ImageMagick into the
    // format its arguments say.
    QString made(const QImage& image, const QString& name, const QStringList& how)
    {
        // The name given here and the output path at the end of the arguments must mean the same
        // file, since ImageMagick writes to the one in the arguments and the test reads the path
        // returned.
        return convertPicture(image, at(name), how);
    }

    QTemporaryDir dir;
};

TEST_F(Pictures, ReadsEachFormatByItsContent)
{
    struct Case {
        QString name;
        QImage image;
        QStringList how; // convert's arguments after the source
    };
    const QImage p = pattern();
    const QImage bw = twoColours();
    // The BMP3: prefix fixes the output format whatever the extension. Without it ImageMagick
    // would go by the name and write "bitmap named.jpg" as a JPEG, and the case would no longer
    // show that content decides.
    const Case cases[] = {
        {"24-bit.bmp", p, {"-type", "truecolor", "BMP3:" + at("24-bit.bmp")}},
        {"8-bit.bmp", p, {"-type", "palette", "BMP3:" + at("8-bit.bmp")}},
        {"1-bit.bmp", bw, {"-type", "bilevel", "BMP3:" + at("1-bit.bmp")}},
        {"rle8.bmp", p, {"-type", "palette", "-compress", "RLE", "BMP3:" + at("rle8.bmp")}},
        {"rle8.rle", p, {"-type", "palette", "-compress", "RLE", "BMP3:" + at("rle8.rle")}},
        {"bitmap named.jpg", p, {"-type", "truecolor", "BMP3:" + at("bitmap named.jpg")}},
        {"bitmap with no extension",
         p,
         {"-type", "truecolor", "BMP3:" + at("bitmap with no extension")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = made(c.image, c.name, c.how);
        const tk::LoadedPicture loaded = LoadPicture(path);
        EXPECT_EQ(loaded.error, "");
        // The source is compared unconverted, so pattern() and twoColours() have to be RGB32
        // images themselves for this to hold.
        EXPECT_EQ(rgb(loaded.image), c.image);
    }
    // Qt's own PNG, under a bitmap's name too.
    ASSERT_TRUE(p.save(at("picture.png")));
    // QFile::copy refuses to overwrite, so the target name must not be one the cases above have
    // used.
    ASSERT_TRUE(QFile::copy(at("picture.png"), at("png named.bmp")));
    for (const char* name : {"picture.png", "png named.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(rgb(LoadPicture(at(name)).image), p);
    }
    // The 8-bit and RLE bitmaps are what they say they are.
    EXPECT_EQ(run("identify", {"-format", "%[compression] %z", at("rle8.bmp")}), "RLE 8");
    // Offset 28 of a bitmap holds its bits per pixel as a little-endian 16-bit number. If
    // ImageMagick chose another depth, the cases above would still pass without having tested
    // palette or 1-bit reading.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytesOf(at("8-bit.bmp")).constData() + 28), 8);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytesOf(at("1-bit.bmp")).constData() + 28), 1);
}

TEST_F(Pictures, ReadsTopDownBitmapsJpegsTheFirstFrameAndAlpha)
{
    const QImage p = pattern();
    const QString bmp =
        made(p, "bottom-up.bmp", {"-type", "truecolor", "BMP3:" + at("bottom-up.bmp")});
    // Starts from the bottom-up file made above, so both row orders have to give the same upright
    // picture.
    put(at("top-down.bmp"), topDown(bytesOf(bmp)));
    EXPECT_EQ(rgb(LoadPicture(at("top-down.bmp")).image), p);

    // JPEG baseline and progressive: the middles of the quarters.
    for (const QStringList& how :
         {QStringList{at("a.jpg")}, QStringList{"-interlace", "JPEG", at("b.jpg")}}) {
        SCOPED_TRACE(how.join(' ').toStdString());
        // The last argument is the output path, and its file name alone is handed to made(), which
        // adds the folder again.
        const QImage loaded =
            LoadPicture(made(quarters(), QFileInfo(how.back()).fileName(), how)).image;
        ASSERT_EQ(loaded.size(), QSize(40, 30));
        // A 40 x 30 picture has quarters of 20 x 15, so their middles lie at x 10 and 30 and y 7
        // and 22, far from the edges where JPEG blurs one colour into the next.
        for (const QPoint middle : {QPoint(10, 7), QPoint(30, 7), QPoint(10, 22), QPoint(30, 22)}) {
            const QColor want = quarters().pixelColor(middle);
            const QColor got = loaded.pixelColor(middle);
            // JPEG is lossy, so the three channel differences are added up and allowed to reach
            // 24, for example 8 in each channel.
            EXPECT_LE(qAbs(want.red() - got.red()) + qAbs(want.green() - got.green()) +
                          qAbs(want.blue() - got.blue()),
                      24);
        }
    }

    // An animated GIF gives its first frame.
    convert({"-size", "6x4", "xc:red", "xc:blue", "-loop", "0", at("anim.gif")});
    const QImage frame = LoadPicture(at("anim.gif")).image;
    ASSERT_EQ(frame.size(), QSize(6, 4));
    // The first frame is red and the second blue, so a blue pixel would mean that a later frame
    // was returned.
    EXPECT_EQ(frame.pixel(3, 2), qRgb(255, 0, 0));

    // A PNG with alpha keeps it, as decoded.
    convert({"-size", "4x3", "xc:rgba(255,0,0,0.5)", "PNG32:" + at("alpha.png")});
    const QImage alpha = LoadPicture(at("alpha.png")).image;
    ASSERT_TRUE(alpha.hasAlphaChannel());
    // Half of 255 is 127.5, which may be stored as 127 or 128. The tolerance of 1 accepts both.
    EXPECT_NEAR(qAlpha(alpha.pixel(1, 1)), 128, 1);
}

TEST_F(Pictures, EveryKindOfUncompressedBitmapKeepsItsDepthAndItsExactPixels)
{
    for (const PictureFile& kind : bitmapKinds(dir.path())) {
        SCOPED_TRACE(kind.name.toStdString());
        const tk::LoadedPicture loaded = LoadPicture(written(dir.path(), kind.name, kind.bytes));
        EXPECT_EQ(loaded.error, "");
        // The format is checked apart from the pixels, because a picture widened to 32 bits could
        // show the same colours and yet have lost the depth it was stored with.
        EXPECT_EQ(loaded.image.format(), kind.held);
        EXPECT_EQ(driver::pixelDifference(loaded.image, kind.pixels), "");
        // The same from bytes in memory, as the clipboard's are read.
        QBuffer bytes;
        // The data has to be set before the buffer is opened, as QBuffer ignores setData while it
        // is open.
        bytes.setData(kind.bytes);
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
        EXPECT_EQ(tk::DecodePicture(bytes).image, loaded.image);
        keepSeed("bitmap_fuzz", kind.name, kind.bytes);
        // A seed cut to three quarters starts the fuzzer on the paths for files that end early,
        // next to the whole one for the normal path.
        keepSeed("bitmap_fuzz", "cut " + kind.name, kind.bytes.left(kind.bytes.size() * 3 / 4));
    }
}

TEST_F(Pictures, APictureCutShortIsRefusedWhateverItsFormat)
{
    const QString cut = "The file ends before the picture does";
    for (const PictureFile& kind : formatKinds(dir.path())) {
        SCOPED_TRACE(kind.name.toStdString());
        const tk::LoadedPicture whole = LoadPicture(written(dir.path(), kind.name, kind.bytes));
        // The whole file must load first. Otherwise a refusal of the shortened one could come from
        // the format and not from the cut.
        EXPECT_EQ(whole.error, "");
        EXPECT_EQ(driver::pixelDifference(whole.image, kind.pixels), "");
        keepSeed("clipboard_fuzz", kind.name, kind.bytes);
        // Two cuts are tried, so for a file of 1000 bytes the reader meets its end at byte 500 and
        // at byte 750.
        for (const qsizetype size : {kind.bytes.size() / 2, kind.bytes.size() * 3 / 4}) {
            SCOPED_TRACE(size);
            // The size is part of the seed's name, or the second cut would land on the same file
            // as the first.
            keepSeed("clipboard_fuzz", QString("cut %1 ").arg(size) + kind.name,
                     kind.bytes.left(size));
            const tk::LoadedPicture loaded =
                LoadPicture(written(dir.path(), "cut " + kind.name, kind.bytes.left(size)));
            EXPECT_TRUE(loaded.image.isNull());
            EXPECT_EQ(loaded.error, cut);
        }
    }
}

TEST_F(Pictures, AFileThatLacksOnlyItsEndMarkIsCutShortUnlessThePictureIsWhole)
{
    QHash<QString, QByteArray> bytes;
    for (const PictureFile& kind : formatKinds(dir.path()))
        bytes[kind.name] = kind.bytes;
    // These two are references into the hash. Looking up a name that is not there inserts an empty
    // entry, which may move the others, so every name used below has to be one that formatKinds()
    // gives.
    const QByteArray& jpeg = bytes["baseline.jpg"];
    const QByteArray& gif = bytes["picture.gif"];
    // The cases chop a fixed number of bytes, so these checks first make sure that those bytes are
    // the end marks and nothing of the picture.
    ASSERT_TRUE(jpeg.endsWith("\xff\xd9"));
    ASSERT_TRUE(gif.endsWith(';'));
    // ImageMagick ends the last line, then the picture.
    ASSERT_TRUE(bytes["rle8.bmp"].endsWith(QByteArray("\0\0\0\1", 4)));
    struct Case {
        const char* what;
        QByteArray bytes;
        QString error;
    };
    // The run-length file ends in two pairs, 0 0 for the end of a line and 0 1 for the end of the
    // bitmap. Chopping 4 bytes takes both and is an error, while chopping 2 leaves the last line
    // ended and the picture whole. A PNG's end chunk is 12 bytes: length, type and checksum of 4
    // each. The cut palette keeps 100 bytes after the 54 of the headers, which is 25 entries of 4
    // bytes.
    const Case cases[] = {
        {"a JPEG without its end marker", jpeg.chopped(2), "The file ends before the picture does"},
        {"a PNG without its end chunk", bytes["picture.png"].chopped(12),
         "The file ends before the picture does"},
        {"a run-length bitmap without the end of its last line", bytes["rle8.bmp"].chopped(4),
         "The file ends before the picture does"},
        {"a bitmap whose palette is cut", bytes["8-bit.bmp"].left(54 + 100),
         "The file ends before the picture does"},
        // The pictures are whole: only the mark after them is gone.
        {"a GIF without its trailer", gif.chopped(1), ""},
        {"a run-length bitmap without its end mark, its last line ended",
         bytes["rle8.bmp"].chopped(2), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tk::LoadedPicture loaded = LoadPicture(written(dir.path(), "file", c.bytes));
        EXPECT_EQ(loaded.error, c.error);
        // Holds both directions: an error comes with a null image, and no error with a picture.
        EXPECT_EQ(loaded.image.isNull(), !c.error.isEmpty());
    }
}

TEST_F(Pictures, TheClipboardsBytesAreReadAsAFileIs)
{
    QHash<QString, QByteArray> bytes;
    for (const PictureFile& kind : formatKinds(dir.path()))
        bytes[kind.name] = kind.bytes;
    // Passes the bytes through a QMimeData built here, so the system clipboard is not touched and
    // its contents cannot affect the result.
    auto pictureIn = [](const char* type, const QByteArray& data) {
        QMimeData mime;
        mime.setData(type, data);
        return tk::Clipboard::PictureIn(mime);
    };
    const QImage whole = pictureIn("image/bmp", bytes["24-bit.bmp"]);
    // A 24-bit bitmap stores blue, green and red in that order, and BGR888 holds them the same
    // way. The next comparison also depends on the format, since images of unlike formats are
    // unequal.
    EXPECT_EQ(whole.format(), QImage::Format_BGR888);
    EXPECT_EQ(whole, LoadPicture(written(dir.path(), "24-bit.bmp", bytes["24-bit.bmp"])).image);
    struct Case {
        const char* type;
        QString name;
    };
    for (const Case& c : {Case{"image/bmp", "24-bit.bmp"}, Case{"image/bmp", "rle8.bmp"},
                          Case{"image/png", "picture.png"}, Case{"image/gif", "picture.gif"},
                          Case{"image/jpeg", "progressive.jpg"}}) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_FALSE(pictureIn(c.type, bytes[c.name]).isNull());
        // The whole bytes have just been accepted under the same type, so the null image here is
        // due to the missing half.
        EXPECT_TRUE(pictureIn(c.type, bytes[c.name].left(bytes[c.name].size() / 2)).isNull());
    }
}

TEST_F(Pictures, FailuresSayWhyAndGiveNoPicture)
{
    const QImage p = pattern();
    const QByteArray png = bytesOf(made(p, "whole.png", {at("whole.png")}));
    const QByteArray bmp =
        bytesOf(made(p, "whole.bmp", {"-type", "truecolor", "BMP3:" + at("whole.bmp")}));
    QByteArray flipped = png;
    // Inverts every third byte but spares both ends. The PNG's signature and header chunk fill the
    // first 33 bytes and the end chunk the last 12, so the file is still recognised and complete,
    // and the failure must come from the image data rather than from a short file.
    for (int i = 60; i < flipped.size() - 20; i += 3)
        flipped[i] = char(~flipped[i]);
    ASSERT_TRUE(QDir().mkdir(at("folder")));
    // Nothing opens this FIFO for writing, so an ordinary blocking open for reading would hang the
    // test. The loader has to refuse it by its file type.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);

    struct Case {
        const char* what;
        QByteArray bytes; // written to a file first, unless null
        QString name;
        QString error;
    };
    const Case cases[] = {
        {"a missing file", {}, "missing.bmp", "No such file or directory"},
        {"a folder", {}, "folder", "Is a directory"},
        {"a FIFO", {}, "fifo", "Not a regular file"},
        {"a text file", "just some words\r\n", "text.bmp", "Unsupported image format"},
        {"an empty file", "", "empty.bmp", "Unsupported image format"},
        {"a PNG cut short", png.left(png.size() / 2), "cut.png",
         "The file ends before the picture does"},
        {"a PNG scrambled", flipped, "scrambled.png", "Unable to read image data"},
        {"a bitmap cut short", bmp.left(bmp.size() - 10), "cut.bmp",
         "The file ends before the picture does"},
        {"a bitmap of its header only", bmp.left(54), "header.bmp",
         "The file ends before the picture does"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Null and empty differ here: {} is a null array and writes nothing, so the missing file,
        // the folder and the FIFO stay as they are, while "" is empty but not null and creates a
        // file of 0 bytes.
        if (!c.bytes.isNull())
            put(at(c.name), c.bytes);
        const tk::LoadedPicture loaded = LoadPicture(at(c.name));
        EXPECT_TRUE(loaded.image.isNull());
        EXPECT_EQ(loaded.error, c.error);
    }
}

TEST_F(Pictures, AHeaderClaimingTooMuchIsRefusedBeforeDecoding)
{
    const PictureLimits viewer{.maxSide = 16000, .maxBytes = 16000ll * 16000 * 8};
    // A maxSide of 0 switches the side check off, as the 1-bit case below shows: 100000 a side
    // passes the limits and fails on the file's length instead.
    const PictureLimits none{.maxSide = 0, .maxBytes = std::numeric_limits<qint64>::max()};
    struct Case {
        const char* what;
        QByteArray bytes;
        PictureLimits limits;
        QString error;
    };
    // The sides of 16001 are one over the viewer's limit while their bytes are far below it, so
    // the side check alone can refuse them. The negative height is reported as 16001, without its
    // sign. The 1-bit bitmap would need 12500 bytes a row and 1.25 GB in all, against 6 bytes of
    // pixels in the file.
    const Case cases[] = {
        {"bitmap 100000 x 100000",
         bmpClaiming(100000, 100000),
         {},
         "The picture is too large: 100000 × 100000 pixels"},
        {"bitmap 100000 x 100000, viewer", bmpClaiming(100000, 100000), viewer,
         "The picture is too large: 100000 × 100000 pixels"},
        {"bitmap 16000 x 16000, default",
         bmpClaiming(16000, 16000),
         {},
         "The picture is too large: 16000 × 16000 pixels"},
        {"bitmap 16001 x 1, viewer", bmpClaiming(16001, 1), viewer,
         "The picture is too large: 16001 × 1 pixels"},
        {"bitmap top down 1 x -16001, viewer", bmpClaiming(1, -16001), viewer,
         "The picture is too large: 1 × 16001 pixels"},
        {"1-bit bitmap 100000 x 100000, no limits", bmpClaiming(100000, 100000, 1), none,
         "The file ends before the picture does"},
        {"PNG 100000 x 100000",
         pngClaiming(100000, 100000),
         {},
         "The picture is too large: 100000 × 100000 pixels"},
        {"PNG 100000 x 100000, viewer", pngClaiming(100000, 100000), viewer,
         "The picture is too large: 100000 × 100000 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One name without an extension serves all the cases, so the format has to be found from
        // the bytes.
        put(at("hostile"), c.bytes);
        const tk::LoadedPicture loaded = LoadPicture(at("hostile"), c.limits);
        EXPECT_TRUE(loaded.image.isNull());
        EXPECT_EQ(loaded.error, c.error);
    }
    // With no limits of ours, Qt's own allocation limit refuses it.
    put(at("hostile.png"), pngClaiming(100000, 100000));
    const tk::LoadedPicture unlimited = LoadPicture(at("hostile.png"), none);
    EXPECT_TRUE(unlimited.image.isNull());
    // Checks only that some reason is given, as its wording is not settled by the limits passed
    // in.
    EXPECT_FALSE(unlimited.error.isEmpty());

    // The decoded size counts too.
    const tk::LoadedPicture small =
        LoadPicture(made(pattern(), "p.png", {at("p.png")}), {.maxBytes = 1000});
    // 40 x 30 is 1200 pixels, more than 1000 bytes even at one byte a pixel. Only maxBytes is set
    // here, and the message is the same as for a side that is too long.
    EXPECT_TRUE(small.image.isNull());
    EXPECT_EQ(small.error, "The picture is too large: 40 × 30 pixels");
}

TEST_F(Pictures, SidesUpTo16000LoadBeyondQtsDefaultAllocation)
{
    const PictureLimits viewer{.maxSide = 16000, .maxBytes = 16000ll * 16000 * 8};
    // ImageMagick's policy refuses sides over 16000; PIL makes these.
    const std::pair<const char*, PilPicture> made[] = {
        {"wide.bmp", {.size = {16000, 1}, .colour = qRgb(1, 2, 3)}},
        {"tall.bmp", {.size = {1, 16000}, .colour = qRgb(4, 5, 6)}},
        {"wider.bmp", {.size = {16001, 1}}},
        {"taller.bmp", {.size = {1, 16001}}},
        {"big.png", {.size = {16000, 2200}, .colour = qRgb(7, 8, 9), .format = "PNG"}},
    };
    for (const auto& [name, picture] : made)
        ASSERT_TRUE(writePilPicture(at(name), picture)) << name;
    const tk::LoadedPicture wide = LoadPicture(at("wide.bmp"), viewer);
    EXPECT_EQ(wide.image.size(), QSize(16000, 1));
    // The last pixel of the row shows that the long row was decoded to its end and not merely
    // given the right size.
    EXPECT_EQ(wide.image.pixel(15999, 0), qRgb(1, 2, 3));
    EXPECT_EQ(LoadPicture(at("tall.bmp"), viewer).image.size(), QSize(1, 16000));
    EXPECT_EQ(LoadPicture(at("wider.bmp"), viewer).error,
              "The picture is too large: 16001 × 1 pixels");
    EXPECT_EQ(LoadPicture(at("taller.bmp"), viewer).error,
              "The picture is too large: 1 × 16001 pixels");

    // 134 MiB decoded, over the 128 MiB that Qt allows by default.
    const tk::LoadedPicture big = LoadPicture(at("big.png"), viewer);
    EXPECT_EQ(big.error, "");
    ASSERT_EQ(big.image.size(), QSize(16000, 2200));
    // 16000 x 2200 pixels at 4 bytes are 140,800,000 bytes, and 128 MiB are 134,217,728. At 3
    // bytes a pixel they would be 105,600,000, so the test relies on the picture being held in 32
    // bits.
    EXPECT_GT(big.image.sizeInBytes(), 128ll << 20);
    EXPECT_EQ(big.image.pixel(15999, 2199), qRgb(7, 8, 9));
}

TEST_F(Pictures, SavesA24BitUncompressedBitmapFromAnyFormat)
{
    // Seven pixels take 21 bytes and are padded to 24, so five rows make 120 bytes. The 40-pixel
    // pattern in the "wide" case takes exactly 120 bytes a row and needs no padding, which covers
    // the other branch.
    const QImage p = pattern().copy(0, 0, 7, 5); // rows padded to 4 bytes
    struct Case {
        const char* what;
        QImage image;
    };
    QImage alpha = p.convertToFormat(QImage::Format_ARGB32);
    // One pixel is fully transparent but has a colour. The file keeps no alpha, so the expected
    // image below is reduced to RGB32 as well.
    alpha.setPixel(0, 0, qRgba(10, 20, 30, 0));
    const Case cases[] = {
        {"RGB32", p},
        {"ARGB32", alpha},
        {"RGB888", p.convertToFormat(QImage::Format_RGB888)},
        {"BGR888, as 24-bit bitmaps are read", p.convertToFormat(QImage::Format_BGR888)},
        {"Indexed8", p.convertToFormat(QImage::Format_Indexed8)},
        {"Mono", twoColours().convertToFormat(QImage::Format_Mono)},
        {"Grayscale8", p.convertToFormat(QImage::Format_Grayscale8)},
        {"1 x 1", QImage(1, 1, QImage::Format_RGB32)},
        {"wide", pattern()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = at(QString("%1.bmp").arg(c.what));
        ASSERT_EQ(SavePictureBmp(c.image, path), "");

        const QByteArray bytes = bytesOf(path);
        // Must stop the test when the file is shorter than its headers, because the next two
        // checks read at offsets 28 and 30 directly.
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 24);
        EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 30), 0u);
        // Each row is rounded up to a multiple of 4: for the 1 x 1 image 3 bytes become 4, and the
        // file has 58 bytes.
        EXPECT_EQ(bytes.size(), 54 + (c.image.width() * 3 + 3) / 4 * 4 * c.image.height());

        // Reads back with Qt's own reader instead of LoadPicture, so an error shared by the saving
        // and loading code cannot hide itself.
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "bmp");
        const QImage back = reader.read();
        QImage want = c.image.convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), want);
        // ImageMagick gives a second opinion. Its %z counts bits per channel, so a 24-bit bitmap
        // shows 8.
        EXPECT_EQ(run("identify", {"-format", "%m %wx%h %[compression] %z", path}),
                  QString("BMP3 %1x%2 None 8").arg(c.image.width()).arg(c.image.height()).toUtf8());
    }
    EXPECT_FALSE(SavePictureBmp(QImage(), at("none.bmp")).isEmpty());
    // The null image must be refused without leaving an empty file under the requested name.
    EXPECT_FALSE(QFile::exists(at("none.bmp")));
}

TEST_F(Pictures, ASaveThatFailsKeepsTheOldFile)
{
    const QString folder = at("small");
    ASSERT_TRUE(QDir().mkdir(folder));
    mountTmpfs(folder, 64);
    const QString path = folder + "/old.bmp";
    // The pattern's bitmap takes 54 + 120 * 30 = 3654 bytes and fits the small disk, while the 200
    // x 200 one below needs 120,054 and does not.
    ASSERT_EQ(SavePictureBmp(pattern(), path), "");
    const QByteArray old = bytesOf(path);
    EXPECT_EQ(SavePictureBmp(QImage(200, 200, QImage::Format_RGB32), path),
              "No space left on device");
    EXPECT_EQ(bytesOf(path), old);
    // Hidden files are listed too, so a temporary file left by the failed save would show up even
    // if its name began with a dot.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.bmp"});
    // The mount has to go before the fixture removes its temporary folder, which cannot delete a
    // folder that is still a mount point.
    unmount(folder);
}

} // namespace
