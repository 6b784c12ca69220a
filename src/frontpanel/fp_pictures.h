// The built-in pictures of the switch element, drawn here under the resource
// numbers the element names them by, and the quarter turns applied to them; and
// pictures read from the files a project names.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Off picture of a switch type and colour: 12100 + 100 x colour + 2 x type; on = off + 1.
constexpr int SwitchPictureId(int farbe, int typ) { return 12100 + 100 * farbe + 2 * typ; }
// The picture for an id of that range; a null image for any other id.
QImage SwitchPicture(int id);

QImage RotateBitmap90(const QImage& image);
QImage RotateBitmap180(const QImage& image);
QImage RotateBitmap270(const QImage& image);

// A picture as a ".BMP" file, the form in which records store user bitmaps.
QByteArray BitmapFileData(const QImage& image);

// The picture in the file `path`, read as LoadPicture reads it; a null image when
// there is none. A name from a project may point at a FIFO, a terminal or a
// device: only a regular file of bounded size is read, and nothing waits for one.
// With `fault`, a null image leaves there why the file gave none; a picture
// beyond what is shown at once is said to be too large in the program's language.
QImage ReadPictureFile(const QString& path, QString* fault = nullptr);
