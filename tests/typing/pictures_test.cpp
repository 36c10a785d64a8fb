// The pictures of the typing game as the program carries them: the bytes
// of the embedded files, and what a player sees in them.

#include "game.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <array>

using namespace typing;

namespace {

// The fields keep their defaults when the bytes are too short to hold a header, so an empty read
// yields size 0, no frames and wellFormed false.
struct GifFacts {
    QByteArray signature;
    int width = 0;
    int height = 0;
    int paletteSize = 0; // entries of the global colour table
    int frames = 0;
    // Stays -1 unless a graphic control block has its transparency flag set. With several such
    // blocks the last one wins.
    int transparentIndex = -1;
    bool wellFormed = false;
};

// Walks the blocks of a GIF file.
GifFacts readGif(const QByteArray& bytes)
{
    GifFacts facts;
    // The signature takes 6 bytes and the logical screen descriptor 7, so the first block or the
    // colour table cannot begin before byte 13.
    if (bytes.size() < 13)
        return facts;
    // Reads past the end give 0, so a file that stops in the middle of a block is walked without
    // an index out of range.
    auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    facts.signature = bytes.left(6);
    // GIF stores its numbers low byte first: 57 is the bytes 57, 0, and 300 would be 44, 1.
    facts.width = byte(6) | byte(7) << 8;
    facts.height = byte(8) | byte(9) << 8;
    const uchar packed = byte(10);
    qsizetype at = 13;
    if (packed & 0x80) {
        // The low three bits hold the exponent less one: 7 gives 1 << 8 = 256 entries, 768 bytes,
        // which moves the walk from 13 to 781.
        facts.paletteSize = 1 << ((packed & 7) + 1);
        at += 3 * facts.paletteSize;
    }
    // Block data comes in runs, each led by its length, up to a run of length 0. The loop stops on
    // that zero and the last step passes it, leaving the walk at the next block.
    auto skipSubBlocks = [&] {
        while (at < bytes.size() && byte(at) != 0)
            at += byte(at) + 1;
        ++at;
    };
    while (at < bytes.size()) {
        const uchar kind = byte(at);
        if (kind == 0x3B) {
            // The trailer has to be the very last byte. Bytes after it, or a walk that leaves the
            // loop without meeting it, leave this false.
            facts.wellFormed = at == bytes.size() - 1;
            break;
        }
        if (kind == 0x21) {
            // In a graphic control block the label is at +1, the flags are at +3 with transparency
            // in bit 0, and the transparent index is at +6.
            if (byte(at + 1) == 0xF9 && (byte(at + 3) & 1))
                facts.transparentIndex = byte(at + 6);
            // Steps over the introducer and the label, so that the walk stands on the first run
            // length as skipSubBlocks expects.
            at += 2;
            skipSubBlocks();
        } else if (kind == 0x2C) {
            ++facts.frames;
            // The separator and four two-byte fields fill +0 to +8, so the flags of the image
            // descriptor are at +9. A local colour table may follow its 10 bytes.
            const uchar local = byte(at + 9);
            at += 10;
            if (local & 0x80)
                at += 3 * (1 << ((local & 7) + 1));
            ++at; // the LZW code size
            skipSubBlocks();
        } else {
            // With an unknown block the position of the next one can't be told, so the walk ends
            // with wellFormed still false.
            break;
        }
    }
    return facts;
}

QByteArray resourceBytes(const QString& path)
{
    QFile file(path);
    // EXPECT is used because ASSERT can't return from a function with a result. A failed open is
    // recorded here, and the test goes on with empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The letter sizes of the layout, in pixels.
const struct {
    char letter;
    int width;
    int height;
} sizes[] = {
    {'a', 57, 58}, {'b', 44, 58}, {'c', 43, 58}, {'d', 49, 58}, {'e', 34, 58}, {'f', 34, 58},
    {'g', 58, 58}, {'h', 53, 57}, {'i', 18, 57}, {'j', 35, 57}, {'k', 51, 57}, {'l', 33, 57},
    {'m', 67, 57}, {'n', 56, 57}, {'o', 62, 60}, {'p', 43, 60}, {'q', 63, 60}, {'r', 48, 60},
    {'s', 43, 60}, {'t', 41, 60}, {'u', 52, 60}, {'v', 57, 59}, {'w', 81, 59}, {'x', 57, 59},
    {'y', 56, 57}, {'z', 52, 59},
};

QString letterPath(char letter)
{
    return QStringLiteral(":/typing/%1.gif").arg(QChar(letter));
}

// The ink of a picture, cut to its bounds and scaled to a 24 × 24 grid.
using Mask = std::array<bool, 24 * 24>;

// Finds the smallest rectangle around the ink, then samples the middle of each grid cell. Cutting
// to the bounds takes out margin and size, so pictures of different sizes can be compared by shape
// alone.
Mask maskOf(const QImage& image, bool (*ink)(QRgb))
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
    Mask mask{};
    if (bounds.isEmpty())
        return mask;
    for (int gy = 0; gy < 24; ++gy)
        for (int gx = 0; gx < 24; ++gx) {
            // The centre of cell gx is (2 * gx + 1) / 48 of the width. For a width of 57 the
            // samples run from offset 1 to offset 55, and since 47 / 48 is below 1 they can't
            // leave the bounds.
            const int x = bounds.left() + (2 * gx + 1) * bounds.width() / 48;
            const int y = bounds.top() + (2 * gy + 1) * bounds.height() / 48;
            mask[gy * 24 + gx] = ink(image.pixel(x, y));
        }
    return mask;
}

bool opaque(QRgb pixel)
{
    return qAlpha(pixel) > 0;
}

bool darkInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// A plain bold capital, for telling which letter a picture shows.
Mask referenceLetter(char letter)
{
    // This format has no transparency to tell ink from ground, so the mask is taken with darkInk
    // on white, where the letter pictures use opaque.
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(110);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(QChar(letter).toUpper()));
    painter.end();
    return maskOf(image, darkInk);
}

