/*
 * Loads the chooser's pictures from the program folder: one icon per catalogue position, each
 * built from a file and its optional @2x copy.
 */
#include "app/ImageList.h"

#include "platform/Paths.h"
#include "profiles/Catalogue.h"

#include <QFileInfo>

namespace vidora {

QList<QPixmap> pictureResolutions(const QString& file) {
    QList<QPixmap> pictures;
    const QFileInfo info(file);
    const QString sharper =
        joinPath(info.path(), info.completeBaseName() + QStringLiteral("@2x.") + info.suffix());
    QPixmap picture(file);
    if (!picture.isNull())
        pictures << picture;
    QPixmap sharperPicture(sharper);
    if (!sharperPicture.isNull()) {
        sharperPicture.setDevicePixelRatio(2);
        pictures << sharperPicture;
    }
    return pictures;
}

ImageList ImageList::load(const QString& programFolder) {
    ImageList list;
    const QString folder = joinPath(programFolder, QStringLiteral("pictures"));
    // Every position gets an icon, even an empty one, so that position n always sits at index n -
    // 1.
    for (int position = 1; position <= Catalogue::kPictureCount; ++position) {
        const QString file = joinPath(folder, Catalogue::pictureFileName(position));
        QIcon icon;
        for (const QPixmap& picture : pictureResolutions(file))
            icon.addPixmap(picture);
        list.m_icons << icon;
    }
    return list;
}

QIcon ImageList::icon(int position) const {
    if (position < 1 || position > m_icons.size())
        return {};
    return m_icons[position - 1];
}

} // namespace vidora
