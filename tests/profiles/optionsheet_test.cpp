/*
 * Checks OptionSheet, the tree of categories and items that fillInitialSheet builds and
 * readOptionValues reads, against the table of expected starting contents below. Each test builds
 * a sheet, changes it through its Set, Add and Clear methods, and inspects the result through the
 * category and item accessors, the position lookups and the itemAt addresses. Lookups and mutators
 * are probed with null and wrong-kind items to pin down which calls return false, null or an empty
 * optional. Lambdas connected to the sheet's signals record each announcement, showing that calls
 * which change nothing stay silent. The last test copies the built sheet minus one item at a time
 * to show that readOptionValues needs each of its ten items.
 */
#include "profiles/OptionSheet.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <vector>

namespace vidora {
namespace {

// One expected row of the built sheet; the category caption is repeated on every row so the walk
// in the first test can check each item against the category it sits in.
struct BuiltItem {
    const char* category;
    const char* caption;
    OptionKind kind;
    const char* value; // the default
    // True for the five General and Output Duration rows, whose values the model test shows the
    // user cannot edit but the program can still set.
    bool displayOnly;
};

// What the sheet must hold as the program starts: every category and item in the order shown,
// with its kind and default. The choices are checked for what they must satisfy, not copied.
constexpr BuiltItem kBuiltSheet[] = {
    {"General", "Item Name", OptionKind::Text, "Auto", true},
    {"General", "Expected Size", OptionKind::Text, "", true},
    {"Output Duration", "All Clip Duration", OptionKind::Text, "00:00:00", true},
    {"Output Duration", "Start Time", OptionKind::Text, "00:00:00", true},
    {"Output Duration", "Stop Time", OptionKind::Text, "00:00:00", true},
    {"Video Options", "Video Codec", OptionKind::List, "xvid", false},
    {"Video Options", "Video Size", OptionKind::List, "320x240", false},
    {"Video Options", "Video Bitrate", OptionKind::List, "256", false},
    {"Video Options", "Video Framerate", OptionKind::List, "29.97", false},
    {"Video Options", "Aspect Ratio", OptionKind::List, "4:3", false},
    {"Audio Options", "Audio Codec", OptionKind::List, "aac", false},
    {"Audio Options", "Audio Bitrate", OptionKind::List, "128", false},
    {"Audio Options", "Sample Rate", OptionKind::List, "44100", false},
    {"Audio Options", "Audio Channel", OptionKind::List, "2", false},
    {"Audio Options", "Disable Audio", OptionKind::List, "No", false},
    {"Audio Options", "A/V Sync", OptionKind::List, "Basic", false},
};

// Walks the sheet category by category and item by item with one running cursor into kBuiltSheet,
// so an extra, missing or reordered item shifts every later comparison and the count checks at the
// end catch any shortfall.
TEST(Prolist, BuildsEveryCategoryAndItemInOrderWithItsDefault) {
    OptionSheet sheet;
    fillInitialSheet(sheet);

    std::size_t next = 0;
    QStringList categories;
    for (int c = 0; c < sheet.categoryCount(); ++c) {
        OptionCategory* category = sheet.category(c);
        categories << category->caption();
        // Every built category starts expanded.
        EXPECT_TRUE(category->isExpanded());
        // position must invert category(c), giving back the same index.
        EXPECT_EQ(sheet.position(category), c);
        for (int i = 0; i < category->itemCount(); ++i) {
            OptionItem* item = category->item(i);
            // Stops the test before reading past the table if the sheet holds more items than
            // kBuiltSheet.
            ASSERT_LT(next, std::size(kBuiltSheet));
            const BuiltItem& expected = kBuiltSheet[next++];
            SCOPED_TRACE(expected.caption);
            EXPECT_EQ(category->caption(), QString::fromLatin1(expected.category));
            EXPECT_EQ(item->caption(), QString::fromLatin1(expected.caption));
            // Each item points back to the category that holds it, and that category's position
            // gives its index i.
            EXPECT_EQ(item->category(), category);
            EXPECT_EQ(category->position(item), i);
            EXPECT_EQ(item->kind(), expected.kind);
            EXPECT_EQ(item->value(), QString::fromLatin1(expected.value));
            EXPECT_EQ(item->isDisplayOnly(), expected.displayOnly);
            // A list item offers its default among its choices; a text item has none.
            if (item->kind() == OptionKind::List) {
                // A list item must have at least one choice, and its default value has to be one
                // of them.
                EXPECT_FALSE(item->choices().isEmpty());
                EXPECT_TRUE(item->choices().contains(item->value()));
            } else {
                EXPECT_TRUE(item->choices().isEmpty());
            }
        }
        // An index one past the end, or a negative one, gives null rather than failing.
        EXPECT_EQ(category->item(category->itemCount()), nullptr);
        EXPECT_EQ(category->item(-1), nullptr);
    }
    // An equal count proves no table row was left unmatched.
    EXPECT_EQ(next, std::size(kBuiltSheet));
    EXPECT_EQ(categories,
              (QStringList{"General", "Output Duration", "Video Options", "Audio Options"}));
    EXPECT_EQ(sheet.category(sheet.categoryCount()), nullptr);
    // A null category is reported at position -1, not at any real index.
    EXPECT_EQ(sheet.position(nullptr), -1);
    // The numeric values of both enumerators are pinned here, so renumbering OptionKind breaks
    // this test.
    EXPECT_EQ(static_cast<int>(OptionKind::Text), 8);
    EXPECT_EQ(static_cast<int>(OptionKind::List), 245);
}

// Framerate's default 29.97 is not its first choice, which is Auto, so code must not take
// choices().first() as the default value.
TEST(Prolist, DefaultsNeedNotBeTheFirstChoice) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    const OptionItem* framerate = sheet.itemAt(kVideoFramerate);
    ASSERT_NE(framerate, nullptr);
    EXPECT_EQ(sheet.GetValue(framerate), QStringLiteral("29.97"));
    EXPECT_EQ(framerate->choices().first(), QStringLiteral("Auto"));

