/*
 * Checks the fixed profile catalogue that the format chooser shows: 120 rows laid out as 24
 * header-led family blocks, the shift between chooser item numbers and row indexes, exact
 * captions, each row's output extension and the picture numbers. Rows are read through
 * Catalogue::row, which must return null outside 0 to 119, so tests check the pointer before
 * relying on it. The kFamilies table is the expected layout and is walked block by block, while
 * the other tests probe single rows by index.
 */
#include "profiles/Catalogue.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vidora;

namespace {

// One chooser block: the header caption and its inclusive row range, where first is the header row
// itself and last is the final profile row before the next header.
struct Family {
    const char* header;
    int first;
    int last;
};

// The family blocks in chooser order: each header with the rows up to the next header.
const Family kFamilies[] = {
    {"Apple iPad", 0, 4},
    {"Apple iPod", 5, 10},
    {"Apple iPhone", 11, 14},
    {"Apple TV", 15, 17},
    {"Google Android", 18, 23},
    {"Sony PSP", 24, 26},
    {"Sony PS3", 27, 30},
    {"Sony Walkman", 31, 34},
    {"Microsoft Zune", 35, 39},
    {"Archos", 40, 46},
    {"Creative Zen", 47, 51},
    {"iRiver", 52, 58},
    {"Sandisk Sansa", 59, 62},
    {"Microsoft Xbox 360", 63, 66},
    {"Nintendo Wii", 67, 68},
    {"Mobile Phone", 69, 73},
    {"BlackBerry", 74, 75},
    {"Nokia", 76, 77},
    {"Windows Mobile", 78, 80},
    {"Flash Video", 81, 83},
    {"Toshiba Gigabeat", 84, 85},
    {"Common Used Video Formats", 86, 93},
    {"Common Used Audio Formats", 94, 100},
    {"Formats and Devices of Today", 101, 119},
};

// Dereferences the row pointer without a check, so it only takes indexes inside the catalogue; the
// caption bytes are read as Latin-1.
QString caption(int row) {
    return QString::fromLatin1(Catalogue::row(ProfileIndex(row))->caption);
}

} // namespace

// The blocks in kFamilies run without gaps from 0 to 119. Together with the size assertion, this
// test therefore classes every row as either a header with a positive picture or a profile with
// picture 0.
TEST(Catalogue, HoldsTheFamilyBlocksInOrder) {
    ASSERT_EQ(Catalogue::rows().size(), 120u);
    int headers = 0;
    for (const Family& family : kFamilies) {
        SCOPED_TRACE(family.header);
        const ProfileRow* header = Catalogue::row(ProfileIndex(family.first));
        // Stops this test before the pointer is dereferenced below.
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->kind, RowKind::Header);
        EXPECT_STREQ(header->caption, family.header);
        EXPECT_GT(header->picture, 0);
        for (int row = family.first + 1; row <= family.last; ++row) {
            EXPECT_EQ(Catalogue::row(ProfileIndex(row))->kind, RowKind::Profile) << row;
            EXPECT_EQ(Catalogue::row(ProfileIndex(row))->picture, 0) << row;
        }
        ++headers;
    }
    EXPECT_EQ(headers, 24);
    // One step past either end, -1 and 120, must yield null rather than a neighbouring row.
    EXPECT_EQ(Catalogue::row(ProfileIndex(-1)), nullptr);
    EXPECT_EQ(Catalogue::row(ProfileIndex(120)), nullptr);
}

// Item numbers count from 1: item 12 is row 11, and item 0 maps to a default-constructed
// ProfileIndex.
TEST(Catalogue, ItemNumbersAreProfileIndexesPlusOne) {
    EXPECT_EQ(Catalogue::itemNumber(ProfileIndex(0)), 1);
    EXPECT_EQ(Catalogue::itemNumber(ProfileIndex(100)), 101);
    EXPECT_EQ(Catalogue::profileIndex(12).position(), 11);
    EXPECT_EQ(Catalogue::profileIndex(0), ProfileIndex());
}

// Captions must match byte for byte. Rows 2 and 8 share a caption across blocks, and rows 73 and
// 77 differ only in the case of one letter, so no normalisation may creep in.
TEST(Catalogue, KeepsCaptionsLetterForLetter) {
    EXPECT_EQ(caption(1), QStringLiteral("Apple iPad MPEG-4 Movie(*.mp4)"));
    EXPECT_EQ(caption(2), caption(8));
    EXPECT_EQ(caption(3), caption(9));
    EXPECT_EQ(caption(49), QStringLiteral("Creative Zen Vison Movie(*.avi)"));
    EXPECT_EQ(caption(73), QStringLiteral("Nokia N-series MPEG-4 Movie(*.mp4)"));
    EXPECT_EQ(caption(77), QStringLiteral("Nokia N-Series MPEG-4 Movie(*.mp4)"));
    EXPECT_EQ(caption(100), QStringLiteral("M4A Audio(*.m4a)"));
}

