#pragma once

#include <QImage>

class QMimeData;

// The system clipboard, as the windows use it: for pictures.
namespace tk::Clipboard {

// Empties it.
void Clear();
// Puts a picture on it; other programs can take it as PNG, BMP and the
// other picture types Qt writes.
void SetPicture(const QImage& picture);
// Whether it holds a picture, of this program or another.
bool HasPicture();
// The picture on it, or a null image when it holds none that can be read.
// Its bytes are read as an opened picture file is, within the limits of
// opened pictures (256 MiB decoded): one too large is refused before it is
// decoded, one cut short is refused.
QImage GetPicture();
// The picture that clipboard data holds, as GetPicture reads it.
QImage PictureIn(const QMimeData& data);

} // namespace tk::Clipboard