    // The bitrate choices are pinned in a non-ascending order: 1152 sits directly after 1500.
    const QStringList bitrates = sheet.itemAt(kVideoBitrate)->choices();
    EXPECT_EQ(bitrates.indexOf(QStringLiteral("1152")),
              bitrates.indexOf(QStringLiteral("1500")) + 1);
}

// A second fillInitialSheet drops the changed value and the added choice and rebuilds, rather than
// appending another set of categories.
TEST(Prolist, RebuildingStartsAfresh) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    OptionItem* codec = sheet.itemAt(kVideoCodec);
    sheet.SetValue(codec, QStringLiteral("x264"));
    sheet.AddChoice(codec, QStringLiteral("extra"));

    fillInitialSheet(sheet);
    EXPECT_EQ(sheet.categoryCount(), 4);
    // The item is looked up again after the rebuild instead of reusing the pointer taken before
    // it.
    codec = sheet.itemAt(kVideoCodec);
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->value(), QStringLiteral("xvid"));
    // After the rebuild the codec offers exactly these three choices in this order, without the
    // added extra.
    EXPECT_EQ(codec->choices(), (QStringList{"xvid", "mpeg4", "x264"}));
    // The rebuild also sets the sheet's picture list name.
    EXPECT_EQ(sheet.pictureListName(), QStringLiteral("ImageList1"));
}

// Caption matching is exact: a change of case, a trailing space or an empty string all miss, and a
// choice text such as Basic is not a category.
TEST(OptionSheet, FindsOnlyExactCaptionsWithinTheirCategory) {
    OptionSheet sheet;
    fillInitialSheet(sheet);

    EXPECT_NE(sheet.FindCategory(QStringLiteral("Video Options")), nullptr);
    EXPECT_EQ(sheet.FindCategory(QStringLiteral("video options")), nullptr);
    EXPECT_EQ(sheet.FindCategory(QStringLiteral("Video Options ")), nullptr);
    EXPECT_EQ(sheet.FindCategory(QStringLiteral("Basic")), nullptr);
    EXPECT_EQ(sheet.FindCategory(QString()), nullptr);

    const OptionCategory* general = sheet.FindCategory(QStringLiteral("General"));
    EXPECT_NE(sheet.FindItem(general, QStringLiteral("Item Name")), nullptr);
    // Items are searched only within the given category; Video Codec exists, but under Video
    // Options.
    EXPECT_EQ(sheet.FindItem(general, QStringLiteral("Video Codec")), nullptr);
    EXPECT_EQ(sheet.FindItem(general, QStringLiteral("item name")), nullptr);
    // A null category yields null instead of searching all categories.
    EXPECT_EQ(sheet.FindItem(nullptr, QStringLiteral("Item Name")), nullptr);
}

