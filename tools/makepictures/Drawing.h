#pragma once

#include <QImage>
#include <QString>
#include <functional>

class QPainter;

namespace makepictures {

using Drawing = void (*)(QPainter&);

// A picture and the name of its file in its folder.
struct NamedPicture {
    QString file;
    QImage image;
};

// A square picture of `size` pixels: the drawing on a clear background, smoothed.
// A square picture of `size` logical pixels drawn at `scale` device pixels per logical one.
QImage drawSquare(int size, const std::function<void(QPainter&)>& drawing, int scale = 1);
// The file name of a picture drawn at a scale: "add.png", "add@2x.png".
QString scaledFileName(const QString& file, int scale);

} // namespace makepictures
