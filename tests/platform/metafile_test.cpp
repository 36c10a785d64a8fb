/*
 * Builds Windows metafiles record by record, has the toolkit read them, and checks the pixels, the
 * size or the reason for refusal. A test passes a function that adds records to a writer, the
 * finished bytes go to the reader, and what returns holds either an image or an error text. Tables
 * of cases cover the single drawing records, the size of the picture, damaged files, and the
 * limits on decoded bitmaps and painted pixels, and one large page combines many records. The
 * fixture's temporary folder and file counter give the written files their places.
 */
#include "tests/driver/driver.h"
#include "tests/platform/wmfwriter.h"
#include "toolkit/platform/metafile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

using namespace driver;

namespace {

// Alpha is 0xFF throughout, because QImage::pixel returns opaque values for an image without
// transparency and the comparisons are exact.
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb black = 0xFF000000;
constexpr QRgb red = 0xFFFF0000;
constexpr QRgb green = 0xFF00FF00;
constexpr QRgb blue = 0xFF0000FF;
constexpr QRgb yellow = 0xFFFFFF00;
constexpr QRgb cyan = 0xFF00FFFF;

// The same colours in the form that records carry. A COLORREF has red in its lowest byte and a
// QRgb has blue there, so the two sets cannot stand in for each other.
const U_COLORREF redRef = wmf::rgb(255, 0, 0);
const U_COLORREF greenRef = wmf::rgb(0, 255, 0);
const U_COLORREF blueRef = wmf::rgb(0, 0, 255);
const U_COLORREF blackRef = wmf::rgb(0, 0, 0);
const U_COLORREF whiteRef = wmf::rgb(255, 255, 255);

class Metafile : public UserTest {
protected:
    // A file of 100 x 100 pixels at 96 dots per inch, whose logical units
    // are those pixels, with what the test adds.
    QByteArray write(const std::function<void(wmf::Writer&)>& records, bool pixels = true)
    {
        // The frame is 1500 units of 1/1440 inch, and 1500 / 1440 × 96 = 100 pixels. The counter
        // is raised first, so the files are named 1.wmf, 2.wmf and so on.
        wmf::Writer w(dir.filePath(QString::number(++files) + ".wmf"), 1500, 1500);
        // Sets a window of 100 x 100 units before the test's own records, so that the coordinates
        // in a test are also the pixels it checks.
        if (pixels)
            w.pixels(100, 100);
        records(w);
        return w.finish();
    }
    // Every file read is also kept where KANTEL_METAFILE_SEEDS says: the
    // fuzzer starts from them.
    static tk::LoadedPicture read(const QByteArray& file, double dpi = 96,
                                  const tk::PictureLimits& limits = {})
    {
        // With the variable unset nothing is written. Naming a seed by the SHA-1 of its content
        // makes equal files share one name, so repeated runs do not pile up copies. A seed that
        // cannot be opened is passed over and the test goes on.
        if (const QString seeds = qEnvironmentVariable("KANTEL_METAFILE_SEEDS"); !seeds.isEmpty()) {
            QFile seed(QDir(seeds).filePath(QString::fromLatin1(
                QCryptographicHash::hash(file, QCryptographicHash::Sha1).toHex())));
            if (seed.open(QIODevice::WriteOnly))
                seed.write(file);
        }
        return gui([&] { return tk::readMetafile(file, {.dotsPerInch = dpi, .limits = limits}); });
    }

    QTemporaryDir dir;
    int files = 0;
};

// The pixels of a colour within a rectangle and outside it.
int count(const QImage& image, QRgb colour, const QRect& within = {})
{
    int n = 0;
    // A null rectangle stands for the whole image. Any other is cut to the image first, so pixel()
    // is not asked for a position outside, and a rectangle wholly outside counts nothing.
    const QRect area = within.isNull() ? image.rect() : within & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour;
    }
    return n;
}

QRect boundsOf(const QImage& image, QRgb colour)
{
    // Starts as a null rectangle and grows by each match, since uniting with a null rectangle
    // gives the other one. If no pixel has the colour it stays null, with right and bottom at -1,
    // and checks for a smallest right or bottom edge then fail.
    QRect r;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == colour)
                r |= QRect(x, y, 1, 1);
        }
    }
    return r;
}

void solidBrush(wmf::Writer& w, U_COLORREF colour)
{
    // The brush stays in the file's object table after this, taking one place. Rows that depend on
    // object numbers have to count it.
    w.select(w.brush(U_BS_SOLID, colour));
}
void nullPen(wmf::Writer& w)
{
    // Without an outline, the edge of a shape is the edge of its fill. Width and colour have no
    // effect on a null pen.
    w.select(w.pen(U_PS_NULL, 0, blackRef));
}
void fillAll(wmf::Writer& w, U_COLORREF colour)
{
    // The fill goes through whatever raster operation and clip are in force, so a row that tests
    // one of those sets it before calling this.
    nullPen(w);
    solidBrush(w, colour);
    w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 100, 100)));
}

// A five-pointed star drawn in one stroke, whose middle is inside it
// twice.
std::vector<U_POINT16> star()
{
    std::vector<U_POINT16> points;
    for (int i = 0; i < 5; ++i) {
        // Starts at the top and turns by 4π/5, or 144 degrees, a step, joining every second corner
        // of a pentagon. The first point is (50, 5), 45 above the centre. The outline goes round
        // the centre twice, which is what tells the two fill modes apart.
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        points.push_back(wmf::pt(static_cast<int>(50 + 45 * std::cos(a)),
                                 static_cast<int>(50 + 45 * std::sin(a))));
    }
    return points;
}

QImage bitmapOf(std::initializer_list<QRgb> pixels, int width)
{
    // Pixels are given row by row from the top, and their number has to be a multiple of the
    // width. Four pixels with width 2 make two rows, the first two on top.
    const int height = static_cast<int>(pixels.size()) / width;
    QImage image(width, height, QImage::Format_RGB32);
    int i = 0;
    for (QRgb p : pixels) {
        image.setPixel(i % width, i / width, p);
        ++i;
    }
    return image;
}

// One picture to draw and what to expect of it. Single pixels are compared exactly. The function
// is for what has no fixed position, such as the gaps of a dash or the shape of a letter.
struct Row {
    const char* what;
    std::function<void(wmf::Writer&)> records;
    std::vector<std::pair<QPoint, QRgb>> pixels;
    std::function<void(const QImage&)> check = {};
};