// Cells inked in both masks over cells inked in either: 200 shared out of 250 gives 0.8. Ink
// missing and ink in excess both lower it, and two empty masks give 0 instead of a division by
// zero.
double overlap(const Mask& a, const Mask& b)
{
    int both = 0;
    int either = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either ? double(both) / either : 0;
}

TEST(TypingPictures, TheLettersAreSingleFrameGif89aWith256ColoursAndIndex1Transparent)
{
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.letter);
        const GifFacts gif = readGif(resourceBytes(letterPath(s.letter)));
        EXPECT_EQ(gif.signature, "GIF89a");
        EXPECT_EQ(gif.width, s.width);
        EXPECT_EQ(gif.height, s.height);
        EXPECT_EQ(gif.paletteSize, 256);
        EXPECT_EQ(gif.frames, 1);
        EXPECT_EQ(gif.transparentIndex, 1);
        EXPECT_TRUE(gif.wellFormed);
        // A second reading through Qt's own decoder, so the size in the header is also that of the
        // decoded picture.
        const QImage image(letterPath(s.letter));
        EXPECT_EQ(image.size(), QSize(s.width, s.height));
    }
}

// A bevelled teal capital with a dark outline and a light rim, on a
// transparent ground.
TEST(TypingPictures, EachLetterIsATealGlassyCapitalOnATransparentGround)
{
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.letter);
        const QImage image = QImage(letterPath(s.letter)).convertToFormat(QImage::Format_ARGB32);
        int solid = 0;
        int teal = 0;
        int dark = 0;
        int light = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qAlpha(p) == 0)
                    continue;
                ASSERT_EQ(qAlpha(p), 255) << "no half-transparent pixels in a GIF";
                ++solid;
                // The alpha byte is cut off so that the pixel compares with plain 24-bit colours.
                const QRgb rgb = p & 0xFFFFFF;
                teal += rgb == 0x31AD9C || rgb == 0x31BDAD; // 49,173,156 and 49,189,173
                dark += qGray(p) < 60;
                light += qGray(p) > 190;
            }
        const int area = image.width() * image.height();
        // The limits scale with the picture: 'a' has 57 × 58 = 3306 pixels, so more than 826 must
        // be solid, and at least one must be clear.
        EXPECT_GT(solid, area / 4);
        EXPECT_LT(solid, area);
        EXPECT_GT(teal, solid / 4);
        EXPECT_GT(dark, 20);
        EXPECT_GT(light, 10);
        // A stroke may run into a corner, but not into all four.
        const bool cornerClear = qAlpha(image.pixel(0, 0)) == 0 ||
                                 qAlpha(image.pixel(image.width() - 1, 0)) == 0 ||
                                 qAlpha(image.pixel(0, image.height() - 1)) == 0 ||
                                 qAlpha(image.pixel(image.width() - 1, image.height() - 1)) == 0;
        EXPECT_TRUE(cornerClear);
    }
}

