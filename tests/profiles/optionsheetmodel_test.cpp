/*
 * Checks OptionSheetModel, the two-column Qt item model that shows an OptionSheet as category rows
 * with item child rows. expectMirrors compares the model with the sheet cell by cell after builds,
 * option sets, rebuilds and clears, while QAbstractItemModelTester fails the test on any broken
 * model contract. Signal spies show that value, choice and display-only changes are reported as
 * dataChanged on a single row rather than as a reset, and that setData reaches the sheet only
 * through editable value cells. The last tests cover choice tool tips and a model that outlives
 * its sheet.
 */
#include "profiles/OptionSets.h"
#include "profiles/OptionSheet.h"
#include "profiles/OptionSheetModel.h"
#include "support/QtPrinters.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace vidora {
namespace {

// Column numbers come from the model itself, so the tests follow any change to its layout.
constexpr int kCaption = OptionSheetModel::kCaptionColumn;
constexpr int kValue = OptionSheetModel::kValueColumn;

// The model shows exactly what the sheet holds, row by row.
void expectMirrors(const OptionSheetModel& model, const OptionSheet& sheet) {
    ASSERT_EQ(model.rowCount(), sheet.categoryCount());
    for (int c = 0; c < sheet.categoryCount(); ++c) {
        const OptionCategory* category = sheet.category(c);
        const QModelIndex row = model.index(c, kCaption);
        EXPECT_EQ(row.data().toString(), category->caption());
        // A category row has a caption but no data in its value column.
        EXPECT_FALSE(model.index(c, kValue).data().isValid());
        // itemAt maps a category row to null; only item rows map to an item.
        EXPECT_EQ(model.itemAt(row), nullptr);
        ASSERT_EQ(model.rowCount(row), category->itemCount());
        for (int i = 0; i < category->itemCount(); ++i) {
            const OptionItem* item = category->item(i);
            SCOPED_TRACE(item->caption().toStdString());
            EXPECT_EQ(model.index(i, kCaption, row).data().toString(), item->caption());
            EXPECT_EQ(model.index(i, kValue, row).data().toString(), item->value());
            EXPECT_EQ(model.itemAt(model.index(i, kValue, row)), item);
            // indexOf without a column gives the item's value cell, whose parent is its category
            // row.
            EXPECT_EQ(model.indexOf(item), model.index(i, kValue, row));
            EXPECT_EQ(model.indexOf(item).parent(), row);
        }
    }
}

TEST(OptionSheetModel, FollowsTheSheetThroughBuildsChangesAndClears) {
    OptionSheet sheet;
    OptionSheetModel model(&sheet);
    // The fatal tester checks every change the model reports from here on and stops the test on
    // the first contract breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.headerData(kCaption, Qt::Horizontal).toString(), QStringLiteral("Property"));
    EXPECT_EQ(model.headerData(kValue, Qt::Horizontal).toString(), QStringLiteral("Value"));

    fillInitialSheet(sheet);
    expectMirrors(model, sheet);
    EXPECT_EQ(model.rowCount(), 4);

    // Several option sets are applied in turn; the model must still mirror the sheet afterwards.
    for (int row : {26, 34, 88, 95})
        applyOptionSet(sheet, ProfileIndex(row));
    expectMirrors(model, sheet);

    fillInitialSheet(sheet); // cleared and built again
    expectMirrors(model, sheet);
    sheet.ClearCategories();
    EXPECT_EQ(model.rowCount(), 0);

    // A model made over a sheet that is already built shows it as well.
    fillInitialSheet(sheet);
    OptionSheetModel late(&sheet);
    expectMirrors(late, sheet);
}

TEST(OptionSheetModel, AnnouncesAValueChangeOnItsRowOnly) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    OptionSheetModel model(&sheet);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    OptionItem* size = sheet.itemAt(kVideoSize);
    sheet.SetValue(size, QStringLiteral("640x480"));
    sheet.SetValue(size, QStringLiteral("640x480")); // no change, nothing announced
    // Two identical SetValue calls give one dataChanged, since the second changes nothing.
    ASSERT_EQ(changed.size(), 1);
    const QModelIndex from = changed[0][0].value<QModelIndex>();
    const QModelIndex to = changed[0][1].value<QModelIndex>();
    EXPECT_EQ(model.itemAt(from), size);
    // The change spans from the item's row up to its value cell.
    EXPECT_EQ(to, model.indexOf(size, kValue));
    EXPECT_EQ(to.data().toString(), QStringLiteral("640x480"));