TEST_F(Metafile, EachKindOfRecordDrawsWhereItSays)
{
    // Each row is written to a file of its own and starts on a white ground. Boxes leave out their
    // right and bottom edges: box(10, 10, 50, 40) has its last pixel at (49, 39), and (50, 40)
    // stays white.
    const Row rows[] = {
        {"a rectangle: the pen on its last pixels inside, the brush within",
         [](wmf::Writer& w) {
             w.select(w.pen(U_PS_SOLID, 0, blackRef));
             solidBrush(w, redRef);
             w.add(U_WMRRECTANGLE_set(wmf::box(10, 10, 50, 40)));
         },
         {{{10, 10}, black}, {{49, 39}, black}, {{30, 25}, red}, {{50, 40}, white}, {{5, 5}, white}}},
        {"a null pen: no outline",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             w.add(U_WMRRECTANGLE_set(wmf::box(10, 10, 50, 40)));
         },
         {{{10, 10}, red}, {{49, 39}, red}, {{50, 40}, white}}},
        {"a null brush: the inside stays",
         [](wmf::Writer& w) {
             w.select(w.pen(U_PS_SOLID, 0, blackRef));
             // The brush is given red, which must not appear: a null brush paints nothing whatever
             // its colour.
             w.select(w.brush(U_BS_NULL, redRef));
             w.add(U_WMRRECTANGLE_set(wmf::box(10, 10, 50, 40)));
         },
         {{{10, 10}, black}, {{30, 25}, white}}},
        {"an ellipse: filled within, empty at the corners of its box",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             // The centre is (50, 35) with radii 40 and 25. The point (15, 35) is 35 from the
             // centre and inside, while at (12, 12) the sum (38/40)² + (23/25)² is about 1.75,
             // over 1 and so outside.
             w.add(U_WMRELLIPSE_set(wmf::box(10, 10, 90, 60)));
         },
         {{{50, 35}, red}, {{15, 35}, red}, {{85, 35}, red}, {{12, 12}, white}, {{88, 58}, white}}},
        {"a round rectangle: round at its corners, straight between",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             // The corners are quarters of a 40 x 40 ellipse, with radius 20. The point (11, 11)
             // is 19 across and 19 down from the corner's centre at (30, 30), and 361 + 361 = 722
             // is more than 400, so it stays white.
             w.add(U_WMRROUNDRECT_set(40, 40, wmf::box(10, 10, 90, 90)));
         },
         {{{11, 11}, white}, {{88, 88}, white}, {{50, 10}, red}, {{10, 50}, red}, {{50, 50}, red}}},
        {"a polygon, alternate filling: the star's middle stays empty",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             const auto points = star();
             // No fill mode is set before this, so the row also shows that alternate filling is
             // what a file starts with. The middle is enclosed twice, an even number, and stays
             // empty.
             w.add(U_WMRPOLYGON_set(static_cast<uint16_t>(points.size()), points.data()));
         },
         {{{50, 50}, white}, {{50, 12}, red}}},
        {"a polygon, winding filling: the star's middle is filled",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             // The mode has to come before the polygon, as it applies to the records after it.
             // Enclosed twice in one direction, the middle now counts as inside.
             w.add(U_WMRSETPOLYFILLMODE_set(U_WINDING));
             const auto points = star();
             w.add(U_WMRPOLYGON_set(static_cast<uint16_t>(points.size()), points.data()));
         },
         {{{50, 50}, red}, {{50, 12}, red}}},
        {"a polyline: the pen along it, nothing filled",
         [](wmf::Writer& w) {
             w.select(w.pen(U_PS_SOLID, 0, redRef));
             solidBrush(w, blueRef);
             // The point (50, 50) lies on the straight way back from (90, 90) to (10, 10). White
             // there shows both that the line is not closed and that the blue brush is not used.
             const U_POINT16 points[] = {wmf::pt(10, 10), wmf::pt(90, 10), wmf::pt(90, 90)};
             w.add(U_WMRPOLYLINE_set(3, points));
         },
         {{{50, 10}, red}, {{90, 50}, red}, {{50, 50}, white}}},
        {"a poly-polygon: two squares, one with a hole",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             // The second square lies inside the first and runs in the same direction, so it is a
             // hole only under alternate filling, the starting mode.
             const U_POINT16 points[] = {
                 wmf::pt(10, 10), wmf::pt(40, 10), wmf::pt(40, 40), wmf::pt(10, 40),
                 wmf::pt(20, 20), wmf::pt(30, 20), wmf::pt(30, 30), wmf::pt(20, 30),
                 wmf::pt(60, 60), wmf::pt(90, 60), wmf::pt(90, 90), wmf::pt(60, 90)};
             // The three outlines share one array of points and are told apart by these counts,
             // which have to add up to its 12 points.
             const uint16_t counts[] = {4, 4, 4};
             w.add(U_WMRPOLYPOLYGON_set(3, counts, points));
         },
         {{{15, 15}, red}, {{25, 25}, white}, {{75, 75}, red}, {{50, 50}, white}}},
        {"a line from the current position, three pixels wide",
         [](wmf::Writer& w) {
             w.select(w.pen(U_PS_SOLID, 3, blueRef));
             // The line record holds only its end, so the start comes from this move. White at (5,
             // 50) shows that it does not begin at the edge.
             w.add(U_WMRMOVETO_set(wmf::pt(10, 50)));
             w.add(U_WMRLINETO_set(wmf::pt(90, 50)));
         },
         {{{50, 50}, blue}, {{50, 49}, blue}, {{50, 51}, blue}, {{50, 47}, white}, {{5, 50}, white}}},
        {"a pen 9 wide",
         [](wmf::Writer& w) {
             // Nine pixels centred on row 50 reach from 46 to 54, and both ends are checked. The
             // white points at 43 and 57 leave a little room for how the edge is rounded.
             w.select(w.pen(U_PS_SOLID, 9, redRef));
             w.add(U_WMRMOVETO_set(wmf::pt(10, 50)));
             w.add(U_WMRLINETO_set(wmf::pt(90, 50)));
         },
         {{{50, 46}, red}, {{50, 54}, red}, {{50, 43}, white}, {{50, 57}, white}}},
        {"a dashed pen leaves gaps along its line",
         [](wmf::Writer& w) {
             // In transparent mode the gaps of the dash show the ground instead of being filled
             // with the background colour.
             w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
             w.select(w.pen(U_PS_DASH, 0, redRef));
             w.add(U_WMRMOVETO_set(wmf::pt(0, 50)));
             w.add(U_WMRLINETO_set(wmf::pt(100, 50)));
         },
         {},
         [](const QImage& image) {
             const QRect line(0, 50, 100, 1);
             EXPECT_GT(count(image, red, line), 20);
             EXPECT_GT(count(image, white, line), 10);
             // All the red lies in row 50, so a pen of width 0 draws a line one pixel high.
             EXPECT_EQ(count(image, red), count(image, red, line));
         }},
        {"a dashed or dotted pen wider than one unit draws solid, one of one unit dotted",
         [](wmf::Writer& w) {
             w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
             // These are drawn at rows 20, 50 and 80 in this order, so the check expects no gaps
             // at the first two and gaps at the last.
             const std::pair<uint16_t, uint16_t> pens[] = {
                 {U_PS_DASH, 2}, {U_PS_DOT, 5}, {U_PS_DOT, 1}};
             int y = 20;
             for (const auto& [style, width] : pens) {
                 w.select(w.pen(style, width, redRef));
                 w.add(U_WMRMOVETO_set(wmf::pt(0, y)));
                 w.add(U_WMRLINETO_set(wmf::pt(100, y)));
                 y += 30;
             }
         },
         {},
         [](const QImage& image) {
             // No column without the line: no gaps.
             for (const int y : {20, 50}) {
                 int gaps = 0;
                 // A column counts as a gap if it has no red within three rows of the line, which
                 // covers the widest pen here, of 5.
                 for (int x = 0; x < 100; ++x)
                     gaps += count(image, red, QRect(x, y - 3, 1, 7)) == 0;
                 EXPECT_EQ(gaps, 0) << "along " << y;
             }
             EXPECT_GT(count(image, white, QRect(0, 80, 100, 1)), 10);
         }},
        {"a hatched brush: red lines on the background colour",
         [](wmf::Writer& w) {
             // The background mode is left as a file starts, opaque, so this colour must fill the
             // space between the hatch lines. No white may be left.
             w.add(U_WMRSETBKCOLOR_set(greenRef));
             nullPen(w);
             w.select(w.brush(U_BS_HATCHED, redRef, U_HS_HORIZONTAL));
             w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 100, 100)));
         },
         {},
         [](const QImage& image) {
             // Taken across the horizontal lines, so that one column meets several of them along
             // with the ground between.
             const QRect column(50, 0, 1, 100);
             EXPECT_GT(count(image, red, column), 5);
             EXPECT_GT(count(image, green, column), 50);
             EXPECT_EQ(count(image, white), 0);
             // The lines run across: a row is all of one colour.
             EXPECT_EQ(count(image, image.pixel(3, 40), QRect(0, 40, 100, 1)), 100);
         }},
        {"a hatched brush on a transparent background",
         [](wmf::Writer& w) {
             // With a transparent background the space between the lines keeps the white ground.
             // The row checked below runs across the vertical lines.
             w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
             nullPen(w);
             w.select(w.brush(U_BS_HATCHED, redRef, U_HS_VERTICAL));
             w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 100, 100)));
         },
         {},
         [](const QImage& image) {
             const QRect row(0, 50, 100, 1);
             EXPECT_GT(count(image, red, row), 5);
             EXPECT_GT(count(image, white, row), 50);
         }},
        {"an arc: only its part of the ellipse, counter-clockwise from the start",
         [](wmf::Writer& w) {
             w.select(w.pen(U_PS_SOLID, 0, redRef));
             // From three o'clock to twelve: the top-right quarter.
             w.add(U_WMRARC_set(wmf::pt(90, 50), wmf::pt(50, 10), wmf::box(10, 10, 90, 90)));
         },
         {},
         [](const QImage& image) {
             // The three areas stop two or three pixels short of the lines through the centre,
             // since the ends of the arc may spill over by a pixel. One holds the quarter expected
             // and the others the left half and the lower half.
             EXPECT_GT(count(image, red, QRect(51, 10, 40, 38)), 20);
             EXPECT_EQ(count(image, red, QRect(10, 10, 38, 80)), 0);
             EXPECT_EQ(count(image, red, QRect(10, 53, 80, 40)), 0);
         }},
        {"a pie: the slice filled up to the centre",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             // The same two directions as the arc above. The point (75, 25) is about 35 from the
             // centre, inside the radius of 40, and each of the other three quarters has a point
             // that must stay white.
             w.add(U_WMRPIE_set(wmf::pt(90, 50), wmf::pt(50, 10), wmf::box(10, 10, 90, 90)));
         },
         {{{60, 40}, red}, {{75, 25}, red}, {{40, 40}, white}, {{40, 60}, white}, {{60, 60}, white}}},
        {"a chord: filled on the arc's side of the chord",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             // From three o'clock to nine, counter-clockwise, is the upper half. The chord is row
             // 50, and the points at rows 45 and 55 in column 20 lie on either side of it.
             w.add(U_WMRCHORD_set(wmf::pt(90, 50), wmf::pt(10, 50), wmf::box(10, 10, 90, 90)));
         },
         {{{50, 30}, red}, {{20, 45}, red}, {{50, 70}, white}, {{20, 55}, white}}},
        {"a pixel set", [](wmf::Writer& w) { w.add(U_WMRSETPIXEL_set(blueRef, wmf::pt(33, 44))); },
         {{{33, 44}, blue}, {{34, 44}, white}, {{33, 45}, white}}},
        {"text in the text colour, from its top-left corner",
         [](wmf::Writer& w) {
             // A negative height asks for characters of that size, while a positive one would be
             // the height of the whole cell.
             w.select(w.font(-20, "DejaVu Sans"));
             w.add(U_WMRSETTEXTCOLOR_set(redRef));
             w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
             char text[] = "Hello";
             w.add(U_WMRTEXTOUT_set(wmf::pt(10, 10), text));
         },
         {},
         [](const QImage& image) {
             const QRect ink = boundsOf(image, red);
             EXPECT_GT(count(image, red), 50);
             EXPECT_GE(ink.left(), 10);
             EXPECT_GE(ink.top(), 10);
             // The limits are loose because the exact outline of a letter depends on the font's
             // rendering: the ink has to start at or after the point and be about one line high.
             EXPECT_LE(ink.bottom(), 32);
             EXPECT_GT(ink.width(), 30);
             // Only the text colour and the ground: no smoothing.
             EXPECT_EQ(count(image, red) + count(image, white), 100 * 100);
         }},
        {"text right-aligned ends at its point",
         [](wmf::Writer& w) {
             w.select(w.font(-20, "DejaVu Sans"));
             w.add(U_WMRSETTEXTCOLOR_set(redRef));
             w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
             // With the baseline chosen as well, the point's y is the line on which the letters
             // stand. "Hi" has nothing below it, so its lowest ink has to be in rows 47 to 50.
             w.add(U_WMRSETTEXTALIGN_set(U_TA_RIGHT | U_TA_BASELINE));
             char text[] = "Hi";
             w.add(U_WMRTEXTOUT_set(wmf::pt(90, 50), text));
         },
         {},
         [](const QImage& image) {
             const QRect ink = boundsOf(image, red);
             EXPECT_LE(ink.right(), 90);
             EXPECT_GE(ink.right(), 80);
             EXPECT_LE(ink.bottom(), 50);
             EXPECT_GE(ink.bottom(), 47);
         }},
        {"text on an opaque background fills its cell",
         [](wmf::Writer& w) {
             w.select(w.font(-20, "DejaVu Sans"));
             w.add(U_WMRSETTEXTCOLOR_set(redRef));
             // No background mode is set, so opaque applies and the whole cell behind the text is
             // filled.
             w.add(U_WMRSETBKCOLOR_set(greenRef));
             char text[] = "Hi";
             w.add(U_WMRTEXTOUT_set(wmf::pt(10, 10), text));
         },
         {{{10, 10}, green}},
         [](const QImage& image) {
             const QRect cell = boundsOf(image, green) | boundsOf(image, red);
             EXPECT_EQ(cell.topLeft(), QPoint(10, 10));
             // The cell is higher than the 20 of the characters, as it also has the room above and
             // below them.
             EXPECT_GT(cell.height(), 20);
             // Every pixel of the bounding rectangle is green or red, so the cell has no holes.
             EXPECT_EQ(count(image, green) + count(image, red), cell.width() * cell.height());
         }},
        {"ExtTextOut's opaque rectangle in the background colour",
         [](wmf::Writer& w) {
             w.add(U_WMRSETBKCOLOR_set(blueRef));
             // A blank leaves no ink, so that only the rectangle is seen. It starts at the text's
             // own point, and so the cell of the blank does not show outside its left and top
             // edges.
             char text[] = " ";
             w.add(U_WMREXTTEXTOUT_set(wmf::pt(50, 50), 1, U_ETO_OPAQUE, text, nullptr,
                                       wmf::box(50, 50, 90, 90)));
         },
         {{{70, 70}, blue}, {{50, 50}, blue}, {{89, 89}, blue}, {{49, 70}, white}, {{90, 70}, white}}},
        {"ExtTextOut clipped to its rectangle",
         [](wmf::Writer& w) {
             w.select(w.font(-40, "DejaVu Sans"));
             w.add(U_WMRSETTEXTCOLOR_set(redRef));
             w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
             // Four letters of this size are far wider than the box, so the clip has something to
             // cut on the right and at the bottom.
             char text[] = "WWWW";
             w.add(U_WMREXTTEXTOUT_set(wmf::pt(10, 10), 4, U_ETO_CLIPPED, text, nullptr,
                                       wmf::box(10, 10, 40, 40)));
         },
         {},
         [](const QImage& image) {
             EXPECT_GT(count(image, red), 20);
             // The box ends before column 40 and row 40, so it is 30 pixels each way. Equal counts
             // mean that no red lies outside it.
             EXPECT_EQ(count(image, red), count(image, red, QRect(10, 10, 30, 30)));
         }},
        {"Japanese text in its font's character set",
         [](wmf::Writer& w) {
             // Character set 128 is Shift_JIS. The reader needs it to take the two bytes below as
             // one character.
             w.select(w.font(-40, "Noto Sans CJK JP", 128));
             w.add(U_WMRSETTEXTCOLOR_set(redRef));
             w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
             char text[] = "\x82\xa0"; // あ in Shift_JIS
             w.add(U_WMRTEXTOUT_set(wmf::pt(10, 10), text));
         },
         {},
         [](const QImage& image) {
             // One wide glyph, not two narrow ones of the bytes.
             const QRect ink = boundsOf(image, red);
             EXPECT_GT(count(image, red), 100);
             // A full-width character of size 40 is about 40 pixels wide, and the limits leave
             // room for the space around its ink.
             EXPECT_GT(ink.width(), 25);
             EXPECT_LT(ink.width(), 45);
         }},
        {"text turned by its escapement runs upward",
         [](wmf::Writer& w) {
             // The angle is in tenths of a degree, counter-clockwise, so 900 is a quarter turn and
             // the text runs up from its point.
             w.select(w.font(-16, "DejaVu Sans", 0, 900));
             w.add(U_WMRSETTEXTCOLOR_set(redRef));
             w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
             char text[] = "Hello";
             w.add(U_WMRTEXTOUT_set(wmf::pt(40, 90), text));
         },
         {},
         [](const QImage& image) {
             const QRect ink = boundsOf(image, red);
             // Lying flat, the word would be wider than it is high, so this fails if the turn is
             // ignored.
             EXPECT_GT(ink.height(), 2 * ink.width());
             EXPECT_LE(ink.bottom(), 90);
             EXPECT_GE(ink.left(), 40);
         }},
        {"a bitmap stretched without smoothing",
         [](wmf::Writer& w) {
             const wmf::Dib dib(bitmapOf({red, green, blue, yellow}, 2));
             // Each source pixel becomes 20 x 20, so the colours change between 29 and 30 both
             // ways. The points next to the change have pure colours, which blending would spoil.
             w.add(U_WMRSTRETCHDIB_set(wmf::pt(10, 10), wmf::pt(40, 40), wmf::pt(0, 0),
                                       wmf::pt(2, 2), U_DIB_RGB_COLORS, U_SRCCOPY, dib.info,
                                       dib.bytes, dib.pixels));
         },
         {{{10, 10}, red},
          {{29, 29}, red},
          {{30, 10}, green},
          {{49, 29}, green},
          {{10, 30}, blue},
          {{49, 49}, yellow},
          {{50, 50}, white},
          {{9, 9}, white}}},
        {"a part of a bottom-up bitmap, its rows counted from the bottom",
         [](wmf::Writer& w) {
             const wmf::Dib dib(bitmapOf({red, green, blue, yellow}, 2));
             // The source corner (0, 0) is the lower left here. The bitmap is red and green over
             // blue and yellow, so the single pixel taken is blue, where counting from the top
             // would give red.
             w.add(U_WMRSTRETCHDIB_set(wmf::pt(10, 10), wmf::pt(20, 20), wmf::pt(0, 0),
                                       wmf::pt(1, 1), U_DIB_RGB_COLORS, U_SRCCOPY, dib.info,
                                       dib.bytes, dib.pixels));
         },
         {{{10, 10}, blue}, {{29, 29}, blue}, {{30, 30}, white}}},
        {"a bitmap copied at its size",
         [](wmf::Writer& w) {
             const wmf::Dib dib(bitmapOf({red, green, blue, yellow, black, cyan}, 3));
             // The six pixels form red, green, blue over yellow, black, cyan. Neither (63, 71) nor
             // (60, 72) may be touched, as the copy is exactly 3 x 2.
             w.add(U_WMRDIBBITBLT_set(wmf::pt(60, 70), wmf::pt(3, 2), wmf::pt(0, 0), U_SRCCOPY,
                                      dib.info, dib.bytes, dib.pixels));
         },
         {{{60, 70}, red}, {{61, 70}, green}, {{62, 70}, blue}, {{60, 71}, yellow}, {{62, 71}, cyan},
          {{63, 71}, white}, {{60, 72}, white}}},
        {"a bitmap stretched by DibStretchBlt",
         [](wmf::Writer& w) {
             const wmf::Dib dib(bitmapOf({red, green}, 2));
             // Two pixels across 40 columns make 20 columns each, and the single row becomes 10.
             w.add(U_WMRDIBSTRETCHBLT_set(wmf::pt(0, 0), wmf::pt(40, 10), wmf::pt(0, 0),
                                          wmf::pt(2, 1), U_SRCCOPY, dib.info, dib.bytes,
                                          dib.pixels));
         },
         {{{0, 0}, red}, {{19, 9}, red}, {{20, 0}, green}, {{39, 9}, green}, {{40, 0}, white},
          {{0, 10}, white}}},
        {"a bitmap mirrored by a negative width",
         [](wmf::Writer& w) {
             const wmf::Dib dib(bitmapOf({red, green}, 2));
             // A width of -40 from column 40 covers columns 0 to 39 with the source running
             // backwards, so red, on the left in the bitmap, ends on the right.
             w.add(U_WMRSTRETCHDIB_set(wmf::pt(40, 0), wmf::pt(-40, 10), wmf::pt(0, 0),
                                       wmf::pt(2, 1), U_DIB_RGB_COLORS, U_SRCCOPY, dib.info,
                                       dib.bytes, dib.pixels));
         },
         {{{0, 0}, green}, {{39, 9}, red}}},
        {"a bitmap through SRCAND: only what both have",
         [](wmf::Writer& w) {
             // The ground has to be there first, since the operation combines with it: 0xFFFF00
             // and 0x00FFFF have only 0x00FF00, green, in common.
             fillAll(w, wmf::rgb(255, 255, 0));
             const wmf::Dib dib(bitmapOf({cyan}, 1));
             w.add(U_WMRSTRETCHDIB_set(wmf::pt(0, 0), wmf::pt(50, 50), wmf::pt(0, 0),
                                       wmf::pt(1, 1), U_DIB_RGB_COLORS, U_SRCAND, dib.info,
                                       dib.bytes, dib.pixels));
         },
         {{{10, 10}, green}, {{70, 70}, yellow}}},
        {"a pattern brush of a bitmap",
         [](wmf::Writer& w) {
             const wmf::Dib dib(bitmapOf({red, green, blue, yellow}, 2));
             w.select(w.patternBrush(dib.info, dib.bytes, dib.pixels));
             nullPen(w);
             // The pattern starts at the picture's corner and repeats every two pixels, so (2, 2)
             // is red like (0, 0).
             w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 100, 100)));
         },
         {{{0, 0}, red}, {{1, 0}, green}, {{0, 1}, blue}, {{1, 1}, yellow}, {{2, 2}, red}}},
        {"PatBlt with the brush",
         [](wmf::Writer& w) {
             solidBrush(w, greenRef);
             // The second point is a size and not a corner: 30 from 10 ends at 39.
             w.add(U_WMRPATBLT_set(wmf::pt(10, 10), wmf::pt(30, 30), U_PATCOPY));
         },
         {{{10, 10}, green}, {{39, 39}, green}, {{40, 40}, white}}},
        {"PatBlt inverting the picture",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, blackRef);
             w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 50, 100)));
             // Inverts columns 25 to 74. The part over the black half turns white, the part over
             // the white half turns black, and columns 0 to 24 and 75 to 99 keep what they had.
             w.add(U_WMRPATBLT_set(wmf::pt(25, 0), wmf::pt(50, 100), U_DSTINVERT));
         },
         {{{10, 50}, black}, {{30, 50}, white}, {{60, 50}, black}, {{80, 50}, white}}},
        {"the XOR raster operation: white over red makes cyan",
         [](wmf::Writer& w) {
             fillAll(w, redRef);
             // Set after the red fill, which needs the ordinary operation. Then 0xFFFFFF XOR
             // 0xFF0000 gives 0x00FFFF, cyan.
             w.add(U_WMRSETROP2_set(U_R2_XORPEN));
             solidBrush(w, whiteRef);
             w.add(U_WMRRECTANGLE_set(wmf::box(20, 20, 80, 80)));
         },
         {{{50, 50}, cyan}, {{10, 10}, red}}},
        {"the NOT raster operation inverts whatever the brush",
         [](wmf::Writer& w) {
             // The result depends on the ground alone: white turns black, and the red of the brush
             // must not show.
             w.add(U_WMRSETROP2_set(U_R2_NOT));
             nullPen(w);
             solidBrush(w, redRef);
             w.add(U_WMRRECTANGLE_set(wmf::box(20, 20, 80, 80)));
         },
         {{{50, 50}, black}, {{10, 10}, white}}},
        {"the NOP raster operation draws nothing",
         [](wmf::Writer& w) {
             // Set before the fill, which would cover the picture in red if the operation were
             // ignored.
             w.add(U_WMRSETROP2_set(U_R2_NOP));
             fillAll(w, redRef);
         },
         {{{50, 50}, white}}},
        {"the BLACK raster operation",
         [](wmf::Writer& w) {
             w.add(U_WMRSETROP2_set(U_R2_BLACK));
             fillAll(w, redRef);
         },
         {{{50, 50}, black}}},
        {"an intersected clip rectangle",
         [](wmf::Writer& w) {
             // The clip follows the same edge rule as boxes: 59 is inside and 60 outside.
             w.add(U_WMRINTERSECTCLIPRECT_set(wmf::box(20, 20, 60, 60)));
             fillAll(w, redRef);
         },
         {{{10, 10}, white}, {{20, 20}, red}, {{59, 59}, red}, {{60, 60}, white}}},
        {"an excluded clip rectangle",
         [](wmf::Writer& w) {
             w.add(U_WMREXCLUDECLIPRECT_set(wmf::box(20, 20, 60, 60)));
             fillAll(w, redRef);
         },
         {{{10, 10}, red}, {{40, 40}, white}, {{70, 70}, red}}},
        {"a hatched brush on its background around an excluded rectangle",
         [](wmf::Writer& w) {
             // The hole must stay white although the brush paints in two parts, its background and
             // its lines. Both have to respect the clip.
             w.add(U_WMREXCLUDECLIPRECT_set(wmf::box(20, 20, 60, 60)));
             w.add(U_WMRSETBKCOLOR_set(greenRef));
             nullPen(w);
             w.select(w.brush(U_BS_HATCHED, redRef, U_HS_HORIZONTAL));
             w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 100, 100)));
         },
         {},
         [](const QImage& image) {
             // The hole is 40 x 40 = 1600 pixels and all the white there is. The remaining 8400
             // are shared by green and red.
             EXPECT_EQ(count(image, white), 40 * 40);
             EXPECT_EQ(count(image, white, QRect(20, 20, 40, 40)), 40 * 40);
             EXPECT_GT(count(image, green), 5000);
             EXPECT_GT(count(image, red), 500);
         }},
        {"the empty clip region ends clipping",
         [](wmf::Writer& w) {
             w.add(U_WMRINTERSECTCLIPRECT_set(wmf::box(20, 20, 60, 60)));
             // No object has been made yet at this point, so 0 refers to none, and the clip set
             // just before is dropped.
             w.add(U_WMRSELECTCLIPREGION_set(0));
             fillAll(w, redRef);
         },
         {{{10, 10}, red}, {{70, 70}, red}}},
        {"a restored state brings back the brush and the clip",
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             // Keeps the red brush and the absence of a clip. The blue brush and the small clip
             // that follow belong to the changed state and go with it.
             w.add(U_WMRSAVEDC_set());
             solidBrush(w, blueRef);
             w.add(U_WMRINTERSECTCLIPRECT_set(wmf::box(0, 0, 10, 10)));
             // -1 means the state saved last. After it, (50, 50) shows that the clip is gone, and
             // (5, 5), which lies inside that clip, that the brush is red again.
             w.add(U_WMRRESTOREDC_set(-1));
             w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 100, 100)));
         },
         {{{50, 50}, red}, {{5, 5}, red}}},
        {"the window's origin and extent map onto the picture",
         [](wmf::Writer& w) {
             w.add(U_WMRSETWINDOWORG_set(wmf::pt(1000, 1000)));
             // Replaces the 100 x 100 window set by write(). 200 units now cover 100 pixels, so
             // the side from 1000 to 1100 maps to pixels 0 to 49.
             w.add(U_WMRSETWINDOWEXT_set(wmf::pt(200, 200)));
             nullPen(w);
             solidBrush(w, redRef);
             w.add(U_WMRRECTANGLE_set(wmf::box(1000, 1000, 1100, 1100)));
         },
         {{{0, 0}, red}, {{49, 49}, red}, {{50, 50}, white}}},
        {"a negative extent turns the axis",
         [](wmf::Writer& w) {
             w.add(U_WMRSETWINDOWORG_set(wmf::pt(0, 100)));
             // From origin 100 with extent -100, y lands at 100 - y. The box from 10 to 30 is
             // therefore drawn in rows 70 to 89, and (20, 80) is red.
             w.add(U_WMRSETWINDOWEXT_set(wmf::pt(100, -100)));
             nullPen(w);
             solidBrush(w, redRef);
             w.add(U_WMRRECTANGLE_set(wmf::box(10, 10, 30, 30)));
         },
         {{{20, 80}, red}, {{20, 20}, white}}},
        {"the isotropic mode keeps both scales equal",
         [](wmf::Writer& w) {
             w.add(U_WMRSETMAPMODE_set(U_MM_ISOTROPIC));
             // Across, 200 units in 100 pixels give a half, and down, 100 in 100 would give one.
             // The smaller scale is used both ways, so the box becomes 100 x 50 and the lower half
             // stays white.
             w.add(U_WMRSETWINDOWEXT_set(wmf::pt(200, 100)));
             nullPen(w);
             solidBrush(w, redRef);
             w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 200, 100)));
         },
         {{{50, 25}, red}, {{99, 49}, red}, {{50, 75}, white}}},
        {"the window's origin offset and its extent scaled",
         [](wmf::Writer& w) {
             w.add(U_WMROFFSETWINDOWORG_set(wmf::pt(-50, 0)));
             // The extent across becomes 100 × 2 / 1 = 200. With the origin at -50, x lands at (x
             // + 50) / 2, so 0 to 100 maps to 25 to 75. Downward nothing changes.
             w.add(U_WMRSCALEWINDOWEXT_set(wmf::pt(1, 1), wmf::pt(2, 1)));
             nullPen(w);
             solidBrush(w, redRef);
             w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 100, 100)));
         },
         {{{24, 10}, white}, {{25, 10}, red}, {{74, 10}, red}, {{75, 10}, white}, {{30, 90}, red}}},
        {"an object deleted frees its place for the next",
         [](wmf::Writer& w) {
             nullPen(w);                                     // 0
             const uint32_t first = w.brush(U_BS_SOLID, redRef); // 1
             w.remove(first);
             // A record that makes an object does not carry its number. The reader has to give out
             // places by the same rule as the writer, or later selections would find the wrong
             // object.
             w.select(w.brush(U_BS_SOLID, blueRef)); // 1 again
             w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 100, 100)));
         },
         {{{50, 50}, blue}}},
        {"the places deleted objects left are taken again lowest first",
         [](wmf::Writer& w) {
             nullPen(w);                                          // 0
             const uint32_t first = w.brush(U_BS_SOLID, redRef);  // 1
             w.brush(U_BS_SOLID, greenRef);                       // 2
             const uint32_t third = w.brush(U_BS_SOLID, redRef);  // 3
             // Place 3 is freed before place 1, so reuse in the order of deletion would put the
             // blue brush in 3 and the black one in 1, and the upper two rectangles would swap
             // colours.
             w.remove(third);
             w.remove(first);
             const uint32_t left = w.brush(U_BS_SOLID, blueRef);   // 1
             const uint32_t right = w.brush(U_BS_SOLID, blackRef); // 3
             // With both gaps taken, the next object goes to the end of the table.
             const uint32_t next = w.brush(U_BS_SOLID, greenRef);  // 4
             w.select(left).add(U_WMRRECTANGLE_set(wmf::box(0, 0, 50, 50)));
             w.select(right).add(U_WMRRECTANGLE_set(wmf::box(50, 0, 100, 50)));
             w.select(next).add(U_WMRRECTANGLE_set(wmf::box(0, 50, 100, 100)));
         },
         {{{25, 25}, blue}, {{75, 25}, black}, {{50, 75}, green}}},
        {"records it does not draw are skipped",
         [](wmf::Writer& w) {
             // None of these three may stop the reading or change what follows. A viewport of 7 x
             // 7 taken into account would squeeze the fill into the corner and leave (99, 99)
             // white.
             const char data[4] = {1, 2, 3, 4};
             w.add(U_WMRESCAPE_set(1, 4, data));
             w.add(U_WMRFLOODFILL_set(0, redRef, wmf::pt(5, 5)));
             w.add(U_WMRSETVIEWPORTEXT_set(wmf::pt(7, 7)));
             fillAll(w, greenRef);
         },
         {{{50, 50}, green}, {{99, 99}, green}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const tk::LoadedPicture picture = read(write(row.records));
        // Checked before the pixels, because a refused file has no image to read them from.
        ASSERT_EQ(picture.error, QString());
        ASSERT_EQ(picture.image.size(), QSize(100, 100));
        for (const auto& [at, colour] : row.pixels)
            EXPECT_EQ(picture.image.pixel(at), colour) << "at " << at.x() << "," << at.y();
        if (row.check)
            row.check(picture.image);
    }
}