// On an empty sheet every mutator and GetValue reject a null item or category with false, null or
// an empty optional, and none of them creates a category.
TEST(OptionSheet, EveryOperationOnAMissingItemFailsWithoutHarm) {
    OptionSheet sheet;
    EXPECT_EQ(sheet.AddItem(nullptr, QStringLiteral("Video Codec"), QStringLiteral("xvid"),
                            OptionKind::List),
              nullptr);
    EXPECT_FALSE(sheet.ClearChoices(nullptr));
    EXPECT_FALSE(sheet.AddChoice(nullptr, QStringLiteral("xvid")));
    EXPECT_FALSE(sheet.SetValue(nullptr, QStringLiteral("xvid")));
    EXPECT_FALSE(sheet.SetDisplayOnly(nullptr));
    EXPECT_FALSE(sheet.GetValue(nullptr).has_value());
    EXPECT_EQ(sheet.categoryCount(), 0);
}

// Builds a one-item sheet by hand to show that AddChoice appends in call order and keeps
// duplicates.
TEST(OptionSheet, ChoicesKeepOrderAndDuplicatesAndAreIndependentOfTheValue) {
    OptionSheet sheet;
    OptionCategory* video = sheet.AddCategory(QStringLiteral("Video Options"), true);
    OptionItem* size = sheet.AddItem(video, QStringLiteral("Video Size"), QStringLiteral("720x480"),
                                     OptionKind::List);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(sheet.FindItem(video, QStringLiteral("Video Size")), size);

    for (const char* choice : {"720x480", "720x576", "320x240", "720x480", "720x576"})
        EXPECT_TRUE(sheet.AddChoice(size, QString::fromLatin1(choice)));
    EXPECT_EQ(size->choices(),
              (QStringList{"720x480", "720x576", "320x240", "720x480", "720x576"}));

    // A value outside the choices is accepted, and clearing the choices leaves the value.
    EXPECT_TRUE(sheet.SetValue(size, QStringLiteral("1x1")));
    // Clearing the choices leaves the value 1x1 untouched.
    EXPECT_TRUE(sheet.ClearChoices(size));
    EXPECT_TRUE(size->choices().isEmpty());
    EXPECT_EQ(sheet.GetValue(size), QStringLiteral("1x1"));
    // Clearing a list that is already empty still reports success.
    EXPECT_TRUE(sheet.ClearChoices(size));
}

// A text item refuses choices, while being display-only does not stop the program from setting its
// value.
TEST(OptionSheet, TextItemsHaveNoChoicesButDisplayOnlyItemsTakeProgramValues) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    OptionItem* start = sheet.itemAt(kStartTime);
    ASSERT_NE(start, nullptr);

    // AddChoice and ClearChoices both return false on a text item, even when there is nothing to
    // clear.
    EXPECT_FALSE(sheet.AddChoice(start, QStringLiteral("0:00:00")));
    EXPECT_FALSE(sheet.ClearChoices(start));
    EXPECT_TRUE(start->choices().isEmpty());

    EXPECT_TRUE(start->isDisplayOnly());
    // SetValue succeeds on a display-only item.
    EXPECT_TRUE(sheet.SetValue(start, QStringLiteral("0:05:10")));
    EXPECT_EQ(sheet.GetValue(start), QStringLiteral("0:05:10"));
}

