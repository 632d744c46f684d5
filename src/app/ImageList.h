#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace vidora {

// A picture of the program folder in every resolution drawn for it: the file itself and its
// sharper copy "<name>@2x.<ext>" for screens with more than one device pixel per logical one
// (that copy's pixmap carries the device pixel ratio 2). Empty when the file is missing.
QList<QPixmap> pictureResolutions(const QString& file);

// The main window's picture list `ImageList1`: the chooser's family pictures, loaded from the
// program folder's "pictures" folder ("01.png", "02.png", ...). A missing picture is an empty
// icon, never an error.
class ImageList {
public:
    static ImageList load(const QString& programFolder);

    // The picture at a 1-based position; an empty icon for 0 or an unknown position.
    QIcon icon(int position) const;

private:
    QList<QIcon> m_icons;
};

} // namespace vidora
