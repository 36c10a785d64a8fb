#include "clipboard.h"

#include "picturefile.h"
#include "toolkit/timer.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tk::Clipboard {

namespace {

// Within the limits that opened pictures have.
bool fits(QSize size)
{
    return size.isValid() && !exceedsLimits(size.width(), size.height(), 32, PictureLimits{});
}

// A picture in one of the clipboard's picture types, read as a picture
// file is.
QImage decode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return DecodePicture(buffer).image;
}

} // namespace

void Clear()
{
    unwatched();
    QGuiApplication::clipboard()->clear();
}

void SetPicture(const QImage& picture)
{
    unwatched();
    QGuiApplication::clipboard()->setImage(picture);
}

bool HasPicture()
{
    unwatched();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

QImage GetPicture()
{
    unwatched();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? PictureIn(*data) : QImage();
}

QImage PictureIn(const QMimeData& data)
{
    // Another program's picture comes as the bytes of picture types, PNG
    // first; this program's own as an image.
    QStringList formats = data.formats();
    formats.removeIf([](const QString& f) { return !f.startsWith(QLatin1String("image/")); });
    if (formats.isEmpty()) {
        const QImage own = qvariant_cast<QImage>(data.imageData());
        return fits(own.size()) ? own : QImage();
    }
    if (formats.removeAll(QStringLiteral("image/png")))
        formats.prepend(QStringLiteral("image/png"));
    for (const QString& format : formats) {
        QImage picture = decode(data.data(format));
        if (!picture.isNull())
            return picture;
    }
    return {};
}

} // namespace tk::Clipboard
