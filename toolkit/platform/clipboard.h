#pragma once

#include <QImage>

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
// A picture beyond the limits of opened pictures (256 MiB decoded) is
// refused before it is decoded.
QImage GetPicture();

} // namespace tk::Clipboard
