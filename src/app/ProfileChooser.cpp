/*
 * Fills a combo box from a profile table: header rows get an icon from the image list and bold
 * text, other rows plain text with an optional tooltip. Selection is exposed as a 1-based item
 * number, 0 meaning none, and a user pick emits rowChosen.
 */
#include "app/ProfileChooser.h"

#include "app/ImageList.h"

#include <QStandardItemModel>

namespace vidora {

ProfileChooser::ProfileChooser(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("ImageCombo1"));
    setIconSize(QSize(24, 24));
    setMaxVisibleItems(24);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(30);
    connect(this, &QComboBox::activated, this,
            [this](int index) { emit rowChosen(Catalogue::profileIndex(index + 1)); });
}

void ProfileChooser::buildCatalogue(const ImageList& pictures, ProfileTable rows) {
    clear();
    // Bold needs the standard item model; with any other model, header rows are still added but
    // stay plain.
    auto* items = qobject_cast<QStandardItemModel*>(model());
    for (const ProfileRow& row : rows) {
        const QString caption = QString::fromLatin1(row.caption);
        if (row.kind == RowKind::Header) {
            addItem(pictures.icon(row.picture), caption);
            if (items) {
                QFont bold = font();
                bold.setBold(true);
                items->item(count() - 1)->setFont(bold);
            }
        } else {
            addItem(caption);
            if (*row.note != '\0')
                setItemData(count() - 1, QString::fromLatin1(row.note), Qt::ToolTipRole);
        }
    }
    setCurrentIndex(-1);
}

int ProfileChooser::selectedItemNumber() const {
    return currentIndex() + 1;
}

void ProfileChooser::selectItemNumber(int itemNumber) {
    // Item number 3 selects row index 2; 0, a negative number or count() + 1 all give -1 and clear
    // the selection.
    setCurrentIndex(itemNumber >= 1 && itemNumber <= count() ? itemNumber - 1 : -1);
}

QString ProfileChooser::selectedCaption() const {
    return currentIndex() < 0 ? QString() : currentText();
}

} // namespace vidora