// After ClearCategories readOptionValues finds none of its items and so returns no value.
TEST(OptionSheet, ClearCategoriesRemovesEverything) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    sheet.ClearCategories();
    EXPECT_EQ(sheet.categoryCount(), 0);
    EXPECT_EQ(sheet.FindCategory(QStringLiteral("Video Options")), nullptr);
    EXPECT_FALSE(readOptionValues(sheet).has_value());
}

// Each lambda records the argument of one signal, so the vectors show exactly which calls
// announced a change and in what order.
TEST(OptionSheet, AnnouncesEveryChangeAViewMustMirror) {
    OptionSheet sheet;
    std::vector<int> cleared; // the categories there were when told before and after
    std::vector<OptionCategory*> categoriesAdded;
    std::vector<OptionItem*> itemsAdded;
    std::vector<OptionItem*> values;
    std::vector<OptionItem*> choices;
    std::vector<OptionItem*> displayOnly;
    QObject::connect(&sheet, &OptionSheet::categoriesAboutToBeCleared,
                     [&] { cleared.push_back(sheet.categoryCount()); });
    QObject::connect(&sheet, &OptionSheet::categoriesCleared,
                     [&] { cleared.push_back(sheet.categoryCount()); });
    QObject::connect(&sheet, &OptionSheet::categoryAdded,
                     [&](OptionCategory* c) { categoriesAdded.push_back(c); });
    QObject::connect(&sheet, &OptionSheet::itemAdded,
                     [&](OptionItem* i) { itemsAdded.push_back(i); });
    QObject::connect(&sheet, &OptionSheet::valueChanged,
                     [&](OptionItem* i) { values.push_back(i); });
    QObject::connect(&sheet, &OptionSheet::choicesChanged,
                     [&](OptionItem* i) { choices.push_back(i); });
    QObject::connect(&sheet, &OptionSheet::displayOnlyChanged,
                     [&](OptionItem* i) { displayOnly.push_back(i); });

    // The build's own announcements are discarded; only the clear and the hand-made changes after
    // it are checked.
    fillInitialSheet(sheet);
    cleared.clear();
    sheet.ClearCategories();
    // 4 then 0: the first signal fires while all four categories still exist and the second after
    // they are gone, giving a view the moment to drop its rows in between.
    EXPECT_EQ(cleared, (std::vector<int>{4, 0}));
    categoriesAdded.clear();
    itemsAdded.clear();
    displayOnly.clear();
    values.clear();
    choices.clear();

    OptionCategory* audio = sheet.AddCategory(QStringLiteral("Audio Options"), true);
    EXPECT_EQ(categoriesAdded, (std::vector<OptionCategory*>{audio}));
    OptionItem* codec = sheet.AddItem(audio, QStringLiteral("Audio Codec"), QStringLiteral("aac"),
                                      OptionKind::List);
    OptionItem* name =
        sheet.AddItem(audio, QStringLiteral("Item Name"), QStringLiteral("Auto"), OptionKind::Text);
    // A text item may be added to any category; both additions are announced in call order.
    EXPECT_EQ(itemsAdded, (std::vector<OptionItem*>{codec, name}));

    sheet.SetValue(codec, QStringLiteral("mp3"));
    sheet.SetValue(codec, QStringLiteral("mp3")); // no change, nothing to mirror
    EXPECT_EQ(values, (std::vector<OptionItem*>{codec}));

    sheet.ClearChoices(codec); // already empty
    sheet.AddChoice(codec, QStringLiteral("mp3"));
    sheet.AddChoice(codec, QStringLiteral("mp3"));
    sheet.ClearChoices(codec);
    sheet.AddChoice(name, QStringLiteral("refused"));
    // Three announcements: the two AddChoice calls, the duplicate included, and the final clear;
    // clearing the already empty list and the choice refused by the text item stay silent.
    EXPECT_EQ(choices, (std::vector<OptionItem*>{codec, codec, codec}));

    sheet.SetDisplayOnly(name);
    // The second call finds the item already display-only and announces nothing.
    sheet.SetDisplayOnly(name);
    EXPECT_EQ(displayOnly, (std::vector<OptionItem*>{name}));
}

