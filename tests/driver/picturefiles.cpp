/*
 * Builds picture files together with the pixels a reader should get from them. Many come from
 * magick, which has convert write a file, reads its bytes back and checks the depth. Other kinds
 * are made from those by split, an edit to one part and join, which works out the offsets again,
 * so the layout changes while the expected pixels carry over. bitmapKinds gathers the uncompressed
 * bitmaps; formatKinds picks some of them by name and adds the run-length, JPEG, GIF and PNG
 * files. Both leave their convert output in the given folder.
 */
#include "picturefiles.h"

#include "fixtures.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace driver {

namespace {

// The fields of a bitmap file, by their place in the info header.
constexpr int sizeField = 0;
constexpr int heightField = 8;
constexpr int compressionField = 16;
constexpr int masksField = 40;

// Bitmap numbers are little-endian whatever the machine, and need not be aligned. The four bytes
// from this place on must lie inside the array.
quint32 field(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

void setField(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

QByteArray little32(quint32 value)
{
    QByteArray bytes(4, '\0');
    setField(bytes, 0, value);
    return bytes;
}

// A bitmap file in its three parts: the info header, what lies between it
// and the rows (masks, palette), and the rows.
struct Parts {
    QByteArray info;
    QByteArray between;
    QByteArray rows;
};

// The file header is 14 bytes: the rows' offset stands at 10, and the info header, which begins
// with its own size, at 14. With a 40-byte header and 256 colours the rows start at 14 + 40 + 1024
// = 1078, so the middle part gets 1024 bytes.
Parts split(const QByteArray& bmp)
{
    const int offset = int(field(bmp, 10));
    const int infoSize = int(field(bmp, 14));
    return {bmp.mid(14, infoSize), bmp.mid(14 + infoSize, offset - 14 - infoSize), bmp.mid(offset)};
}

// File size and row offset come from the parts' lengths, so an edit may lengthen or shorten a part
// freely. The info header's own size field is not touched here; whoever changes its length must
// set it.
QByteArray join(const Parts& parts)
{
    const int offset = 14 + int(parts.info.size() + parts.between.size());
    return "BM" + little32(quint32(offset + parts.rows.size())) + little32(0) + little32(offset) +
           parts.info + parts.between + parts.rows;
}

int bitsOf(const QByteArray& bmp)
{
    // The 12-byte core header holds width and height in 16 bits each, so the bit count comes four
    // bytes earlier in the file: at 14 + 10 rather than 14 + 14.
    const int at = field(bmp, 14) == 12 ? 24 : 28;
    return qFromLittleEndian<quint16>(bmp.constData() + at);
}

// Plain, bit fields: 0 or 3.
quint32 compressionOf(const QByteArray& bmp)
{
    // The core header has no compression field; reading one would run into the palette or the
    // rows.
    return field(bmp, 14) == 12 ? 0 : field(bmp, 14 + compressionField);
}

// The info header cut to a shorter kind.
QByteArray withHeader(const QByteArray& bmp, int infoSize)
{
    Parts parts = split(bmp);
    // Going from 124 to 108 bytes drops only the tail. The masks at 40 to 55 stay inside the
    // header, and join moves the row offset 16 bytes forward to match.
    parts.info = parts.info.left(infoSize);
    setField(parts.info, sizeField, quint32(infoSize));
    return join(parts);
}

// The 40-byte header with the colour masks after it, three or four.
QByteArray withMasksAfter(const QByteArray& bmp, int count, quint32 compression)
{
    Parts parts = split(bmp);
    // The masks must be copied out before the header is cut to 40 bytes, as they lie just past the
    // cut. Three masks take 12 bytes and, with nothing else in between, put the rows at 14 + 40 +
    // 12 = 66; four put them at 70.
    parts.between = parts.info.mid(masksField, 4 * count) + parts.between;
    parts.info = parts.info.left(40);
    setField(parts.info, sizeField, 40);
    setField(parts.info, compressionField, compression);
    return join(parts);
}

// The 40-byte header without masks: the default ones apply.
QByteArray plain(const QByteArray& bmp)
{
    Parts parts = split(bmp);
    parts.info = parts.info.left(40);
    setField(parts.info, sizeField, 40);
    // With compression 0, 16-bit pixels are read as 5-5-5, so this keeps the picture only for a
    // file already stored that way.
    setField(parts.info, compressionField, 0);
    return join(parts);
}

// A 32-bit bitmap's pixels stored red, green, blue, alpha from the top
// byte down, with the masks that say so.
QByteArray rgbaOrder(const QByteArray& bmp)
{
    Parts parts = split(bmp);
    for (qsizetype at = 0; at + 4 <= parts.rows.size(); at += 4) {
        const quint32 argb = field(parts.rows, int(at));
        // Moves alpha from the top byte to the bottom: 0x40112233 becomes 0x11223340.
        setField(parts.rows, int(at), argb << 8 | argb >> 24);
    }
    // In the header's order of red, green, blue, alpha, matching the pixels just turned.
    const quint32 masks[4] = {0xff000000, 0xff0000, 0xff00, 0xff};
    for (int i = 0; i < 4; ++i)
        setField(parts.info, masksField + 4 * i, masks[i]);
    return join(parts);
}

// The pixels as ImageMagick reads the file.
QImage magickPixels(const QString& path)
{
    // Only the first image of the file is taken, and PNG32 makes convert write an alpha channel
    // even for an opaque picture. The PNG comes through standard output, so no extra file is left
    // in the folder.
    const QByteArray png = run("convert", {path + "[0]", "PNG32:-"});
    return QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
}

QImage opaque(const QImage& image)
{
    // Passing through RGB32 sets alpha to 255 and leaves the colours as they are; nothing is
    // blended with a background.
    return image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32);
}

// Sixteen colours in short runs, 37 pixels wide: rows padded at 4 bits.
QImage sixteenColours()
{
    // At 4 bits a row of 37 pixels needs 18.5 bytes, so it takes 19 and is padded to 20.
    QImage image(37, 11, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The colour changes every three pixels and shifts by five from row to row, so rows
            // differ from their neighbours and a wrong row order or offset shows.
            const int i = (x / 3 + y * 5) % 16;
            image.setPixel(x, y, qRgb(i * 17, 255 - i * 13, (i * 71) % 256));
        }
    return image;
}

// The pattern at an odd size, so that every depth pads its rows.
QImage padded()
{
    // Rows are padded to a multiple of four bytes: 39 pixels take 39 bytes at 8 bits, stored as
    // 40, 78 stored as 80 at 16 bits, and 117 stored as 120 at 24.
    return pattern().copy(0, 0, 39, 29);
}

QImage withAlpha(const QImage& image)
{
    QImage translucent = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x) {
            const QRgb p = translucent.pixel(x, y);
            // Alpha runs from 40 to 239, so no pixel is fully clear or fully opaque; the pixel at
            // 1,1 gets 40 + 18 = 58.
            translucent.setPixel(x, y,
                                 qRgba(qRed(p), qGreen(p), qBlue(p), 40 + (x * 7 + y * 11) % 200));
        }
    return translucent;
}

// Alpha matters only for 16 and 32 bits, which share the default case. 4-bit pictures are held one
// byte a pixel, like 8-bit ones.
QImage::Format heldAs(int bits, bool alpha)
{
    switch (bits) {
    case 1:
        return QImage::Format_Mono;
    case 4:
    case 8:
        return QImage::Format_Indexed8;
    case 24:
        return QImage::Format_BGR888;
    default:
        return alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    }
}

// A bitmap made by ImageMagick from the picture with convert's options
// before the output, which names the header kind (BMP2: core, BMP3: info,
// BMP: V5); uncompressed unless the options say otherwise.
PictureFile magick(const QString& folder, const QString& name, const QImage& picture,
                   const QStringList& options, const QString& kind, int bits)
{
    const QString path = folder + "/" + name;
    // Added only when the caller names no compression, so that its own choice is not overridden by
    // a later option.
    const QStringList plainRows =
        options.contains("-compress") ? QStringList() : QStringList{"-compress", "None"};
    convertPicture(picture, path, options + plainRows + QStringList{kind + ":" + path});
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // The expected pixels are those of the source picture, not of the file, so a picture given
    // here must fit the depth without loss. 16 bits are the exception, handled below.
    PictureFile made{name, file.readAll(), picture.convertToFormat(QImage::Format_ARGB32),
                     heldAs(bits, picture.hasAlphaChannel())};
    // convert may choose another depth than the options suggest; without this check a kind could
    // go untested under its name.
    EXPECT_EQ(bitsOf(made.bytes), bits) << name.toStdString();
    if (!options.contains("-compress")) {
        // 0 and 3 leave no remainder, while the run-length kinds 1 and 2 do.
        EXPECT_EQ(compressionOf(made.bytes) % 3, 0u) << name.toStdString();
    }
    if (bits == 16) {
        // Fewer bits a colour: the file holds what ImageMagick made of
        // them, which it reads back spread over 0 to 255, except that it
        // reads 4 bits as sixteenths where they are fifteenths.
        made.pixels = magickPixels(path);
        if (picture.hasAlphaChannel()) {
            // The whole division finds the 4-bit value and 17 spreads it to the full range: 128
            // gives 8 and then 136, 240 gives 15 and then 255.
            const auto fifteenths = [](int sixteenths) { return sixteenths / 16 * 17; };
            for (int y = 0; y < made.pixels.height(); ++y)
                for (int x = 0; x < made.pixels.width(); ++x) {
                    const QRgb p = made.pixels.pixel(x, y);
                    made.pixels.setPixel(x, y,
                                         qRgba(fifteenths(qRed(p)), fifteenths(qGreen(p)),
                                               fifteenths(qBlue(p)), fifteenths(qAlpha(p))));
                }
        }
    }
    return made;
}

// Takes the pixels over from the source, so the new bytes must still describe the same picture.
// Without alpha, both the pixels and the held format become opaque ones.
PictureFile rewritten(const PictureFile& from, const QString& name, const QByteArray& bytes,
                      bool keepsAlpha = true)
{
    PictureFile made{name, bytes, keepsAlpha ? from.pixels : opaque(from.pixels), from.held};
    if (!keepsAlpha && made.held == QImage::Format_ARGB32)
        made.held = QImage::Format_RGB32;
    return made;
}

PictureFile turned(const PictureFile& from)
{
    QString name = from.name;
    // The name must contain ".bmp", or the turned kind would share its source's name.
    name.replace(".bmp", ", top down.bmp");
    return {name, topDown(from.bytes), from.pixels, from.held};
}

// A run-length 4-bit bitmap of a picture of at most 16 colours: each row
// as runs of one colour, ended by the end of its line, the last by the end
// of the picture.
QByteArray runLength4(const QImage& picture)
{
    // Colours are numbered in the order they first appear, reading from the top left, and the rows
    // below refer to those numbers.
    QList<QRgb> palette;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (!palette.contains(picture.pixel(x, y)))
                palette.append(picture.pixel(x, y));
    EXPECT_LE(palette.size(), 16);
    QByteArray rows;
    // Rows are stored bottom up, so the picture's row 0 comes last and gets the end-of-picture
    // mark.
    for (int y = picture.height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width();) {
            const QRgb colour = picture.pixel(x, y);
            int run = 1;
            // A run's length is stored in one byte, hence at most 255; a longer run goes on in the
            // next pair.
            while (x + run < picture.width() && run < 255 && picture.pixel(x + run, y) == colour)
                ++run;
            const int index = int(palette.indexOf(colour));
            rows += char(run);
            // Each half of the byte colours every other pixel of the run, so the same index in
            // both gives one colour: index 5 makes 0x55.
            rows += char(index << 4 | index);
            x += run;
        }
        // The lengths are given because the marks contain zero bytes, at which a plain string
        // would end.
        rows += y > 0 ? QByteArray("\0\0", 2) : QByteArray("\0\1", 2);
    }
    QByteArray info(40, '\0');
    setField(info, sizeField, 40);
    setField(info, 4, quint32(picture.width()));
    setField(info, heightField, quint32(picture.height()));
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(4, info.data() + 14);
    setField(info, compressionField, 2);
    // For sixteenColours each row is 12 runs of three pixels and one of a single pixel: 26 bytes
    // and a 2-byte mark, so 11 rows make 308.
    setField(info, 20, quint32(rows.size()));
    setField(info, 32, 16);
    // All sixteen entries are written, black where unused, to agree with the count in the header.
    // The mask clears the alpha byte, as the fourth byte of a palette entry is reserved.
    QByteArray colours;
    for (int i = 0; i < 16; ++i)
        colours += little32(i < palette.size() ? palette[i] & 0xffffff : 0);
    return join({info, colours, rows});
}

} // namespace