TEST_F(Metafile, ThePictureIsTheFrameInInchesAtTheScreensDotsPerInch)
{
    struct Case {
        int width;
        int height;
        int unitsPerInch;
        double dpi;
        QSize expected;
    };
    // A side in pixels is units / units per inch × dots per inch, rounded: 2880 / 1440 × 96 = 192,
    // and the last case is 15 / 1440 × 96 = 1, a picture of one pixel.
    const Case cases[] = {
        {2880, 1440, 1440, 96, {192, 96}}, {2880, 1440, 1440, 120, {240, 120}},
        {2880, 1440, 720, 96, {384, 192}}, {1000, 1000, 2540, 96, {38, 38}}, // 37.8 pixels
        {15, 15, 1440, 96, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " +
                     std::to_string(c.unitsPerInch) + " per inch, " + std::to_string(c.dpi) +
                     " dpi");
        wmf::Writer w(dir.filePath("size.wmf"), c.width, c.height, c.unitsPerInch);
        // Filled all over in the frame's own units.
        nullPen(w);
        solidBrush(w, redRef);
        w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, c.width, c.height)));
        const tk::LoadedPicture picture = read(w.finish(), c.dpi);
        ASSERT_EQ(picture.error, QString());
        EXPECT_EQ(picture.image.size(), c.expected);
        // Every pixel has to be red, including the last row and column when the size was rounded
        // up, as with 37.8 to 38.
        EXPECT_EQ(count(picture.image, red), c.expected.width() * c.expected.height());
    }
}