// readOptionValues maps the ten video and audio items, read by caption, onto the ten named fields
// of OptionValues.
TEST(ReadOptionValues, ReadsTheTenValuesIntoTheirFields) {
    OptionSheet sheet;
    fillInitialSheet(sheet);
    std::optional<OptionValues> values = readOptionValues(sheet);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->videoCodec, QStringLiteral("xvid"));
    EXPECT_EQ(values->aspectRatio, QStringLiteral("4:3"));
    EXPECT_EQ(values->videoSize, QStringLiteral("320x240"));
    EXPECT_EQ(values->videoBitrate, QStringLiteral("256"));
    EXPECT_EQ(values->frameRate, QStringLiteral("29.97"));
    EXPECT_EQ(values->audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(values->disableAudio, QStringLiteral("No"));
    EXPECT_EQ(values->audioBitrate, QStringLiteral("128"));
    EXPECT_EQ(values->sampleRate, QStringLiteral("44100"));
    EXPECT_EQ(values->audioChannel, QStringLiteral("2"));

    // Distinct texts everywhere, so a field reading the wrong item shows.
    const std::vector<ItemAddress> items{
        kVideoCodec, kAspectRatio,  kVideoSize,    kVideoBitrate, kVideoFramerate,
        kAudioCodec, kDisableAudio, kAudioBitrate, kSampleRate,   kAudioChannel};
    // Each value becomes its caption plus an exclamation mark, so a field wired to the wrong item
    // shows a wrong text.
    for (const ItemAddress& item : items)
        sheet.SetValue(sheet.itemAt(item), QString::fromLatin1(item.caption) + u'!');
    // A/V Sync is changed as well; none of the ten checked fields may pick that change up.
    sheet.SetValue(sheet.itemAt(kAvSync), QStringLiteral("Default"));

    values = readOptionValues(sheet);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->videoCodec, QStringLiteral("Video Codec!"));
    EXPECT_EQ(values->aspectRatio, QStringLiteral("Aspect Ratio!"));
    EXPECT_EQ(values->videoSize, QStringLiteral("Video Size!"));
    EXPECT_EQ(values->videoBitrate, QStringLiteral("Video Bitrate!"));
    EXPECT_EQ(values->frameRate, QStringLiteral("Video Framerate!"));
    EXPECT_EQ(values->audioCodec, QStringLiteral("Audio Codec!"));
    EXPECT_EQ(values->disableAudio, QStringLiteral("Disable Audio!"));
    EXPECT_EQ(values->audioBitrate, QStringLiteral("Audio Bitrate!"));
    EXPECT_EQ(values->sampleRate, QStringLiteral("Sample Rate!"));
    EXPECT_EQ(values->audioChannel, QStringLiteral("Audio Channel!"));
}

TEST(ReadOptionValues, AnyMissingItemGivesNoValues) {
    // Each video and audio item left out in turn: without one of the ten read ones there are
    // no values; without "A/V Sync", which nobody reads, there are.
    OptionSheet built;
    fillInitialSheet(built);
    // General and Output Duration rows are skipped, so only items in categories ending in Options
    // are left out in turn.
    for (const BuiltItem& leftOut : kBuiltSheet) {
        if (!QByteArray(leftOut.category).endsWith("Options"))
            continue;
        const bool read = QByteArray(leftOut.caption) != "A/V Sync";
        SCOPED_TRACE(leftOut.caption);
        // A fresh sheet copies the built one category by category, adding every item except the
        // left-out caption with the same value and kind but without choices.
        OptionSheet sheet;
        for (int c = 0; c < built.categoryCount(); ++c) {
            const OptionCategory* category = built.category(c);
            OptionCategory* copy = sheet.AddCategory(category->caption(), true);
            for (int i = 0; i < category->itemCount(); ++i) {
                const OptionItem* item = category->item(i);
                if (item->caption() != QString::fromLatin1(leftOut.caption))
                    sheet.AddItem(copy, item->caption(), item->value(), item->kind());
            }
        }
        // Missing any of the ten read items gives no values; missing only A/V Sync still gives
        // them.
        EXPECT_EQ(readOptionValues(sheet).has_value(), !read);
    }
}

} // namespace
} // namespace vidora