std::string pixelDifference(const QImage& got, const QImage& want)
{
    if (got.size() != want.size())
        return QString("%1 x %2 pixels, not %3 x %4")
            .arg(got.width())
            .arg(got.height())
            .arg(want.width())
            .arg(want.height())
            .toStdString();
    // Brought to one format, so that an indexed picture and a true-colour one compare by colour.
    const QImage a = got.convertToFormat(QImage::Format_ARGB32);
    const QImage b = want.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    QString first;
    // The counter goes up only at differing pixels, and its old value of 0 marks the first, whose
    // text is kept.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QString("%1 at %2,%3, not %4")
                            .arg(a.pixel(x, y), 8, 16, QChar('0'))
                            .arg(x)
                            .arg(y)
                            .arg(b.pixel(x, y), 8, 16, QChar('0'));
    return count ? QString("%1 pixels differ, first %2").arg(count).arg(first).toStdString() : "";
}

// Replaces a file of that name. The file closes on return, so another program can read it right
// away.
QString written(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QList<PictureFile> bitmapKinds(const QString& folder)
{
    const QImage colours = padded();
    const QImage sixteen = sixteenColours();
    const QImage two = twoColours();
    const QImage translucent = withAlpha(colours);
    const QStringList truecolour{"-type", "truecolor"};
    const QStringList palette{"-type", "palette"};

    const PictureFile one = magick(folder, "1-bit.bmp", two, {"-type", "bilevel"}, "BMP3", 1);
    const PictureFile four = magick(folder, "4-bit.bmp", sixteen, palette, "BMP3", 4);
    const PictureFile eight = magick(folder, "8-bit.bmp", colours, palette, "BMP3", 8);
    const PictureFile rgb565 =
        magick(folder, "16-bit 5-6-5, V5.bmp", colours,
               truecolour + QStringList{"-define", "bmp:subtype=RGB565"}, "BMP", 16);
    const PictureFile rgb555 =
        magick(folder, "16-bit 5-5-5, V5.bmp", colours,
               truecolour + QStringList{"-define", "bmp:subtype=RGB555"}, "BMP", 16);
    const PictureFile argb4444 =
        magick(folder, "16-bit 4-4-4-4 with alpha, V5.bmp", translucent,
               {"-type", "truecolormatte", "-define", "bmp:subtype=ARGB4444"}, "BMP", 16);
    const PictureFile rgb = magick(folder, "24-bit.bmp", colours, truecolour, "BMP3", 24);
    const PictureFile argb = magick(folder, "32-bit with alpha, V5.bmp", translucent,
                                    {"-type", "truecolormatte"}, "BMP", 32);
    // The fourth byte of a plain 32-bit pixel is no alpha.
    PictureFile reserved =
        magick(folder, "32-bit, its fourth byte set.bmp", translucent,
               {"-type", "truecolormatte", "-define", "bmp3:alpha=true"}, "BMP3", 32);
    // magick expected the alpha it was given; here a reader must ignore that byte, so pixels and
    // format are replaced by opaque ones.
    reserved.pixels = opaque(withAlpha(colours));
    reserved.held = QImage::Format_RGB32;

    return {
        one,
        magick(folder, "1-bit, core header.bmp", two, {"-type", "bilevel"}, "BMP2", 1),
        four,
        magick(folder, "4-bit, core header.bmp", sixteen, palette, "BMP2", 4),
        eight,
        magick(folder, "8-bit, core header.bmp", colours, palette, "BMP2", 8),
        rgb565,
        rewritten(rgb565, "16-bit 5-6-5, V4.bmp", withHeader(rgb565.bytes, 108)),
        rewritten(rgb565, "16-bit 5-6-5, masks after the header.bmp",
                  withMasksAfter(rgb565.bytes, 3, 3)),
        rgb555,
        rewritten(rgb555, "16-bit plain.bmp", plain(rgb555.bytes)),
        argb4444,
        rewritten(argb4444, "16-bit 4-4-4-4, four masks after the header.bmp",
                  withMasksAfter(argb4444.bytes, 4, 6)),
        rgb,
        magick(folder, "24-bit, core header.bmp", colours, truecolour, "BMP2", 24),
        magick(folder, "24-bit, V5.bmp", colours, truecolour, "BMP", 24),
        argb,
        rewritten(argb, "32-bit with alpha, V4.bmp", withHeader(argb.bytes, 108)),
        rewritten(argb, "32-bit with alpha, four masks after the header.bmp",
                  withMasksAfter(argb.bytes, 4, 6)),
        rewritten(argb, "32-bit, three masks after the header.bmp",
                  withMasksAfter(argb.bytes, 3, 3), false),
        rewritten(argb, "32-bit with alpha, masks in another order.bmp", rgbaOrder(argb.bytes)),
        reserved,
        turned(one),
        turned(four),
        turned(eight),
        turned(rgb565),
        turned(rgb),
        turned(argb),
    };
}

QList<PictureFile> formatKinds(const QString& folder)
{
    QList<PictureFile> kinds;
    for (const PictureFile& bitmap : bitmapKinds(folder)) {
        // These must match the names in bitmapKinds exactly, or the kind silently drops out.
        for (const char* name : {"1-bit.bmp", "4-bit.bmp", "8-bit.bmp", "16-bit 5-6-5, V5.bmp",
                                 "24-bit.bmp", "32-bit with alpha, V5.bmp"})
            if (bitmap.name == name)
                kinds.append(bitmap);
    }
    const QImage colours = padded();
    kinds.append(
        magick(folder, "rle8.bmp", colours, {"-type", "palette", "-compress", "RLE"}, "BMP3", 8));
    const QByteArray rle4 = runLength4(sixteenColours());
    // No held format is given, so it stays invalid, as for the other formats below.
    kinds.append({"rle4.bmp", rle4, magickPixels(written(folder, "rle4.bmp", rle4))});
    const struct {
        const char* name;
        QStringList options;
    } others[] = {
        {"baseline.jpg", {}},
        {"progressive.jpg", {"-interlace", "JPEG"}},
        {"picture.gif", {}},
        {"picture.png", {}},
    };
    for (const auto& other : others) {
        const QString path = folder + "/" + other.name;
        convertPicture(colours, path, other.options + QStringList{path});
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Read back through ImageMagick rather than taken from the source, since JPEG loses detail
        // and GIF has at most 256 colours.
        kinds.append({other.name, file.readAll(), magickPixels(path)});
    }
    return kinds;
}

} // namespace driver