TEST_F(Metafile, ItDrawsOnTheBackgroundItIsGiven)
{
    const QByteArray file = write([](wmf::Writer& w) {
        nullPen(w);
        solidBrush(w, redRef);
        w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 50, 100)));
    });
    // Calls the reader directly, as the fixture's read() passes no background.
    const tk::LoadedPicture picture =
        gui([&] { return tk::readMetafile(file, {.background = QColor(0, 0, 255)}); });
    EXPECT_EQ(picture.image.pixel(25, 50), red);
    EXPECT_EQ(picture.image.pixel(75, 50), blue);
}

// Damaged files: each is refused with a reason, never drawn in part.
TEST_F(Metafile, ADamagedFileIsRefusedWithItsReason)
{
    // One record of each kind that is damaged below: an object selected, a polygon, a text and a
    // bitmap.
    const QByteArray good = write([](wmf::Writer& w) {
        w.select(w.pen(U_PS_SOLID, 0, redRef));
        const U_POINT16 points[] = {wmf::pt(10, 10), wmf::pt(90, 10), wmf::pt(90, 90)};
        w.add(U_WMRPOLYGON_set(3, points));
        char text[] = "text";
        w.add(U_WMRTEXTOUT_set(wmf::pt(10, 10), text));
        const wmf::Dib dib(bitmapOf({red, green}, 2));
        w.add(U_WMRSTRETCHDIB_set(wmf::pt(0, 0), wmf::pt(4, 4), wmf::pt(0, 0), wmf::pt(2, 1),
                                  U_DIB_RGB_COLORS, U_SRCCOPY, dib.info, dib.bytes, dib.pixels));
    });
    // The undamaged file has to read without error, or the refusals below would prove nothing
    // about the damage.
    ASSERT_EQ(read(good).error, QString());
    const std::vector<qsizetype> at = wmf::records(good);
    // The records: map mode, window origin and extent, the pen made and
    // selected, the polygon, the text, the bitmap, the end.
    ASSERT_EQ(at.size(), 9u);
    // Offsets of the records' first bytes. A record begins with its size in four bytes, counted in
    // 16-bit words, and its function in two, so its own data starts at offset 6.
    const qsizetype polygon = at[5];
    const qsizetype text = at[6];
    const qsizetype bitmap = at[7];
    // Works on a copy and overwrites in place, so each case has a single change and the file keeps
    // its length.
    auto patched = [&](qsizetype offset, const std::vector<quint8>& bytes) {
        QByteArray file = good;
        for (quint8 b : bytes)
            file[offset++] = static_cast<char>(b);
        return file;
    };
    // Splits a number into four bytes, lowest first, as the file stores it: 0x7FFFFFFF becomes FF
    // FF FF 7F.
    auto word = [](quint32 v) {
        return std::vector<quint8>{quint8(v), quint8(v >> 8), quint8(v >> 16), quint8(v >> 24)};
    };
    struct Case {
        const char* what;
        QByteArray file;
        const char* reason;
    };
    // The placeable header is 22 bytes long, with the frame at offset 6 and the units per inch at
    // 14. The bitmap's own header follows 6 + 22 bytes into its record, with width and height from
    // its offset 4 and the bits a pixel at 14. Low byte first, E8 03 is 1000 and 30 75 is 30000.
    // The frame of 32767 inches sets both far edges to 0x7FFF and one unit per inch.
    const Case cases[] = {
        {"no placeable header", good.mid(22), "not a placeable"},
        {"a text file", "just some text, not a picture at all", "not a placeable"},
        {"empty", QByteArray(), "not a placeable"},
        {"the header cut short", good.left(30), "header"},
        {"cut in the middle of a record", good.left(text + 7), "record"},
        {"cut before the end record", good.left(good.size() - 6), "ends before"},
        {"a record of size 0", patched(polygon, word(0)), "record"},
        {"a record reaching past the end", patched(polygon, word(0x7FFFFFFF)), "record"},
        {"a polygon counting more points than it holds", patched(polygon + 6, {0xE8, 0x03}),
         "record"},
        {"text longer than its record", patched(text + 6, {0x00, 0x40}), "record"},
        {"an object that was never made", patched(at[4] + 6, {5, 0}), "object"},
        {"a bitmap claiming 30000 x 30000 pixels",
         patched(bitmap + 6 + 22 + 4, {0x30, 0x75, 0, 0, 0x30, 0x75, 0, 0}), "too large"},
        {"a bitmap of 7 bits a pixel", patched(bitmap + 6 + 22 + 14, {7, 0}), "bitmap"},
        {"a bitmap claiming 1000 x 1000 pixels and holding two",
         patched(bitmap + 6 + 22 + 4, {0xE8, 0x03, 0, 0, 0xE8, 0x03, 0, 0}),
         "ends before its pixels"},
        {"no units per inch", patched(14, {0, 0}), "header"},
        {"an empty frame", patched(6, {0, 0, 0, 0, 0, 0, 0, 0}), "header"},
        {"a frame of 32767 inches", patched(6, {0, 0, 0, 0, 0xFF, 0x7F, 0xFF, 0x7F, 1, 0}),
         "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const tk::LoadedPicture picture = read(c.file);
        // Even when the records before the damage were good, no image comes back.
        EXPECT_TRUE(picture.image.isNull());
        // The expected reason is a fragment compared without regard to case, so the wording around
        // it may change.
        EXPECT_TRUE(picture.error.contains(QLatin1String(c.reason), Qt::CaseInsensitive))
            << picture.error.toStdString();
    }
}

// A run-length bitmap of a few bytes may claim any size, so what a file's
// bitmaps decode to is limited all together.
TEST_F(Metafile, BitmapsLargerTogetherThanTheLimitsAreRefused)
{
    // Blue bitmaps of 500 x 500 pixels, 8 bits a pixel run-length coded,
    // whose only code ends the bitmap, stretched over the picture.
    auto withBitmaps = [&](int count) {
        return write([&](wmf::Writer& w) {
            U_RGBQUAD colours[] = {U_BGRA(0, 0, 255, 0)};
            // One header serves all the bitmaps of a file, so it is freed after the last record
            // has been built.
            U_BITMAPINFO* info = bitmapinfo_set(
                bitmapinfoheader_set(500, 500, 1, 8, U_BI_RLE8, 2, 3780, 3780, 1, 0), colours);
            // Two bytes that end the bitmap at once, so no pixel is coded. The pixels count as
            // index 0, the one colour in the table, and the picture comes out blue.
            char endOfBitmap[] = {0, 1};
            for (int i = 0; i < count; ++i)
                w.add(U_WMRSTRETCHDIB_set(wmf::pt(0, 0), wmf::pt(100, 100), wmf::pt(0, 0),
                                          wmf::pt(500, 500), U_DIB_RGB_COLORS, U_SRCCOPY, info,
                                          sizeof endOfBitmap, endOfBitmap));
            std::free(info);
        });
    };
    // Each decodes to a million bytes.
    const tk::PictureLimits limits{.maxBytes = 3'500'000};
    const tk::LoadedPicture three = read(withBitmaps(3), 96, limits);
    ASSERT_EQ(three.error, QString());
    EXPECT_EQ(three.image.pixel(50, 50), blue);
    const tk::LoadedPicture four = read(withBitmaps(4), 96, limits);
    EXPECT_TRUE(four.image.isNull());
    EXPECT_TRUE(four.error.contains(QLatin1String("too large"))) << four.error.toStdString();
}

// What drawing costs is what the records paint together, whatever their
// number: a file that would paint more than 64 times its picture (of a
// megapixel at least) is refused before anything is drawn, with the count
// up to the record that passed the budget.
TEST_F(Metafile, WhatTheRecordsPaintTogetherIsBoundedNotTheirNumber)
{
    auto rectangles = [](int count, int side) {
        // Captured by value, because the function returned is called after this one has ended. The
        // height is half the side, rounded up, which covers the whole of a picture twice as wide
        // as high: side 2048 gives 2048 x 1024.
        return [=](wmf::Writer& w) {
            nullPen(w);
            solidBrush(w, redRef);
            for (int i = 0; i < count; ++i)
                w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, side, side / 2 + side % 2)));
        };
    };
    // A polygon of 1000 points from the top edge to the bottom and back.
    auto zigzag = [](wmf::Writer& w) {
        // Points lie two columns apart, from 0 to 1998, and alternate between rows 0 and 1023, so
        // almost every line spans the full height.
        std::vector<U_POINT16> points;
        for (int i = 0; i < 1000; ++i)
            points.push_back(wmf::pt(i * 2, i % 2 ? 1023 : 0));
        // Both shapes are always written, and the pen and brush chosen by the case decide what
        // they cost: with a null pen only the polygon's fill is painted, with a null brush only
        // the lines.
        w.add(U_WMRPOLYGON_set(static_cast<uint16_t>(points.size()), points.data()));
        w.add(U_WMRPOLYLINE_set(static_cast<uint16_t>(points.size()), points.data()));
    };
    struct Case {
        const char* what;
        QSize picture;
        std::function<void(wmf::Writer&)> records;
        // Compared as the start of the error, so a case may give the numbers or stop before them.
        QString refusal; // empty: drawn
    };
    // 2048 × 1024 × 64 = 134,217,728 is exactly the budget and is still drawn, and the 65th
    // rectangle takes it to 136,314,880. At 8192 x 8192 the budget is 4,294,967,296, which is 2 to
    // the power 32, so the count does not fit in 32 bits. The 100 x 100 picture takes 1000 × 100 ×
    // 50 = 5,000,000 pixels, more than 64 times its own size but well within 64 megapixels.
    const Case cases[] = {
        {"64 rectangles over a picture of two megapixels", {2048, 1024}, rectangles(64, 2048)},
        {"a 65th",
         {2048, 1024},
         rectangles(65, 2048),
         "The metafile would paint more than the 134217728 pixels allowed: 136314880 by the "
         "record that passes them"},
        {"1000 rectangles over the paint tool's largest picture",
         {8192, 8192},
         [&](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             for (int i = 0; i < 1000; ++i)
                 w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 8192, 8192)));
         },
         // Refused at the 65th, before any is drawn.
         "The metafile would paint more than the 4294967296 pixels allowed: 4362076160 by the "
         "record that passes them"},
        {"1000 rectangles over a small picture, which may paint a megapixel 64 times",
         {100, 100},
         rectangles(1000, 100)},
        {"8192 squares tiling a picture of two megapixels",
         {2048, 1024},
         [](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             // 128 columns by 64 rows of squares make 8192 records, which together paint the
             // picture just once. Many records alone must not lead to refusal.
             for (int y = 0; y < 1024; y += 16) {
                 for (int x = 0; x < 2048; x += 16)
                     w.add(U_WMRRECTANGLE_set(wmf::box(x, y, x + 16, y + 16)));
             }
         }},
        {"a zigzag polyline in a one-pixel pen",
         {2048, 1024},
         [&](wmf::Writer& w) {
             w.select(w.pen(U_PS_SOLID, 1, redRef));
             // Leaves the polygon with its outline only, so both shapes of the zigzag are drawn as
             // thin lines.
             w.select(w.brush(U_BS_NULL, redRef));
             zigzag(w);
         }},
        // Filled, or drawn in a wider pen, it crosses each row 1000 times,
        // and the scan conversion goes past them all for each crossing.
        {"a zigzag polygon filled",
         {2048, 1024},
         [&](wmf::Writer& w) {
             nullPen(w);
             solidBrush(w, redRef);
             zigzag(w);
         },
         "The metafile would paint more than"},
        {"a zigzag polyline in a pen of two pixels",
         {2048, 1024},
         [&](wmf::Writer& w) {
             w.select(w.pen(U_PS_SOLID, 2, redRef));
             w.select(w.brush(U_BS_NULL, redRef));
             zigzag(w);
         },
         "The metafile would paint more than"},
        {"2000 large characters drawn over each other",
         {2048, 1024},
         [](wmf::Writer& w) {
             w.select(w.font(-400, "DejaVu Sans"));
             std::string text(2000, 'W');
             // One advance for each character, all zero, so the 2000 letters fall on the same
             // spot. The cost counted is that of every letter, not of the small area they end up
             // covering.
             std::vector<int16_t> advances(text.size(), 0);
             w.add(U_WMREXTTEXTOUT_set(wmf::pt(100, 100), static_cast<int16_t>(text.size()), 0,
                                       text.c_str(), advances.data(), wmf::box(0, 0, 0, 0)));
         },
         "The metafile would paint more than"},
        // Each rectangle taken out makes a clip of more rectangles, and
        // each clip is made anew.
        {"a clip of 20000 small holes",
         {2048, 1024},
         [](wmf::Writer& w) {
             for (int i = 0; i < 20000; ++i) {
                 // Multiplying and taking the remainder scatters the holes in the same way on each
                 // run, and the limits keep them inside the picture. The largest product, 19999 ×
                 // 104729 = 2,094,475,271, still fits in an int, but a count much above 20000
                 // would overflow it.
                 const int x = i * 7919 % 2040;
                 const int y = i * 104729 % 1020;
                 w.add(U_WMREXCLUDECLIPRECT_set(wmf::box(x, y, x + 3, y + 3)));
             }
             // There is only one fill, so nearly all of the cost comes from building the clip.
             fillAll(w, redRef);
         },
         "The metafile would paint more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QSize size = c.picture;
        // One logical unit a pixel, at 96 units an inch.
        wmf::Writer w(dir.filePath(QString::number(++files) + ".wmf"), size.width(), size.height(),
                      96);
        w.pixels(size.width(), size.height());
        c.records(w);
        const tk::LoadedPicture picture = read(w.finish());
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(picture.image.isNull());
            EXPECT_TRUE(picture.error.startsWith(c.refusal)) << picture.error.toStdString();
            // A refused file has no image, so the checks below do not apply to it.
            continue;
        }
        ASSERT_EQ(picture.error, QString());
        ASSERT_EQ(picture.image.size(), size);
        // Taken at a quarter of the height because the rectangles on the small picture cover only
        // its upper half: for 100 x 100 this is (50, 25), inside the 100 x 50 painted.
        EXPECT_EQ(picture.image.pixel(size.width() / 2, size.height() / 4), red);
    }
}

