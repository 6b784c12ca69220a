// The built-in pictures of the switch element, drawn here under the resource
// numbers the element names them by, and the quarter turns applied to them.
#pragma once

#include <QByteArray>
#include <QImage>

// Off picture of a switch type and colour: 12100 + 100 x colour + 2 x type; on = off + 1.
constexpr int SwitchPictureId(int farbe, int typ) { return 12100 + 100 * farbe + 2 * typ; }
// The picture for an id of that range; a null image for any other id.
QImage SwitchPicture(int id);

QImage RotateBitmap90(const QImage& image);
QImage RotateBitmap180(const QImage& image);
QImage RotateBitmap270(const QImage& image);

// A picture as a ".BMP" file, the form in which records store user bitmaps.
QByteArray BitmapFileData(const QImage& image);
