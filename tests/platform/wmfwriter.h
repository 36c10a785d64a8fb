#pragma once

// Windows metafiles written by an independent writer, libUEMF, for the
// reader's tests and the fuzzer's first inputs: a placeable file whose
// records are appended one by one and whose bytes come back at the end.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <uwmf.h>
#include <vector>

namespace wmf {

inline U_POINT16 pt(int x, int y)
{
    return U_POINT16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

inline U_RECT16 box(int left, int top, int right, int bottom)
{
    return U_RECT16_set(pt(left, top), pt(right, bottom));
}

inline U_COLORREF rgb(int r, int g, int b)
{
    return U_RGB(r, g, b);
}

class Writer {
public:
    // A frame of width x height logical units at unitsPerInch, written to
    // a file at path.
    Writer(const QString& path, int width, int height, int unitsPerInch = 1440)
        : path_(path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (wmf_start(name.constData(), 1 << 16, 1 << 16, &track_) ||
            wmf_htable_create(64, 64, &handles_))
            throw std::runtime_error("libUEMF could not start a metafile");
        U_PAIRF* size = U_PAIRF_set(static_cast<float>(width) / unitsPerInch,
                                    static_cast<float>(height) / unitsPerInch);
        wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(size, unitsPerInch)),
                          track_, 1);
        std::free(size);
    }
    ~Writer()
    {
        if (track_)
            wmf_free(&track_);
        if (handles_)
            wmf_htable_free(&handles_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Takes a record made by one of libUEMF's _set functions.
    Writer& add(char* record)
    {
        if (!record)
            throw std::runtime_error("libUEMF could not make a record");
        wmf_append(reinterpret_cast<U_METARECORD*>(record), track_, 1);
        return *this;
    }
    // Logical units as pixels of a picture of that size.
    Writer& pixels(int width, int height)
    {
        add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
        add(U_WMRSETWINDOWORG_set(pt(0, 0)));
        return add(U_WMRSETWINDOWEXT_set(pt(width, height)));
    }

    uint32_t pen(uint16_t style, uint16_t width, U_COLORREF color)
    {
        uint32_t index = 0;
        add(wcreatepenindirect_set(&index, handles_, U_PEN_set(style, width, color)));
        return index;
    }
    uint32_t brush(uint16_t style, U_COLORREF color, uint16_t hatch = 0)
    {
        uint32_t index = 0;
        add(wcreatebrushindirect_set(&index, handles_, U_WLOGBRUSH_set(style, color, hatch)));
        return index;
    }
    uint32_t font(int height, const char* face, int charSet = 0, int escapement = 0,
                  int weight = 400)
    {
        uint32_t index = 0;
        std::vector<char> name(face, face + std::strlen(face) + 1);
        U_FONT* f = U_FONT_set(static_cast<int16_t>(height), 0, static_cast<int16_t>(escapement), 0,
                               static_cast<int16_t>(weight), 0, 0, 0, static_cast<uint8_t>(charSet),
                               0, 0, 0, 0, name.data());
        add(wcreatefontindirect_set(&index, handles_, f));
        std::free(f);
        return index;
    }
    uint32_t patternBrush(const U_BITMAPINFO* info, uint32_t bytes, const char* pixels)
    {
        uint32_t index = 0;
        add(wcreatedibpatternbrush_srcdib_set(&index, handles_, U_DIB_RGB_COLORS, info, bytes,
                                              pixels));
        return index;
    }
    Writer& select(uint32_t index) { return add(wselectobject_set(index, handles_)); }
    Writer& remove(uint32_t index) { return add(wdeleteobject_set(&index, handles_)); }

    // Adds the end record, writes the file and returns its bytes.
    QByteArray finish()
    {
        add(U_WMREOF_set());
        wmf_finish(track_);
        wmf_free(&track_);
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the metafile was not written");
        return file.readAll();
    }

private:
    QString path_;
    WMFTRACK* track_ = nullptr;
    WMFHANDLES* handles_ = nullptr;
};

// A picture as a 24-bit bitmap for the bitmap records, stored bottom-up
// as most are; the caller frees the pixels.
struct Dib {
    U_BITMAPINFO* info = nullptr;
    char* pixels = nullptr;
    uint32_t bytes = 0;

    explicit Dib(const QImage& picture)
    {
        const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
        U_RGBQUAD* table = nullptr;
        int colors = 0;
        RGBA_to_DIB(&pixels, &bytes, &table, &colors,
                    reinterpret_cast<const char*>(rgba.constBits()), rgba.width(), rgba.height(),
                    static_cast<int>(rgba.bytesPerLine()), U_BCBM_COLOR24, U_CT_NO,
                    U_ROW_ORDER_INVERT);
        std::free(table);
        info = bitmapinfo_set(bitmapinfoheader_set(rgba.width(), rgba.height(), 1, 24, U_BI_RGB,
                                                   bytes, 3780, 3780, 0, 0),
                              nullptr);
    }
    ~Dib()
    {
        std::free(info);
        std::free(pixels);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
};

// Where each record starts, after the headers.
inline std::vector<qsizetype> records(const QByteArray& file)
{
    std::vector<qsizetype> at;
    qsizetype pos = 22 + 18;
    while (pos + 6 <= file.size()) {
        at.push_back(pos);
        const auto words = qFromLittleEndian<quint32>(file.constData() + pos);
        if (words < 3)
            break;
        pos += 2 * qsizetype(words);
    }
    return at;
}

} // namespace wmf