// A page as a vector editor exports it: in twips, every shape with a pen
// and brush of its own made, selected and deleted again, paths as
// poly-polygons, text runs with their advances, photos as bitmaps.
TEST_F(Metafile, AVectorEditorsPageIsDrawnWhole)
{
    // A4 at 96 dots per inch.
    wmf::Writer w(dir.filePath("page.wmf"), 11906, 16838);
    w.add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    w.add(U_WMRSETWINDOWORG_set(wmf::pt(0, 0)));
    w.add(U_WMRSETWINDOWEXT_set(wmf::pt(11906, 16838)));
    w.add(U_WMRSETBKMODE_set(U_TRANSPARENT));
    w.add(U_WMRSETPOLYFILLMODE_set(U_WINDING));
    // The pen and the brush are freed after each shape, so the next shape gets the same places
    // again. The null pen selected in between is not deleted, so each of the 2001 calls adds one
    // object and the table grows with the page.
    auto styled = [&](U_COLORREF fill, const std::function<void()>& draw) {
        const uint32_t pen = w.pen(U_PS_SOLID, 15, blackRef);
        const uint32_t brush = w.brush(U_BS_SOLID, fill);
        w.select(pen).select(brush);
        draw();
        w.select(w.pen(U_PS_NULL, 0, blackRef));
        w.remove(pen).remove(brush);
    };
    // A pale page, then 2000 shapes of a ring and its hole each, in the top
    // half; the last, at a known place, green.
    styled(wmf::rgb(240, 240, 220),
           [&] { w.add(U_WMRRECTANGLE_set(wmf::box(0, 0, 11906, 16838))); });
    for (int i = 0; i < 2000; ++i) {
        const bool last = i == 1999;
        const int x = last ? 1500 : (i * 577) % 10500;
        // A shape begins above row 7000 and is less than 1500 high, or 1500 from row 1500 for the
        // last, so none reaches the text, whose first baseline is at 9000.
        const int y = last ? 1500 : (i * 331) % 7000;
        const int size = last ? 1500 : 300 + (i * 97) % 1200;
        // The outer square runs clockwise on the screen and the inner one the other way. Under the
        // winding mode set above the two cancel, so the inner square is a hole.
        const U_POINT16 points[] = {wmf::pt(x, y),
                                    wmf::pt(x + size, y),
                                    wmf::pt(x + size, y + size),
                                    wmf::pt(x, y + size),
                                    wmf::pt(x + size / 4, y + size / 4),
                                    wmf::pt(x + size / 4, y + size / 2),
                                    wmf::pt(x + size / 2, y + size / 2),
                                    wmf::pt(x + size / 2, y + size / 4)};
        const uint16_t counts[] = {4, 4};
        // The other shapes have 100 as their blue part, so none of them can be mistaken for the
        // green of the last one or the red of the text.
        styled(last ? greenRef : wmf::rgb(i % 200, (i * 7) % 200, 100),
               [&] { w.add(U_WMRPOLYPOLYGON_set(2, counts, points)); });
    }
    // Lines of text in the lower half, every advance given.
    const uint32_t font = w.font(-300, "DejaVu Sans");
    w.select(font);
    w.add(U_WMRSETTEXTCOLOR_set(redRef));
    w.add(U_WMRSETTEXTALIGN_set(U_TA_BASELINE));
    for (int line = 0; line < 100; ++line) {
        char text[] = "The quick brown fox";
        // One advance for each of the 19 characters, without the closing zero. At 170 units each a
        // line is 3230 units long, about 215 pixels from column 40.
        std::vector<int16_t> advances(sizeof text - 1, 170);
        w.add(U_WMREXTTEXTOUT_set(wmf::pt(600, 9000 + 60 * line), sizeof text - 1, 0, text,
                                  advances.data(), wmf::box(0, 0, 0, 0)));
    }
    w.remove(font);
    // Ten photos of four colours along the bottom.
    const wmf::Dib photo(bitmapOf({red, green, blue, yellow}, 2));
    for (int i = 0; i < 10; ++i)
        w.add(U_WMRSTRETCHDIB_set(wmf::pt(600 + 1000 * i, 15000), wmf::pt(900, 900), wmf::pt(0, 0),
                                  wmf::pt(2, 2), U_DIB_RGB_COLORS, U_SRCCOPY, photo.info,
                                  photo.bytes, photo.pixels));
    const tk::LoadedPicture picture = read(w.finish());
    ASSERT_EQ(picture.error, QString());
    const QImage& page = picture.image;
    ASSERT_EQ(page.size(), QSize(794, 1123));
    EXPECT_EQ(page.pixel(790, 1119), qRgb(240, 240, 220));
    // The last shape over the others, its hole showing what is below.
    EXPECT_EQ(page.pixel(180, 180), green);
    EXPECT_NE(page.pixel(130, 130), green);
    // The area starts below the lowest shape, which ends before row 567, and stops above the
    // photos at row 1000.
    EXPECT_GT(count(page, red, QRect(30, 580, 300, 400)), 2000);
    // The first photo, 60 pixels a side.
    EXPECT_EQ(page.pixel(45, 1005), red);
    // The first photo covers columns 40 to 99 and rows 1000 to 1059. Column 101 lies between it
    // and the second, which starts near 107, so the page's colour has to show there.
    EXPECT_EQ(page.pixel(95, 1055), yellow);
    EXPECT_EQ(page.pixel(101, 1055), qRgb(240, 240, 220));
}

TEST_F(Metafile, AnObjectSelectedAfterItsDeletionIsRefused)
{
    const QByteArray file = write([](wmf::Writer& w) {
        const uint32_t pen = w.pen(U_PS_SOLID, 0, redRef);
        w.remove(pen);
        // The place was taken once and is empty again, unlike the damaged file above, which
        // selects a number that no object ever had. Both have to be refused as an object error.
        w.add(U_WMRSELECTOBJECT_set(static_cast<uint16_t>(pen)));
    });
    const tk::LoadedPicture picture = read(file);
    EXPECT_TRUE(picture.image.isNull());
    EXPECT_TRUE(picture.error.contains(QLatin1String("object")));
}

} // namespace