TEST(Catalogue, EveryProfileCaptionYieldsTheExtensionOfItsFilePattern) {
    const QSet<QString> extensions{".mp4", ".wmv", ".avi", ".3gp", ".3g2", ".flv", ".swf",
                                   ".mpg", ".mp3", ".ogg", ".wav", ".aac", ".wma", ".m4a"};
    for (int row = 0; row < Catalogue::rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QString text = caption(row);
        // The rows of today's formats name their extension themselves: "H.264" holds a dot.
        if (*Catalogue::row(ProfileIndex(row))->extension != '\0') {
            EXPECT_GE(row, 101);
            continue;
        }
        // For every other row, the caption rule and the row overload must agree, headers must
        // yield nothing, and each profile caption must end with "(*" plus the extension.
        const QString extension = Catalogue::outputExtension(text);
        EXPECT_EQ(Catalogue::outputExtension(*Catalogue::row(ProfileIndex(row))), extension);
        if (Catalogue::row(ProfileIndex(row))->kind == RowKind::Header) {
            EXPECT_TRUE(extension.isEmpty());
            continue;
        }
        EXPECT_TRUE(extensions.contains(extension)) << extension.toStdString();
        EXPECT_TRUE(text.endsWith(u"(*" + extension + u")"));
    }
    // A caption with an earlier parenthesised group must still yield the extension of its final
    // "(*...)" pattern, and a digit inside ".3g2" is kept.
    EXPECT_EQ(Catalogue::outputExtension(u"Sony PS3 MPEG-4 AVC Movie(480p)(*.mp4)"),
              QStringLiteral(".mp4"));
    EXPECT_EQ(Catalogue::outputExtension(u"Flash SWF(*.swf)"), QStringLiteral(".swf"));
    EXPECT_EQ(Catalogue::outputExtension(u"Mobile Phone 3GP2 Movie(*.3g2)"),
              QStringLiteral(".3g2"));
}

TEST(Catalogue, RowsOfTodaysFormatsNameTheirOwnExtension) {
    const QSet<QString> extensions{".mp4", ".mkv", ".webm", ".opus", ".flac", ".m4a"};
    for (int row = 101; row < Catalogue::rowCount(); ++row) {
        SCOPED_TRACE(row);
        const ProfileRow& found = *Catalogue::row(ProfileIndex(row));
        // The row overload reads the row's own extension field here instead of parsing the
        // caption.
        const QString extension = Catalogue::outputExtension(found);
        if (found.kind == RowKind::Header) {
            EXPECT_TRUE(extension.isEmpty());
            continue;
        }
        EXPECT_TRUE(extensions.contains(extension)) << extension.toStdString();
        // The caption rule would have read the dot of "H.264" or cut ".webm" short.
        EXPECT_FALSE(caption(row).contains(u"(*"));
    }
    // Row 107 yields the five-character ".webm", which a three-letter cut would lose.
    EXPECT_EQ(Catalogue::outputExtension(*Catalogue::row(ProfileIndex(107))),
              QStringLiteral(".webm"));
    EXPECT_EQ(Catalogue::outputExtension(*Catalogue::row(ProfileIndex(102))),
              QStringLiteral(".mp4"));
}

TEST(Catalogue, SharesPicturesWhereFamiliesShareThem) {
    // Headers of different families may share a picture: rows 52 and 78 both use 31.
    EXPECT_EQ(Catalogue::row(ProfileIndex(52))->picture, 31);
    EXPECT_EQ(Catalogue::row(ProfileIndex(78))->picture, 31);
    EXPECT_EQ(Catalogue::row(ProfileIndex(0))->picture, 44);
    // Today's formats have a picture of their own, the last of the list.
    const ProfileRow* today = Catalogue::row(Catalogue::profileIndex(102));
    ASSERT_EQ(today->kind, RowKind::Header);
    EXPECT_STREQ(today->caption, "Formats and Devices of Today");
    EXPECT_EQ(today->picture, Catalogue::kPictureCount);
    for (const ProfileRow& row : Catalogue::rows())
        EXPECT_TRUE(&row == today || row.kind != RowKind::Header || row.picture != today->picture)
            << row.caption;
}

TEST(Catalogue, NamesPictureFilesWithTwoDigits) {
    // Picture numbers are zero-padded to two digits; with kPictureCount equal to 45, the last file
    // is "45.png".
    EXPECT_EQ(Catalogue::pictureFileName(1), QStringLiteral("01.png"));
    EXPECT_EQ(Catalogue::pictureFileName(31), QStringLiteral("31.png"));
    EXPECT_EQ(Catalogue::pictureFileName(Catalogue::kPictureCount), QStringLiteral("45.png"));
}
