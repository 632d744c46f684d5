/*
 * Builds the profile chooser from the catalogue and the program folder's pictures, then checks its
 * entries, the tooltips, how item numbers map to rows, and the rowChosen signal. Item numbers are
 * 1-based, so item number n is combo index n − 1, and 0 means nothing is selected. The last test
 * builds a MainWindow and checks that the chooser is already filled when the window exists.
 */
#include "app/ImageList.h"
#include "app/MainWindow.h"
#include "app/ProfileChooser.h"
#include "profiles/Catalogue.h"
#include "support/ProgramFolder.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidora;

TEST(ProfileChooser, ShowsTheCatalogueWithFamilyPictures) {
    const ImageList pictures = ImageList::load(QStringLiteral(VIDORA_PROGRAM_DIR));
    // The loaded list has an icon at kPictureCount and none one past it, so the list ends exactly
    // at the catalogue's count.
    ASSERT_FALSE(pictures.icon(Catalogue::kPictureCount).isNull());
    EXPECT_TRUE(pictures.icon(Catalogue::kPictureCount + 1).isNull());
    ProfileChooser chooser;
    chooser.buildCatalogue(pictures);
    // 120 entries, headers and profile rows together; index 100 is the last of the older rows and
    // index 101 starts the current ones.
    ASSERT_EQ(chooser.count(), 120);
    EXPECT_EQ(chooser.selectedItemNumber(), 0);
    EXPECT_EQ(chooser.itemText(0), QStringLiteral("Apple iPad"));
    EXPECT_EQ(chooser.itemText(100), QStringLiteral("M4A Audio(*.m4a)"));
    // Today's formats follow the older rows, their header with a picture.
    EXPECT_EQ(chooser.itemText(101), QStringLiteral("Formats and Devices of Today"));
    EXPECT_FALSE(chooser.itemIcon(101).isNull());
    EXPECT_EQ(chooser.itemText(119), QStringLiteral("Fits in 25 MB, for E-mail"));
    EXPECT_FALSE(chooser.itemIcon(0).isNull()) << "header rows carry their picture";
    EXPECT_FALSE(chooser.itemIcon(94).isNull());
    EXPECT_TRUE(chooser.itemIcon(1).isNull()) << "profile rows carry none";
}

TEST(ProfileChooser, WindowsMediaNineRowsSayWhatTheyMake) {
    ProfileChooser chooser;
    // An empty ImageList is enough here, because the checks look only at text and tooltips, not at
    // icons.
    chooser.buildCatalogue(ImageList());
    const QString wmv8 = QStringLiteral("Encoded as WMV 8, which these players also read.");
    // The Walkman's and the Zunes' Windows Media rows.
    for (int index : {34, 36, 38}) {
        EXPECT_EQ(chooser.itemData(index, Qt::ToolTipRole).toString(), wmv8)
            << chooser.itemText(index).toStdString();
    }
    // The rows next to the three WMV 8 rows, and row 93, have no tooltip at all. This is an empty
    // value, not an empty string.
    for (int index : {33, 35, 37, 39, 93})
        EXPECT_TRUE(chooser.itemData(index, Qt::ToolTipRole).isNull()) << index;
}

TEST(ProfileChooser, SelectsOnlyItemNumbersThatNameARow) {
    ProfileChooser chooser;
    chooser.buildCatalogue(ImageList());
    // Item number 1 is combo index 0. In the same way, 101 gives index 100, "M4A Audio(*.m4a)".
    chooser.selectItemNumber(1);
    EXPECT_EQ(chooser.selectedCaption(), QStringLiteral("Apple iPad"));
    chooser.selectItemNumber(101);
    EXPECT_EQ(chooser.selectedItemNumber(), 101);
    EXPECT_EQ(chooser.selectedCaption(), QStringLiteral("M4A Audio(*.m4a)"));
    chooser.selectItemNumber(114);
    EXPECT_EQ(chooser.selectedCaption(), QStringLiteral("Copy Streams to MKV (no re-encoding)"));
    // Each out-of-range number (0, one past the 120 rows, or a negative one) clears the earlier
    // selection from item 114 rather than keeping it.
    for (int none : {0, 121, -3}) {
        chooser.selectItemNumber(none);
        EXPECT_EQ(chooser.selectedItemNumber(), 0) << none;
        EXPECT_TRUE(chooser.selectedCaption().isEmpty()) << none;
    }
}

TEST(ProfileChooser, ReportsTheChosenRowAsProfileIndex) {
    ProfileChooser chooser;
    chooser.buildCatalogue(ImageList());
    QSignalSpy chosen(&chooser, &ProfileChooser::rowChosen);
    // Emitting activated by hand plays the part of a user's pick. The chooser reports combo index
    // 25 as ProfileIndex 25, with no shift by one.
    emit chooser.activated(25);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.takeFirst().at(0).value<ProfileIndex>(), ProfileIndex(25));
    // Selecting from code is not a choice of the user.
    chooser.selectItemNumber(12);
    // takeFirst emptied the spy, so a count of zero means selectItemNumber emitted nothing.
    EXPECT_EQ(chosen.count(), 0);
}

TEST(MainWindow, BuildsTheChooserWhenItLoads) {
    const test::ProgramFolder folder(QStringLiteral(VIDORA_PROGRAM_DIR));
    MainWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vidora"));
    EXPECT_EQ(window.profileChooser()->count(), 120);
    EXPECT_FALSE(window.profileChooser()->itemIcon(5).isNull());
}