    sheet.AddChoice(size, QStringLiteral("800x600"));
    sheet.SetDisplayOnly(size);
    // An added choice and a switch to display-only each give one more dataChanged, three in all.
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(reset.size(), 0) << "a change is not a rebuild";
    EXPECT_EQ(inserted.size(), 0);
}

// Only value cells of items that are not display-only accept setData; every refused edit leaves
// the sheet as it was.
TEST(OptionSheetModel, EditsReachTheSheetOnlyWhereTheUserMayEdit) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    OptionSheetModel model(&sheet);
    OptionItem* codec = sheet.itemAt(kVideoCodec);
    OptionItem* start = sheet.itemAt(kStartTime);

    const QModelIndex codecValue = model.indexOf(codec, kValue);
    EXPECT_TRUE(model.flags(codecValue) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(codecValue, QStringLiteral("x264")));
    EXPECT_EQ(sheet.GetValue(codec), QStringLiteral("x264"));

    // Display-only values, captions and category rows refuse the user's edit.
    EXPECT_FALSE(model.flags(model.indexOf(start, kValue)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.indexOf(start, kValue), QStringLiteral("0:01:00")));
    EXPECT_EQ(sheet.GetValue(start), QStringLiteral("00:00:00"));
    EXPECT_FALSE(model.flags(model.indexOf(codec, kCaption)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.indexOf(codec, kCaption), QStringLiteral("Codec")));
    EXPECT_EQ(codec->caption(), QStringLiteral("Video Codec"));
    EXPECT_FALSE(model.flags(model.index(0, kCaption)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, kCaption), QStringLiteral("Other")));
    EXPECT_EQ(sheet.category(0)->caption(), QStringLiteral("General"));
    // Category rows cannot even be selected.
    EXPECT_FALSE(model.flags(model.index(0, kCaption)) & Qt::ItemIsSelectable);

    // The program can still change a display-only value, and the model shows it.
    sheet.SetValue(start, QStringLiteral("0:02:00"));
    EXPECT_EQ(model.indexOf(start, kValue).data().toString(), QStringLiteral("0:02:00"));
}

TEST(OptionSheetModel, ValueToolTipsListTheChoicesWhenSwitchedOn) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    OptionSheetModel model(&sheet);
    const QModelIndex codec = model.indexOf(sheet.itemAt(kVideoCodec));
    const QModelIndex name = model.indexOf(sheet.itemAt(kItemName));
    // Tool tips are off by default, so a value cell gives no tool tip.
    EXPECT_FALSE(codec.data(Qt::ToolTipRole).isValid());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setChoiceToolTips(true);
    // Switching tool tips on announces one dataChanged per category, four for the built sheet.
    EXPECT_EQ(changed.size(), 4) << "one announcement per category";
    // The tip joins the choices with a comma and a space, in choice order.
    EXPECT_EQ(codec.data(Qt::ToolTipRole).toString(), QStringLiteral("xvid, mpeg4, x264"));
    EXPECT_FALSE(name.data(Qt::ToolTipRole).isValid()) << "a text item has no choices";
    EXPECT_FALSE(codec.siblingAtColumn(kCaption).data(Qt::ToolTipRole).isValid());

    // The tip follows later choice changes, duplicates included.
    sheet.AddChoice(sheet.itemAt(kVideoCodec), QStringLiteral("xvid"));
    EXPECT_EQ(codec.data(Qt::ToolTipRole).toString(), QStringLiteral("xvid, mpeg4, x264, xvid"));
}

// Destroying the sheet while the model lives must leave an empty, consistent model.
TEST(OptionSheetModel, OutlivesItsSheet) {
    auto sheet = std::make_unique<OptionSheet>();
    fillInitialSheet(*sheet);
    OptionSheetModel model(sheet.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A persistent index is used because only it can show that the model invalidated its rows.
    const QPersistentModelIndex codec = model.indexOf(sheet->itemAt(kVideoCodec));
    sheet.reset();
    // With the sheet gone the model has no rows, the persistent index is invalid and setData on a
    // former value cell fails.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(codec.isValid());
    EXPECT_FALSE(model.setData(model.index(2, kValue), QStringLiteral("x")));
}

} // namespace
} // namespace vidora
