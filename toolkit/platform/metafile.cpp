#include "metafile.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <queue>
#include <vector>

namespace tk {

namespace {

// The record functions read here; any other is skipped.
enum Function : quint16 {
    EndOfFile = 0x0000,
    SaveDC = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    RestoreDC = 0x0127,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    OffsetWindowOrg = 0x020F,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    OffsetClipRgn = 0x0220,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleWindowExt = 0x0410,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
};

constexpr quint32 placeableKey = 0x9AC6CDD7;
constexpr int placeableBytes = 22;
constexpr int isotropic = 7; // the map mode that keeps both scales equal

const char* const damagedRecord = "The metafile has a damaged record";

// Thrown by the reading below; readMetafile turns it into the error.
struct Failure {
    QString why;
};

[[noreturn]] void fail(const char* why)
{
    throw Failure{QString::fromLatin1(why)};
}

// The parameters of one record, as 16-bit words, every read checked
// against the record's end.
class Params {
public:
    Params(const uchar* data, qsizetype bytes)
        : data_(data)
        , bytes_(bytes)
    {
    }

    qsizetype words() const { return bytes_ / 2; }
    quint16 u16(qsizetype word) const
    {
        if (word < 0 || word >= words())
            fail(damagedRecord);
        return qFromLittleEndian<quint16>(data_ + 2 * word);
    }
    qint16 i16(qsizetype word) const { return static_cast<qint16>(u16(word)); }
    quint32 u32(qsizetype word) const { return u16(word) | quint32(u16(word + 1)) << 16; }
    // The bytes from a word on; count of them must be there.
    const uchar* bytes(qsizetype word, qsizetype count) const
    {
        if (word < 0 || count < 0 || 2 * word > bytes_ || count > bytes_ - 2 * word)
            fail(damagedRecord);
        return data_ + 2 * word;
    }
    qsizetype bytesFrom(qsizetype word) const { return std::max<qsizetype>(0, bytes_ - 2 * word); }

private:
    const uchar* data_;
    qsizetype bytes_;
};

QColor colorOf(quint32 colorRef)
{
    return QColor(colorRef & 0xFF, colorRef >> 8 & 0xFF, colorRef >> 16 & 0xFF);
}

struct Pen {
    int style = 0; // solid
    double width = 0;
    QColor color = Qt::black;
};

struct Brush {
    int style = 0; // solid
    QColor color = Qt::white;
    int hatch = 0;
    QImage pattern;
};

struct Font {
    int height = 0;
    int escapement = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;
    QString face;
};

struct Object {
    enum Kind { PenKind, BrushKind, FontKind, OtherKind } kind = OtherKind;
    Pen pen;
    Brush brush;
    Font font;
};

// What the metafile's drawing calls set and save.
struct State {
    QPointF windowOrg;
    QPointF windowExt;
    int mapMode = 8; // anisotropic
    Pen pen;
    Brush brush;
    Font font;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    bool opaque = true;
    int textAlign = 0;
    int rop2 = 13; // copy pen
    bool winding = false;
    QPointF position; // logical
    std::optional<QRegion> clip;
};

struct Dib {
    QImage image;
    bool bottomUp = true; // rows stored from the bottom up, as most are
};

// The bytes of a device-independent bitmap as a picture. Its header is
// read first, so that a bitmap too large, or one whose rows are not all
// there, is refused before it is decoded; the pixels are then read by Qt's
// bitmap reader behind a file header. decodedBytes counts what the file's
// bitmaps have decoded to so far: together they keep within the limits, as
// a run-length bitmap of a few bytes may claim the largest size.
Dib decodeDib(const uchar* data, qsizetype size, const PictureLimits& limits, qint64& decodedBytes)
{
    auto u16 = [&](qsizetype at) {
        return at + 2 <= size ? qFromLittleEndian<quint16>(data + at) : quint16(0);
    };
    auto u32 = [&](qsizetype at) { return u16(at) | quint32(u16(at + 2)) << 16; };
    if (size < 12)
        fail("A bitmap in the metafile is damaged");
    const quint32 headerSize = u32(0);
    qint64 width = 0;
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    qint64 colors = 0;
    qint64 entrySize = 4;
    if (headerSize == 12) {
        width = u16(4);
        height = u16(6);
        bits = u16(10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 124 && qint64(headerSize) <= size) {
        width = static_cast<qint32>(u32(4));
        height = static_cast<qint32>(u32(8));
        bits = u16(14);
        compression = u32(16);
        colors = u32(32);
    } else {
        fail("A bitmap in the metafile is damaged");
    }
    const bool bottomUp = height > 0;
    height = std::abs(height);
    if (width <= 0 || height <= 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        fail("A bitmap in the metafile is damaged");
    if (exceedsLimits(width, height, 32, limits))
        fail("A bitmap in the metafile is too large");
    if (bits <= 8 && (colors == 0 || colors > (1 << bits)))
        colors = 1 << bits;
    if (bits > 8)
        colors = std::min<qint64>(colors, 256);
    qint64 offset = headerSize + colors * entrySize;
    if (headerSize == 40 && (compression == 3 || compression == 6))
        offset += compression == 3 ? 12 : 16; // the colour masks
    if (offset > size)
        fail("A bitmap in the metafile is damaged");
    const bool runLength = compression == 1 || compression == 2;
    if (!runLength && !bitmapRowsFit(width, height, bits, size - offset))
        fail("A bitmap in the metafile ends before its pixels do");
    const qint64 bytes = width * height * 4; // as RGB32
    if (bytes > limits.maxBytes - decodedBytes)
        fail("The bitmaps in the metafile are too large");
    decodedBytes += bytes;
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + size), file.data() + 2);
    qToLittleEndian<quint32>(quint32(14 + offset), file.data() + 10);
    file.append(reinterpret_cast<const char*>(data), size);
    QImage image = QImage::fromData(file, "BMP");
    if (image.isNull())
        fail("A bitmap in the metafile is damaged");
    return {image.convertToFormat(QImage::Format_RGB32), bottomUp};
}

// The decoder of a font's character set, for its text's bytes.
QString decodeText(const uchar* bytes, qsizetype count, int charSet)
{
    const char* name = "windows-1252";
    switch (charSet) {
    case 2:
        name = "ISO-8859-1"; // symbol fonts map bytes to glyphs one to one
        break;
    case 128:
        name = "Shift_JIS";
        break;
    case 129:
        name = "EUC-KR";
        break;
    case 134:
        name = "GBK";
        break;
    case 136:
        name = "Big5";
        break;
    case 161:
        name = "windows-1253";
        break;
    case 162:
        name = "windows-1254";
        break;
    case 177:
        name = "windows-1255";
        break;
    case 178:
        name = "windows-1256";
        break;
    case 186:
        name = "windows-1257";
        break;
    case 204:
        name = "windows-1251";
        break;
    case 222:
        name = "windows-874";
        break;
    case 238:
        name = "windows-1250";
        break;
    default:
        break;
    }
    const QByteArrayView view(reinterpret_cast<const char*>(bytes), count);
    QStringDecoder decoder(name);
    if (!decoder.isValid())
        return QString::fromLatin1(view);
    return decoder.decode(view);
}

// The composition that draws a pen or brush in a classic raster operation.
QPainter::CompositionMode modeOfRop2(int rop2)
{
    switch (rop2) {
    case 1:
        return QPainter::RasterOp_ClearDestination; // black
    case 11:
        return QPainter::CompositionMode_Destination; // nothing
    case 16:
        return QPainter::RasterOp_SetDestination; // white
    case 2:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case 3:
        return QPainter::RasterOp_NotSourceAndDestination;
    case 4:
        return QPainter::RasterOp_NotSource;
    case 5:
        return QPainter::RasterOp_SourceAndNotDestination;
    case 6:
        return QPainter::RasterOp_NotDestination;
    case 7:
        return QPainter::RasterOp_SourceXorDestination;
    case 8:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case 9:
        return QPainter::RasterOp_SourceAndDestination;
    case 10:
        return QPainter::RasterOp_NotSourceXorDestination;
    case 12:
        return QPainter::RasterOp_NotSourceOrDestination;
    case 14:
        return QPainter::RasterOp_SourceOrNotDestination;
    case 15:
        return QPainter::RasterOp_SourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// The same for the three-operand operations of the bitmap records, as far
// as they combine the bitmap with the picture alone.
std::optional<QPainter::CompositionMode> modeOfRop3(quint32 rop)
{
    switch (rop >> 16) {
    case 0xCC: // SRCCOPY
        return QPainter::CompositionMode_Source;
    case 0xEE: // SRCPAINT
        return QPainter::RasterOp_SourceOrDestination;
    case 0x88: // SRCAND
        return QPainter::RasterOp_SourceAndDestination;
    case 0x66: // SRCINVERT
        return QPainter::RasterOp_SourceXorDestination;
    case 0x44: // SRCERASE
        return QPainter::RasterOp_SourceAndNotDestination;
    case 0x33: // NOTSRCCOPY
        return QPainter::RasterOp_NotSource;
    case 0x11: // NOTSRCERASE
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case 0xBB: // MERGEPAINT
        return QPainter::RasterOp_NotSourceOrDestination;
    default:
        return std::nullopt;
    }
}

// Plays the records onto a picture of a size. Without the picture it only
// counts the pixels that they would paint, keeping its state on a scratch
// device of one pixel, and refuses the file once they pass the budget:
// so a file that draws too much is refused before its picture is made.
class Player {
public:
    Player(QImage* picture, QSize size, QPoint windowOrg, QPoint windowExt,
           const PictureLimits& limits, qint64 budget)
        : picture_(picture)
        , size_(size)
        , limits_(limits)
        , budget_(budget)
        , scratch_(picture ? QImage() : QImage(1, 1, QImage::Format_RGB32))
        , painter_(picture ? picture : &scratch_)
    {
        state_.windowOrg = windowOrg;
        state_.windowExt = windowExt;
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter_.setRenderHint(QPainter::TextAntialiasing, false);
        remap();
        applyAll();
    }

    void play(quint16 function, const Params& p);

private:
    // Logical to device coordinates.
    QPointF map(double x, double y) const
    {
        return QPointF((x - state_.windowOrg.x()) * scaleX_, (y - state_.windowOrg.y()) * scaleY_);
    }
    QPointF point(const Params& p, qsizetype yWord, qsizetype xWord) const
    {
        return map(p.i16(xWord), p.i16(yWord));
    }
    // A rectangle given as left, top, right and bottom, in any order of
    // the corners, with whole device pixels.
    QRect rect(double left, double top, double right, double bottom) const
    {
        const QPointF a = map(left, top);
        const QPointF b = map(right, bottom);
        const auto whole = [](double v) {
            return static_cast<int>(std::clamp(std::round(v), -1e8, 1e8));
        };
        return QRect(QPoint(whole(std::min(a.x(), b.x())), whole(std::min(a.y(), b.y()))),
                     QPoint(whole(std::max(a.x(), b.x())) - 1, whole(std::max(a.y(), b.y())) - 1));
    }
    // A rectangle of a record, whose words are bottom, right, top, left.
    QRect boxAt(const Params& p, qsizetype first) const
    {
        return rect(p.i16(first + 3), p.i16(first + 2), p.i16(first + 1), p.i16(first));
    }
    // What a shape's outline is drawn along: the pen runs on the last
    // pixels inside the box, as on the classic device.
    QRectF outlineOf(const QRect& box) const
    {
        if (painter_.pen().style() == Qt::NoPen)
            return QRectF(box);
        return QRectF(box.left(), box.top(), std::max(0, box.width() - 1),
                      std::max(0, box.height() - 1));
    }

    void count(qint64 pixels);
    // Whether a drawing call draws; when counting, it only counts what it
    // would paint.
    bool paints(qint64 pixels)
    {
        count(pixels);
        return picture_ != nullptr;
    }
    QRectF reach() const;
    qint64 area(const QRectF& box) const;
    qint64 stroke(QPointF from, QPointF to) const;
    qint64 shape(const QList<QPolygonF>& outlines, bool closed) const;
    qint64 crossings(const QList<QPolygonF>& outlines, bool closed) const;

    void remap();
    void applyAll();
    void applyPen();
    void applyBrush();
    void applyClip();
    void applyRop();
    int create(const Object& object);
    Object& objectAt(quint16 index);
    void arc(const Params& p, int kind);
    void polyPolygon(const Params& p);
    void text(QPointF at, const QString& text, const std::vector<double>& advances,
              const std::optional<QRect>& box, bool opaqueBox, bool clipped);
    void textOut(const Params& p);
    void extTextOut(const Params& p);
    void bitmap(const Params& p, quint16 function);
    void fillWithRop3(const QRect& target, quint32 rop);
    void clipRect(const Params& p, bool exclude);

    QImage* picture_; // null when counting
    QSize size_;
    PictureLimits limits_;
    qint64 bitmapBytes_ = 0; // what the bitmaps so far decoded to
    qint64 budget_;
    qint64 painted_ = 0;
    QImage scratch_;
    QPainter painter_;
    State state_;
    std::vector<State> saved_;
    std::vector<std::optional<Object>> objects_;
    // The places deleted objects left, lowest first.
    std::priority_queue<quint16, std::vector<quint16>, std::greater<>> freed_;
    double scaleX_ = 1;
    double scaleY_ = 1;
};

void Player::remap()
{
    const QPointF ext = state_.windowExt;
    scaleX_ = size_.width() / ext.x();
    scaleY_ = size_.height() / ext.y();
    if (state_.mapMode == isotropic) {
        const double s = std::min(std::abs(scaleX_), std::abs(scaleY_));
        scaleX_ = std::copysign(s, scaleX_);
        scaleY_ = std::copysign(s, scaleY_);
    }
}

void Player::applyAll()
{
    applyPen();
    applyBrush();
    applyClip();
    applyRop();
    painter_.setBackground(state_.bkColor);
    painter_.setBackgroundMode(state_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
}

void Player::applyPen()
{
    const Pen& pen = state_.pen;
    if (pen.style == 5) { // null
        painter_.setPen(Qt::NoPen);
        return;
    }
    // A width of 0 is one pixel whatever the mapping; a wider one follows
    // the horizontal scale, within what any picture can show.
    const double limit = 2.0 * (size_.width() + size_.height());
    const double width =
        pen.width <= 0 ? 1 : std::clamp(std::abs(pen.width * scaleX_), 1.0, std::max(1.0, limit));
    QPen qpen(pen.color, std::round(width), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The classic device dashes only a pen of one unit or less; a wider
    // dashed or dotted one draws solid.
    const int style = std::abs(pen.width) <= 1 ? pen.style & 0xF : 0;
    switch (style) {
    case 1:
        qpen.setStyle(Qt::DashLine);
        break;
    case 2:
        qpen.setStyle(Qt::DotLine);
        break;
    case 3:
        qpen.setStyle(Qt::DashDotLine);
        break;
    case 4:
        qpen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        break;
    }
    painter_.setPen(qpen);
}

void Player::applyBrush()
{
    const Brush& brush = state_.brush;
    switch (brush.style) {
    case 0:
        painter_.setBrush(brush.color);
        break;
    case 2: {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                     Qt::FDiagPattern, Qt::BDiagPattern,
                                                     Qt::CrossPattern, Qt::DiagCrossPattern};
        painter_.setBrush(QBrush(brush.color, hatches[std::clamp(brush.hatch, 0, 5)]));
        break;
    }
    case 3:
    case 5:
        painter_.setBrush(brush.pattern.isNull() ? QBrush(Qt::black) : QBrush(brush.pattern));
        break;
    default:
        painter_.setBrush(Qt::NoBrush);
        break;
    }
}

// A clip of many rectangles is made and set anew at each change, which
// costs about what painting 64 pixels does for each of its rectangles, and
// a pixel for each row; a file may make one of thousands. Qt makes it as a
// path, far more slowly, while the background is opaque.
void Player::applyClip()
{
    if (state_.clip) {
        if (state_.clip->rectCount() > 1)
            count(64 * qint64(state_.clip->rectCount()) + size_.height());
        painter_.setBackgroundMode(Qt::TransparentMode);
        painter_.setClipRegion(*state_.clip);
        painter_.setBackgroundMode(state_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
    } else {
        painter_.setClipping(false);
    }
}

void Player::applyRop()
{
    painter_.setCompositionMode(modeOfRop2(state_.rop2));
}

void Player::count(qint64 pixels)
{
    if (picture_)
        return;
    painted_ += pixels;
    if (painted_ > budget_)
        throw Failure{QStringLiteral("The metafile would paint more than the %1 pixels allowed: "
                                     "%2 by the record that passes them")
                          .arg(budget_)
                          .arg(painted_)};
}

// Where drawing can reach: the picture, within the clip.
QRectF Player::reach() const
{
    const QRectF picture(QPointF(0, 0), QSizeF(size_));
    return state_.clip ? picture & QRectF(state_.clip->boundingRect()) : picture;
}

// The pixels of a box that drawing can reach.
qint64 Player::area(const QRectF& box) const
{
    const QRectF part = box.normalized() & reach();
    if (part.isEmpty())
        return 0;
    return static_cast<qint64>(std::ceil(part.width()) * std::ceil(part.height()));
}

// What the pen paints along a line: its length by its width, or the part
// of the line's box in reach where that is less.
qint64 Player::stroke(QPointF from, QPointF to) const
{
    const QPen& pen = painter_.pen();
    if (pen.style() == Qt::NoPen)
        return 0;
    const double width = std::max(1.0, pen.widthF());
    const double along = (std::hypot(to.x() - from.x(), to.y() - from.y()) + width) * width;
    const double half = width / 2;
    const qint64 box = area(QRectF(from, to).normalized().adjusted(-half, -half, half, half));
    return std::min(static_cast<qint64>(std::ceil(std::min(along, 1e15))), box);
}

// What a shape through these outlines paints: the pen along their edges
// and, when they are closed and the brush fills, the box in reach.
qint64 Player::shape(const QList<QPolygonF>& outlines, bool closed) const
{
    const bool filled = closed && painter_.brush().style() != Qt::NoBrush;
    qint64 cost = 0;
    for (const QPolygonF& outline : outlines) {
        if (filled)
            cost += area(outline.boundingRect());
        const qsizetype edges = closed ? outline.size() : outline.size() - 1;
        for (qsizetype i = 0; i < edges; ++i)
            cost += stroke(outline[i], outline[(i + 1) % outline.size()]);
    }
    return cost;
}

// What filling polygons costs besides their pixels: the scan conversion
// goes along each row past every edge that crosses it before it comes to
// the next, so a row costs the square of its crossings, which a polygon of
// many points can make large. A pen wider than a pixel is filled so too,
// along both sides of each edge.
qint64 Player::crossings(const QList<QPolygonF>& outlines, bool closed) const
{
    const bool filled = closed && painter_.brush().style() != Qt::NoBrush;
    const bool widePen = painter_.pen().style() != Qt::NoPen && painter_.pen().widthF() > 1;
    const int passes = (filled ? 1 : 0) + (widePen ? 4 : 0); // twice the edges, squared
    if (passes == 0)
        return 0;
    const QRectF within = reach();
    std::vector<std::pair<double, int>> changes; // the rows where crossings begin and end
    for (const QPolygonF& outline : outlines) {
        const qsizetype edges = closed ? outline.size() : outline.size() - 1;
        for (qsizetype i = 0; i < edges; ++i) {
            const QPointF a = outline[i];
            const QPointF b = outline[(i + 1) % outline.size()];
            const double top = std::max(std::min(a.y(), b.y()), within.top());
            const double bottom = std::min(std::max(a.y(), b.y()), within.bottom());
            if (bottom > top) {
                changes.emplace_back(std::floor(top), 1);
                changes.emplace_back(std::ceil(bottom), -1);
            }
        }
    }
    std::sort(changes.begin(), changes.end());
    qint64 cost = 0;
    qint64 crossing = 0;
    double row = within.top();
    for (const auto& [at, change] : changes) {
        cost += passes * static_cast<qint64>(at - row) * crossing * crossing;
        crossing += change;
        row = at;
    }
    return cost;
}

// A new object takes the lowest free place in the table: the lowest that
// a deleted one left, else the next after all the others.
int Player::create(const Object& object)
{
    size_t at = objects_.size();
    if (!freed_.empty()) {
        at = freed_.top();
        freed_.pop();
    } else if (objects_.size() >= 0xFFFF) {
        fail(damagedRecord);
    } else {
        objects_.emplace_back();
    }
    objects_[at] = object;
    return static_cast<int>(at);
}

Object& Player::objectAt(quint16 index)
{
    if (index >= objects_.size() || !objects_[index])
        fail("The metafile uses an object that it has not made");
    return *objects_[index];
}

// Arcs, chords and pies: the part of the box's ellipse from the radial
// through the start point counter-clockwise to the one through the end.
void Player::arc(const Params& p, int kind)
{
    const QRect box = boxAt(p, 4);
    const QRectF outline = outlineOf(box);
    const QPointF end = point(p, 0, 1);
    const QPointF start = point(p, 2, 3);
    const QPointF centre = outline.center();
    const double rx = outline.width() / 2;
    const double ry = outline.height() / 2;
    if (rx <= 0 || ry <= 0)
        return;
    // Angles as Qt takes them: of the point where the radial meets the
    // ellipse, in the ellipse's own parameter, counter-clockwise.
    const auto angle = [&](QPointF at) {
        return std::atan2(-(at.y() - centre.y()) / ry, (at.x() - centre.x()) / rx) * 180 /
               std::numbers::pi;
    };
    // The box's outline and, for a pie or chord, its diagonal stand for
    // the curve and the straight edges, none longer than those. Like
    // rectangles and ellipses, they cross a row only a few times.
    qint64 cost = shape({QPolygonF(outline)}, kind != Arc);
    if (kind != Arc)
        cost += stroke(outline.topLeft(), outline.bottomRight());
    if (!paints(cost))
        return;
    const double a = angle(start);
    double sweep = angle(end) - a;
    while (sweep <= 0)
        sweep += 360;
    QPainterPath path;
    if (kind == Pie)
        path.moveTo(centre);
    else
        path.arcMoveTo(outline, a);
    path.arcTo(outline, a, sweep);
    if (kind == Arc) {
        painter_.strokePath(path, painter_.pen());
        return;
    }
    path.closeSubpath();
    painter_.drawPath(path);
}

void Player::polyPolygon(const Params& p)
{
    const int polygons = p.u16(0);
    qsizetype word = 1 + polygons;
    if (word > p.words())
        fail(damagedRecord);
    QList<QPolygonF> outlines;
    outlines.reserve(polygons);
    for (int i = 0; i < polygons; ++i) {
        const int count = p.u16(1 + i);
        if (word + 2 * qsizetype(count) > p.words())
            fail(damagedRecord);
        QPolygonF& polygon = outlines.emplace_back();
        polygon.reserve(count);
        for (int k = 0; k < count; ++k, word += 2)
            polygon << map(p.i16(word), p.i16(word + 1));
    }
    // They are filled together, as one.
    if (!paints(shape(outlines, true) + crossings(outlines, true)))
        return;
    QPainterPath path;
    path.setFillRule(state_.winding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const QPolygonF& polygon : outlines) {
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    painter_.drawPath(path);
}

// Text at a reference point, placed by the text alignment, in the text
// colour; it takes no raster operation.
void Player::text(QPointF at, const QString& string, const std::vector<double>& advances,
                  const std::optional<QRect>& box, bool opaqueBox, bool clipped)
{
    // Fonts need a GUI application; a reader run without one draws no text.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const Font& f = state_.font;
    QFont font(f.face.isEmpty() ? QStringLiteral("Sans Serif") : f.face);
    font.setStyleStrategy(QFont::NoAntialias);
    // A negative height is the characters' own, a positive one their cell's.
    const double limit = 4.0 * std::max(size_.width(), size_.height());
    double size = f.height == 0 ? 12 : std::abs(f.height * scaleY_);
    size = std::clamp(size, 1.0, std::max(1.0, limit));
    font.setPixelSize(std::max(1, static_cast<int>(std::round(size))));
    if (f.height > 0) {
        const double cell = QFontMetricsF(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::round(size * size / cell))));
    }
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    const QFontMetricsF metrics(font);

    const bool useAdvances = advances.size() == static_cast<size_t>(string.size());
    double width = 0;
    if (useAdvances) {
        for (double advance : advances)
            width += advance;
    } else {
        width = metrics.horizontalAdvance(string);
    }
    const bool update = state_.textAlign & 1;
    if (update)
        at = map(state_.position.x(), state_.position.y());
    double x = 0;
    switch (state_.textAlign & 6) {
    case 2:
        x = -width;
        break;
    case 6:
        x = -width / 2;
        break;
    default:
        break;
    }
    double baseline = metrics.ascent(); // the reference point is the top
    if ((state_.textAlign & 24) == 24)
        baseline = 0;
    else if (state_.textAlign & 8)
        baseline = -metrics.descent();
    QTransform turned;
    turned.translate(at.x(), at.y());
    turned.rotate(-f.escapement / 10.0);
    const QRectF cell(x, baseline - metrics.ascent(), width, metrics.height());
    // The text paints its box, and each character its own cell wherever
    // it lands: characters over each other, or outside the picture, are
    // drawn all the same.
    const double glyph =
        std::min(metrics.averageCharWidth() * metrics.height(), static_cast<double>(area(reach())));
    const qint64 cost = area(turned.mapRect(cell)) +
                        static_cast<qint64>(std::ceil(glyph)) * string.size() +
                        (box && opaqueBox ? area(*box) : 0);
    if (paints(cost)) {
        painter_.save();
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_.setBackgroundMode(Qt::TransparentMode);
        if (box && opaqueBox)
            painter_.fillRect(*box, state_.bkColor);
        if (box && clipped)
            painter_.setClipRect(*box, state_.clip ? Qt::IntersectClip : Qt::ReplaceClip);
        painter_.setTransform(turned, true);
        if (state_.opaque && !(box && opaqueBox))
            painter_.fillRect(cell, state_.bkColor);
        painter_.setFont(font);
        painter_.setPen(state_.textColor);
        if (useAdvances) {
            double left = x;
            for (qsizetype i = 0; i < string.size(); ++i) {
                painter_.drawText(QPointF(left, baseline), QString(string[i]));
                left += advances[static_cast<size_t>(i)];
            }
        } else {
            painter_.drawText(QPointF(x, baseline), string);
        }
        painter_.restore();
    }
    if (update && scaleX_ != 0)
        state_.position.rx() += width / scaleX_;
}

void Player::textOut(const Params& p)
{
    const int count = p.i16(0);
    if (count < 0)
        fail(damagedRecord);
    const qsizetype words = (count + 1) / 2;
    const uchar* bytes = p.bytes(1, count);
    text(point(p, 1 + words, 2 + words), decodeText(bytes, count, state_.font.charSet), {},
         std::nullopt, false, false);
}

void Player::extTextOut(const Params& p)
{
    const QPointF at = point(p, 0, 1);
    const int count = p.i16(2);
    const quint16 options = p.u16(3);
    if (count < 0)
        fail(damagedRecord);
    qsizetype word = 4;
    std::optional<QRect> box;
    if (options & 0x0006) { // ETO_OPAQUE, ETO_CLIPPED
        box = rect(p.i16(4), p.i16(5), p.i16(6), p.i16(7));
        word = 8;
    }
    const uchar* bytes = p.bytes(word, count);
    word += (count + 1) / 2;
    std::vector<double> advances;
    const QString string = decodeText(bytes, count, state_.font.charSet);
    if (p.words() - word >= count && string.size() == count) {
        for (int i = 0; i < count; ++i)
            advances.push_back(p.i16(word + i) * scaleX_);
    }
    text(at, string, advances, box, options & 0x0002, options & 0x0004);
}

// The bitmap records: a bitmap drawn into a rectangle through a raster
// operation, or without a bitmap the brush through it. A negative extent
// mirrors the bitmap.
void Player::bitmap(const Params& p, quint16 function)
{
    // Without a bitmap the record has its fixed words alone, one of them
    // reserved.
    const bool withBitmap = p.words() != (function >> 8);
    const int shift = withBitmap ? 0 : 1;
    const quint32 rop = p.u32(0);
    QRect source;
    int x = 0, y = 0, w = 0, h = 0; // the target, logical
    qsizetype dib = 0;
    switch (function) {
    case DibBitBlt:
        h = p.i16(4 + shift);
        w = p.i16(5 + shift);
        y = p.i16(6 + shift);
        x = p.i16(7 + shift);
        source = QRect(p.i16(3), p.i16(2), w, h);
        dib = 8;
        break;
    case DibStretchBlt:
        source = QRect(p.i16(5), p.i16(4), p.i16(3), p.i16(2));
        h = p.i16(6 + shift);
        w = p.i16(7 + shift);
        y = p.i16(8 + shift);
        x = p.i16(9 + shift);
        dib = 10;
        break;
    default:               // StretchDib, which always has a bitmap
        if (p.u16(2) != 0) // palette indices in place of colours
            return;
        source = QRect(p.i16(6), p.i16(5), p.i16(4), p.i16(3));
        h = p.i16(7);
        w = p.i16(8);
        y = p.i16(9);
        x = p.i16(10);
        dib = 11;
        break;
    }
    const QRect target = rect(x, y, x + w, y + h);
    if (!paints(area(target)))
        return;
    const quint32 operation = rop >> 16;
    const bool needsBitmap = operation != 0x00 && operation != 0xFF && operation != 0x55 &&
                             operation != 0x5A && operation != 0xF0 && operation != 0xAA;
    if (!withBitmap || !needsBitmap) {
        fillWithRop3(target, rop);
        return;
    }
    const qsizetype size = p.bytesFrom(dib);
    const Dib bits = decodeDib(p.bytes(dib, size), size, limits_, bitmapBytes_);
    QImage picture = bits.image;
    // StretchDIBits counts a bottom-up bitmap's rows from its bottom.
    if (function == StretchDib && bits.bottomUp)
        source.moveTop(picture.height() - source.top() - source.height());
    const QPointF a = map(x, y);
    const QPointF b = map(x + w, y + h);
    const bool flipX = (b.x() < a.x()) != (source.width() < 0);
    const bool flipY = (b.y() < a.y()) != (source.height() < 0);
    source = source.normalized() & picture.rect();
    if (source.isEmpty())
        return;
    picture = picture.copy(source);
    if (flipX || flipY)
        picture = picture.mirrored(flipX, flipY);
    painter_.save();
    painter_.setCompositionMode(modeOfRop3(rop).value_or(QPainter::CompositionMode_Source));
    painter_.drawImage(QRectF(target), picture);
    painter_.restore();
}

// The operations that need no bitmap: the brush, black, white, the
// picture inverted.
void Player::fillWithRop3(const QRect& target, quint32 rop)
{
    painter_.save();
    painter_.setPen(Qt::NoPen);
    switch (rop >> 16) {
    case 0x00: // BLACKNESS
        painter_.setCompositionMode(QPainter::CompositionMode_Source);
        painter_.fillRect(target, Qt::black);
        break;
    case 0xFF: // WHITENESS
        painter_.setCompositionMode(QPainter::CompositionMode_Source);
        painter_.fillRect(target, Qt::white);
        break;
    case 0x55: // DSTINVERT
        painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter_.fillRect(target, Qt::black);
        break;
    case 0x5A: // PATINVERT
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter_.fillRect(target, painter_.brush());
        break;
    case 0xAA: // the picture as it is
        break;
    default: // PATCOPY and what cannot be done without a source
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_.fillRect(target, painter_.brush());
        break;
    }
    painter_.restore();
}

void Player::clipRect(const Params& p, bool exclude)
{
    const QRegion box(boxAt(p, 0));
    const QRegion current = state_.clip.value_or(QRegion(QRect(QPoint(), size_)));
    state_.clip = exclude ? current.subtracted(box) : current.intersected(box);
    applyClip();
}

void Player::play(quint16 function, const Params& p)
{
    switch (function) {
    case SaveDC:
        if (saved_.size() < 4096)
            saved_.push_back(state_);
        break;
    case RestoreDC: {
        // A negative count goes back that many saves; a positive one to
        // the save of that number.
        const int n = p.i16(0);
        const qsizetype depth = static_cast<qsizetype>(saved_.size());
        const qsizetype to = n < 0 ? depth + n : n - 1;
        if (n == 0 || to < 0 || to >= depth)
            break;
        state_ = saved_[static_cast<size_t>(to)];
        saved_.resize(static_cast<size_t>(to));
        remap();
        applyAll();
        break;
    }
    case SetMapMode:
        // Only the isotropic mode changes how the window maps onto the
        // picture: the picture is the frame the header gives, whatever
        // device units another mode names.
        state_.mapMode = p.u16(0);
        remap();
        applyPen();
        break;
    case SetWindowOrg:
        state_.windowOrg = QPointF(p.i16(1), p.i16(0));
        break;
    case OffsetWindowOrg:
        state_.windowOrg += QPointF(p.i16(1), p.i16(0));
        break;
    case SetWindowExt: {
        const QPointF ext(p.i16(1), p.i16(0));
        // The system refuses an extent of 0.
        if (ext.x() != 0 && ext.y() != 0) {
            state_.windowExt = ext;
            remap();
            applyPen();
        }
        break;
    }
    case ScaleWindowExt: {
        const int yDenom = p.i16(0);
        const int yNum = p.i16(1);
        const int xDenom = p.i16(2);
        const int xNum = p.i16(3);
        if (xDenom == 0 || yDenom == 0)
            break;
        const QPointF ext(state_.windowExt.x() * xNum / xDenom,
                          state_.windowExt.y() * yNum / yDenom);
        if (ext.x() != 0 && ext.y() != 0) {
            state_.windowExt = ext;
            remap();
            applyPen();
        }
        break;
    }
    case SetBkColor:
        state_.bkColor = colorOf(p.u32(0));
        painter_.setBackground(state_.bkColor);
        break;
    case SetBkMode:
        state_.opaque = p.u16(0) == 2;
        painter_.setBackgroundMode(state_.opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        break;
    case SetTextColor:
        state_.textColor = colorOf(p.u32(0));
        break;
    case SetTextAlign:
        state_.textAlign = p.u16(0);
        break;
    case SetRop2:
        state_.rop2 = p.u16(0);
        applyRop();
        break;
    case SetPolyFillMode:
        state_.winding = p.u16(0) == 2;
        break;
    case CreatePenIndirect: {
        Object o{Object::PenKind};
        o.pen = {p.u16(0), static_cast<double>(p.i16(1)), colorOf(p.u32(3))};
        create(o);
        break;
    }
    case CreateBrushIndirect: {
        Object o{Object::BrushKind};
        o.brush.style = p.u16(0);
        o.brush.color = colorOf(p.u32(1));
        o.brush.hatch = p.u16(3);
        create(o);
        break;
    }
    case DibCreatePatternBrush: {
        Object o{Object::BrushKind};
        o.brush.style = 5;
        // A pattern given as an old-style bitmap draws as black; counting
        // needs none.
        if (picture_ && p.u16(0) != 3 && p.u16(1) == 0) {
            const qsizetype size = p.bytesFrom(2);
            o.brush.pattern = decodeDib(p.bytes(2, size), size, limits_, bitmapBytes_).image;
        }
        create(o);
        break;
    }
    case CreatePatternBrush: {
        Object o{Object::BrushKind};
        o.brush.style = 3;
        create(o);
        break;
    }
    case CreateFontIndirect: {
        Object o{Object::FontKind};
        Font& f = o.font;
        f.height = p.i16(0);
        f.escapement = p.i16(2);
        f.weight = p.i16(4);
        const uchar* flags = p.bytes(5, 8);
        f.italic = flags[0];
        f.underline = flags[1];
        f.strikeOut = flags[2];
        f.charSet = flags[3];
        const qsizetype room = std::min<qsizetype>(32, p.bytesFrom(9));
        const uchar* face = p.bytes(9, room);
        const qsizetype length = std::find(face, face + room, 0) - face;
        f.face = decodeText(face, length, f.charSet).trimmed();
        create(o);
        break;
    }
    case CreatePalette:
    case CreateRegion:
        create(Object{});
        break;
    case SelectObject: {
        const Object& o = objectAt(p.u16(0));
        if (o.kind == Object::PenKind) {
            state_.pen = o.pen;
            applyPen();
        } else if (o.kind == Object::BrushKind) {
            state_.brush = o.brush;
            applyBrush();
        } else if (o.kind == Object::FontKind) {
            state_.font = o.font;
        }
        break;
    }
    case DeleteObject:
        objectAt(p.u16(0));
        objects_[p.u16(0)].reset();
        freed_.push(p.u16(0));
        break;
    case SelectClipRegion:
        // Only the empty region, which ends the clipping, is drawn here.
        if (p.u16(0) == 0) {
            state_.clip.reset();
            applyClip();
        }
        break;
    case IntersectClipRect:
        clipRect(p, false);
        break;
    case ExcludeClipRect:
        clipRect(p, true);
        break;
    case OffsetClipRgn:
        if (state_.clip) {
            state_.clip->translate(static_cast<int>(std::round(p.i16(1) * scaleX_)),
                                   static_cast<int>(std::round(p.i16(0) * scaleY_)));
            applyClip();
        }
        break;
    case MoveTo:
        state_.position = QPointF(p.i16(1), p.i16(0));
        break;
    case LineTo: {
        const QPointF to(p.i16(1), p.i16(0));
        const QPointF a = map(state_.position.x(), state_.position.y());
        const QPointF b = map(to.x(), to.y());
        if (paints(stroke(a, b)))
            painter_.drawLine(a, b);
        state_.position = to;
        break;
    }
    // A rounded rectangle and an ellipse cost what their box does.
    case Rectangle: {
        const QRectF outline = outlineOf(boxAt(p, 0));
        if (paints(shape({QPolygonF(outline)}, true)))
            painter_.drawRect(outline);
        break;
    }
    case RoundRect: {
        const QRectF outline = outlineOf(boxAt(p, 2));
        if (paints(shape({QPolygonF(outline)}, true)))
            painter_.drawRoundedRect(outline, std::abs(p.i16(1) * scaleX_) / 2,
                                     std::abs(p.i16(0) * scaleY_) / 2);
        break;
    }
    case Ellipse: {
        const QRectF outline = outlineOf(boxAt(p, 0));
        if (paints(shape({QPolygonF(outline)}, true)))
            painter_.drawEllipse(outline);
        break;
    }
    case Arc:
    case Pie:
    case Chord:
        arc(p, function);
        break;
    case Polygon:
    case Polyline: {
        const int count = p.u16(0);
        if (1 + 2 * qsizetype(count) > p.words())
            fail(damagedRecord);
        QPolygonF polygon;
        polygon.reserve(count);
        for (int i = 0; i < count; ++i)
            polygon << point(p, 2 + 2 * i, 1 + 2 * i);
        const bool closed = function == Polygon;
        if (!paints(shape({polygon}, closed) + crossings({polygon}, closed)))
            break;
        if (function == Polygon)
            painter_.drawPolygon(polygon, state_.winding ? Qt::WindingFill : Qt::OddEvenFill);
        else
            painter_.drawPolyline(polygon);
        break;
    }
    case PolyPolygon:
        polyPolygon(p);
        break;
    case SetPixel: {
        const QPointF at = point(p, 2, 3);
        if (!paints(1))
            break;
        painter_.save();
        painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_.fillRect(QRectF(std::floor(at.x()), std::floor(at.y()), 1, 1), colorOf(p.u32(0)));
        painter_.restore();
        break;
    }
    case TextOut:
        textOut(p);
        break;
    case ExtTextOut:
        extTextOut(p);
        break;
    case PatBlt: {
        const int x = p.i16(5);
        const int y = p.i16(4);
        const QRect target = rect(x, y, x + p.i16(3), y + p.i16(2));
        if (paints(area(target)))
            fillWithRop3(target, p.u32(0));
        break;
    }
    case DibBitBlt:
    case DibStretchBlt:
    case StretchDib:
        bitmap(p, function);
        break;
    default:
        break;
    }
}

} // namespace

bool isPlaceableMetafile(const QByteArray& start)
{
    return start.size() >= 4 && qFromLittleEndian<quint32>(start.constData()) == placeableKey;
}

LoadedPicture readMetafile(const QByteArray& data, const MetafileOptions& options)
{
    try {
        if (!isPlaceableMetafile(data))
            fail("The file is not a placeable Windows metafile");
        const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
        const qsizetype size = data.size();
        const Params placeable(bytes, std::min<qsizetype>(size, placeableBytes));
        if (size < placeableBytes + 18)
            fail("The metafile's header is damaged");
        const QPoint origin(placeable.i16(3), placeable.i16(4));
        const QPoint extent(placeable.i16(5) - origin.x(), placeable.i16(6) - origin.y());
        const int inch = placeable.u16(7);
        if (inch == 0 || extent.x() == 0 || extent.y() == 0)
            fail("The metafile's header is damaged");
        const auto pixels = [&](int units) {
            return static_cast<qint64>(
                std::nearbyint(std::abs(units) * options.dotsPerInch / inch));
        };
        const qint64 width = pixels(extent.x());
        const qint64 height = pixels(extent.y());
        if (width < 1 || height < 1)
            fail("The metafile's header is damaged");
        if (exceedsLimits(width, height, 32, options.limits))
            fail("The metafile's picture is too large");

        const Params header(bytes + placeableBytes, 18);
        const int headerWords = header.u16(1);
        if ((header.u16(0) != 1 && header.u16(0) != 2) || headerWords < 9 ||
            placeableBytes + 2 * qsizetype(headerWords) > size)
            fail("The metafile's header is damaged");

        // What the records paint together, not their number, is what
        // drawing them costs: a few rectangles over a large picture may
        // take minutes. So they are counted first, and a file that would
        // paint more than 64 pictures' worth (of at least a megapixel each)
        // is refused before anything is drawn.
        const qint64 budget = 64 * std::max<qint64>(width * height, 1 << 20);
        const QSize pictureSize(static_cast<int>(width), static_cast<int>(height));
        const auto playAll = [&](QImage* picture) {
            // The frame is the window at first; its signs say which way
            // the axes run.
            Player player(picture, pictureSize, origin, extent, options.limits, budget);
            qsizetype at = placeableBytes + 2 * qsizetype(headerWords);
            for (;;) {
                if (size - at < 6)
                    fail("The metafile ends before its end record");
                const quint32 words = qFromLittleEndian<quint32>(bytes + at);
                const quint16 function = qFromLittleEndian<quint16>(bytes + at + 4);
                if (words < 3 || words > quint32((size - at) / 2))
                    fail(damagedRecord);
                if (function == EndOfFile)
                    break;
                player.play(function, Params(bytes + at + 6, 2 * qsizetype(words) - 6));
                at += 2 * qsizetype(words);
            }
        };
        playAll(nullptr);

        QImage image(pictureSize, QImage::Format_RGB32);
        if (image.isNull())
            fail("The metafile's picture is too large");
        image.fill(options.background.rgb());
        playAll(&image);
        // Raster operations may leave the unused top byte of a pixel
        // other than opaque.
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] |= 0xFF000000u;
        }
        return {image, {}};
    } catch (const Failure& failure) {
        return {{}, failure.why};
    }
}

} // namespace tk
