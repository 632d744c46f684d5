/*
 * Renders a drawing callback into a transparent, smoothed square image at an integer scale, and
 * names the matching file with an @Nx suffix.
 */
#include "Drawing.h"

#include <QPainter>

namespace makepictures {

QImage drawSquare(int size, const std::function<void(QPainter&)>& drawing, int scale) {
    QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    drawing(p);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString scaledFileName(const QString& file, int scale) {
    if (scale == 1)
        return file;
    const qsizetype dot = file.lastIndexOf(u'.');
    return file.left(dot) + QStringLiteral("@%1x").arg(scale) + file.mid(dot);
}

} // namespace makepictures
