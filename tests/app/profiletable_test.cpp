// Adding a profile is one more row at the end of the catalogue: the chooser, the option set
// and the encoder command line of every row before it stay as they were.
#include "app/ImageList.h"
#include "app/ProfileChooser.h"
#include "engine/EncoderCommandLine.h"
#include "profiles/Catalogue.h"
#include "profiles/OptionSets.h"
#include "profiles/OptionSheet.h"

#include <QFont>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace vidora;

namespace {

// Every item of the sheet with its value and choices, in the sheet's order.
QStringList sheetState(const OptionSheet& sheet) {
    // Each line has the form "Category/Item=value [choice,choice]", for example "Video
    // Options/Video Size=1280x720 [1280x720]". A difference anywhere shows up as a differing line.
    QStringList state;
    for (int c = 0; c < sheet.categoryCount(); ++c) {
        const OptionCategory* category = sheet.category(c);
        for (int i = 0; i < category->itemCount(); ++i) {
            const OptionItem* item = category->item(i);
            state << category->caption() + u'/' + item->caption() + u'=' + item->value() + u" [" +
                         item->choices().join(u',') + u']';
        }
    }
    return state;
}

// A fresh sheet after choosing the row.
std::unique_ptr<OptionSheet> sheetWith(ProfileIndex index, ProfileTable rows) {
    auto sheet = std::make_unique<OptionSheet>();
    fillInitialSheet(*sheet);
    applyOptionSet(*sheet, index, rows);
    return sheet;
}

QStringList sheetAfter(ProfileIndex index, ProfileTable rows) {
    return sheetState(*sheetWith(index, rows));
}

// One chooser entry reduced to its text, whether it has an icon, and whether its font is bold. The
// defaulted == lets whole vectors of entries be compared element by element.
struct ChooserEntry {
    QString text;
    bool hasPicture;
    bool bold;
    bool operator==(const ChooserEntry&) const = default;
};

std::vector<ChooserEntry> chooserEntries(const ImageList& pictures, ProfileTable rows) {
    ProfileChooser chooser;
    chooser.buildCatalogue(pictures, rows);
    std::vector<ChooserEntry> entries;
    for (int i = 0; i < chooser.count(); ++i)
        entries.push_back({chooser.itemText(i), !chooser.itemIcon(i).isNull(),
                           chooser.itemData(i, Qt::FontRole).value<QFont>().bold()});
    return entries;
}

// The command line of a job converted with the row, with the values its set leaves in the
// sheet, as a run builds it.
std::optional<EncoderCommand> commandFor(ProfileIndex index, ProfileTable rows) {
    const auto values = readOptionValues(*sheetWith(index, rows));
    const auto options = values ? JobOptions::fromValues(*values) : std::nullopt;
    if (!options) {
        ADD_FAILURE() << "the sheet gives no options";
        return std::nullopt;
    }
    EncoderJob job;
    job.profileIndex = index;
    // The job's fields are fixed, including paths with spaces, so the only difference between two
    // calls is the row and the table.
    job.inputPath = QStringLiteral("/in/my clip.avi");
    job.durationSeconds = 42;
    job.outputPath = QStringLiteral("/out/my clip.out");
    job.programFolder = QStringLiteral("/App");
    job.threads = 2;
    // The table is passed through, so the same index can be turned into a command against either
    // table.
    return BuildEncoderCommandLine(job, *options, rows);
}

// gtest finds this PrintTo in the same namespace and uses it in failure messages, so an entry
// prints as, for example, "Apple iPad with picture bold".
void PrintTo(const ChooserEntry& entry, std::ostream* out) {
    *out << entry.text.toStdString() << (entry.hasPicture ? " with picture" : "")
         << (entry.bold ? " bold" : "");
}

} // namespace

TEST(ProfileTable, AppendingARowLeavesEveryEarlierRowAsItWas) {
    const ProfileTable catalogue = Catalogue::rows();
    std::vector<ProfileRow> extended(catalogue.begin(), catalogue.end());
    // The new row goes after every catalogue row, so all earlier positions keep their indexes.
    extended.push_back(
        profile("Customized MKV Movie(*.mkv)", {Shape::VideoAudio, " -f matroska -vcodec "},
                commonFormatSet({replace("x264", {"x264", "mpeg4"}),
                                 replace("1280x720", {"1280x720"}), value("2000"), value("25"),
                                 replace("aac", {"aac"}), value("160"), value("48000")})));
    // ProfileIndex is 0-based, so rowCount() is the first index past the catalogue. Its 1-based
    // item number is rowCount() + 1.
    const ProfileIndex added(Catalogue::rowCount());
    EXPECT_EQ(Catalogue::itemNumber(added), Catalogue::rowCount() + 1);

    const ImageList pictures = ImageList::load(QStringLiteral(VIDORA_PROGRAM_DIR));
    const std::vector<ChooserEntry> before = chooserEntries(pictures, catalogue);
    // Not const, because its extra last entry is checked and then popped so the rest can be
    // compared with the original list.
    std::vector<ChooserEntry> after = chooserEntries(pictures, extended);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(),
              (ChooserEntry{QStringLiteral("Customized MKV Movie(*.mkv)"), false, false}));
    after.pop_back();
    EXPECT_EQ(after, before);

    for (int position = 0; position < Catalogue::rowCount(); ++position) {
        SCOPED_TRACE(testing::Message() << "row " << position);
        const ProfileIndex index(position);
        EXPECT_EQ(sheetAfter(index, extended), sheetAfter(index, catalogue));
        // Each command is built twice, once per table, and both its text and its argument list
        // must match.
        const auto command = commandFor(index, catalogue);
        const auto extendedCommand = commandFor(index, extended);
        ASSERT_TRUE(command && extendedCommand);
        EXPECT_EQ(extendedCommand->text, command->text);
        EXPECT_EQ(extendedCommand->arguments, command->arguments);
    }

    // The new row is complete in the extended table and unknown to the catalogue.
    OptionSheet fresh;
    fillInitialSheet(fresh);
    const QStringList initial = sheetState(fresh);
    // Against the plain catalogue the new index changes nothing in the sheet.
    EXPECT_EQ(sheetAfter(added, catalogue), initial);
    const QStringList chosen = sheetAfter(added, extended);
    EXPECT_NE(chosen, initial);
    EXPECT_TRUE(chosen.contains(QStringLiteral("Video Options/Video Size=1280x720 [1280x720]")));
    EXPECT_FALSE(commandFor(added, catalogue));
    const auto command = commandFor(added, extended);
    ASSERT_TRUE(command);
    // The set's "x264" and "aac" show up in the command as libx264 and libfaac, next to the row's
    // own " -f matroska -vcodec " text.
    EXPECT_TRUE(command->text.contains(u" -f matroska -vcodec libx264 "))
        << command->text.toStdString();
    EXPECT_TRUE(command->text.contains(u" -s 1280x720 -aspect 4:3 -acodec libfaac "))
        << command->text.toStdString();
}