// Compared with plain capitals, each picture is most like its own letter,
// so no two pictures show the same one.
TEST(TypingPictures, EachPictureIsRecognisablyItsOwnLetter)
{
    std::array<Mask, 26> references;
    for (int i = 0; i < 26; ++i)
        references[i] = referenceLetter(char('a' + i));
    for (const auto& s : sizes) {
        const Mask shown =
            maskOf(QImage(letterPath(s.letter)).convertToFormat(QImage::Format_ARGB32), opaque);
        // If nothing overlaps at all this stays -1, and the character before 'a' then fails the
        // comparison with the expected letter.
        int best = -1;
        double bestOverlap = 0;
        for (int i = 0; i < 26; ++i) {
            const double o = overlap(shown, references[i]);
            if (o > bestOverlap) {
                bestOverlap = o;
                best = i;
            }
        }
        EXPECT_EQ(char('a' + best), s.letter) << "overlap " << bestOverlap;
        // Being the best of 26 is not enough by itself; a shapeless picture would also have some
        // best match.
        EXPECT_GT(bestOverlap, 0.6) << s.letter;
    }
}

TEST(TypingPictures, TheMarkerIsABrownTriangleWithAnOrangeEdgeOnBlack)
{
    const QImage marker = QImage(":/typing/marker.gif").convertToFormat(QImage::Format_ARGB32);
    // The checks below read fixed rows, so a wrong size ends the test here.
    ASSERT_EQ(marker.size(), QSize(23, 21));
    EXPECT_TRUE(resourceBytes(":/typing/marker.gif").startsWith("GIF8"));
    int brown = 0;
    int orange = 0;
    int black = 0;
    for (int y = 0; y < marker.height(); ++y)
        for (int x = 0; x < marker.width(); ++x) {
            const QRgb p = marker.pixel(x, y) & 0xFFFFFF;
            brown += p == 0x804000;
            orange += p == 0xFF8040;
            black += p == 0;
        }
    EXPECT_GT(brown, 60);
    EXPECT_GT(orange, 5);
    EXPECT_GT(black, 60);
    // Pointing down: wide at the top, narrow at the bottom.
    auto widthAt = [&](int y) {
        // Counts whatever is not black, so the brown body and the orange edge both belong to the
        // width.
        int n = 0;
        for (int x = 0; x < marker.width(); ++x)
            n += (marker.pixel(x, y) & 0xFFFFFF) != 0;
        return n;
    };
    EXPECT_GT(widthAt(3), widthAt(15));
    EXPECT_GT(widthAt(15), 0);
}

TEST(TypingPictures, TheIconIsAMagentaTWithABlackShadow)
{
    const QImage icon = QImage(":/icons/typing_t.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(32, 32));
    int magenta = 0;
    int shadow = 0;
    int clear = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb p = icon.pixel(x, y);
            clear += qAlpha(p) == 0;
            magenta += qAlpha(p) == 255 && (p & 0xFFFFFF) == 0xB9007A; // 185,0,122
            // Half-transparent black counts as shadow too; fully clear pixels are left out because
            // their colour may also read as 0.
            shadow += qAlpha(p) > 0 && (p & 0xFFFFFF) == 0;
        }
    EXPECT_GT(magenta, 150);
    EXPECT_GT(shadow, 30);
    EXPECT_GT(clear, 300);
    // A T: a full bar across the top, a stem below it, ground beside it.
    EXPECT_EQ(icon.pixel(16, 5) & 0xFFFFFF, 0xB9007Au);
    // Together with the point at (16, 5) this shows the bar reaching well to the left of the stem.
    EXPECT_EQ(icon.pixel(6, 5) & 0xFFFFFF, 0xB9007Au);
    EXPECT_EQ(icon.pixel(16, 20) & 0xFFFFFF, 0xB9007Au);
    EXPECT_EQ(qAlpha(icon.pixel(4, 20)), 0);
}

} // namespace
