/*
 * Puts a PropertySheet view over an OptionSheet and checks how it shows the sheet's categories and
 * which values open an editor. Edits go back into the sheet through the view's OptionSheetModel.
 * Each test starts from a view that exists before fillInitialSheet runs, so the view has to follow
 * a sheet that is filled, or filled again, after the view was made.
 */
#include "app/PropertySheet.h"
#include "profiles/OptionSheet.h"
#include "profiles/OptionSheetModel.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace vidora {
namespace {

// Collects the combo box texts in their order, so duplicate choices still show.
QStringList comboItems(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The sheet is built after the view exists, as the main window does.
class PropertySheetTest : public ::testing::Test {
protected:
    // m_sheet is declared before m_view, so it is built before the view that takes it and
    // destroyed after it.
    PropertySheetTest() : m_view(m_sheet) {
        m_view.resize(400, 500);
        fillInitialSheet(m_sheet);
        m_view.show();
    }
    QModelIndex valueOf(const ItemAddress& address) const {
        return qobject_cast<const OptionSheetModel*>(m_view.model())
            ->indexOf(m_sheet.itemAt(address));
    }

    OptionSheet m_sheet;
    PropertySheet m_view;
};

TEST_F(PropertySheetTest, ShowsEveryCategoryOpenAcrossBothColumns) {
    EXPECT_EQ(m_view.objectName(), QStringLiteral("PS1"));
    const QAbstractItemModel* model = m_view.model();
    // Four top-level rows, one per category, each expanded, spanning both columns, and holding at
    // least one item.
    ASSERT_EQ(model->rowCount(), 4);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex category = model->index(row, 0);
        SCOPED_TRACE(category.data().toString().toStdString());
        EXPECT_TRUE(m_view.isExpanded(category));
        EXPECT_TRUE(m_view.isFirstColumnSpanned(row, QModelIndex()));
        EXPECT_GT(model->rowCount(category), 0);
    }

    // Built again, the sheet shows again the same way.
    fillInitialSheet(m_sheet);
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_TRUE(m_view.isExpanded(model->index(3, 0)));
    EXPECT_TRUE(m_view.isFirstColumnSpanned(3, QModelIndex()));
}

TEST_F(PropertySheetTest, AListValueIsPickedFromItsChoicesAndGoesToTheSheet) {
    const QModelIndex codec = valueOf(kVideoCodec);
    m_view.setCurrentIndex(codec);
    // The editor is a child of the viewport, so finding one there means the view opened an editor.
    auto* box = m_view.viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr) << "no editor opened on the value";
    EXPECT_EQ(comboItems(box), (QStringList{"xvid", "mpeg4", "x264"}));
    EXPECT_EQ(box->currentText(), QStringLiteral("xvid"));

    box->setCurrentText(QStringLiteral("x264"));
    // Moving the current index closes the editor and commits its text into the sheet. The sheet
    // and the model then both read "x264".
    m_view.setCurrentIndex(valueOf(kAudioCodec)); // leaving commits the pick
    EXPECT_EQ(m_sheet.GetValue(m_sheet.itemAt(kVideoCodec)), QStringLiteral("x264"));
    EXPECT_EQ(codec.data().toString(), QStringLiteral("x264"));
}

TEST_F(PropertySheetTest, AChoiceHeldTwiceShowsTwiceAndAValueOutsideTheChoicesPicksNone) {
    OptionItem* size = m_sheet.itemAt(kVideoSize);
    // "320x240" is already a choice, so adding it again gives five entries. "1x1" matches none of
    // them, so no entry is selected (index −1).
    m_sheet.AddChoice(size, QStringLiteral("320x240"));
    m_sheet.SetValue(size, QStringLiteral("1x1"));
    m_view.setCurrentIndex(valueOf(kVideoSize));
    auto* box = m_view.viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(box->currentIndex(), -1);
    // Leaving without a pick keeps the value.
    m_view.setCurrentIndex(valueOf(kAudioCodec));
    // When nothing is picked, the held "1x1" is not replaced by an empty text or by the first
    // choice.
    EXPECT_EQ(m_sheet.GetValue(size), QStringLiteral("1x1"));
}

TEST_F(PropertySheetTest, DisplayOnlyValuesAndCaptionsOpenNoEditor) {
    // The start time is display-only: selecting it opens neither a line edit nor a combo box.
    m_view.setCurrentIndex(valueOf(kStartTime));
    EXPECT_EQ(m_view.viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(m_view.viewport()->findChild<QComboBox*>(), nullptr);
    m_view.setCurrentIndex(valueOf(kVideoCodec).siblingAtColumn(0));
    EXPECT_EQ(m_view.viewport()->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(m_view.viewport()->findChild<QComboBox*>(), nullptr);
}

} // namespace
} // namespace vidora
