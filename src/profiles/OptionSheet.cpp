/*
 * Keeps the option sheet's model. Categories own their items through `unique_ptr` vectors, and
 * lookups go by caption or by position. The mutators refuse a null handle by returning false
 * without emitting anything. `SetValue`, `SetDisplayOnly` and `ClearChoices` emit a signal only
 * when something actually changed, while `AddChoice` emits on every call. `fillInitialSheet`
 * clears the sheet and rebuilds it from a static table, marking items display-only only after
 * every item exists. `readOptionValues` then gathers ten values from the finished sheet in a fixed
 * order.
 */
#include "profiles/OptionSheet.h"

#include <array>
#include <vector>

namespace vidora {

namespace {

// Categories and items are held in order, each by its owner; these look one up by position.
template <typename T> T* entryAt(const std::vector<std::unique_ptr<T>>& entries, int position) {
    // The negative test comes before the cast, so -1 never wraps to a huge unsigned index. With
    // three entries, positions 3 and -1 both give nullptr.
    if (position < 0 || static_cast<std::size_t>(position) >= entries.size())
        return nullptr;
    return entries[static_cast<std::size_t>(position)].get();
}

template <typename T>
int positionOf(const std::vector<std::unique_ptr<T>>& entries, const T* entry) {
    // Compares pointer identity, not caption, so a handle from another sheet or category gives -1.
    // Every stored entry comes from `new`, so nullptr also gives -1.
    for (std::size_t at = 0; at < entries.size(); ++at) {
        if (entries[at].get() == entry)
            return static_cast<int>(at);
    }
    return -1;
}

} // namespace

OptionItem::OptionItem(OptionCategory* category, const QString& caption, const QString& value,
                       OptionKind kind)
    : m_category(category), m_caption(caption), m_value(value), m_kind(kind) {}

OptionCategory::OptionCategory(const QString& caption, bool expanded)
    : m_caption(caption), m_expanded(expanded) {}

int OptionCategory::itemCount() const {
    return static_cast<int>(m_items.size());
}

OptionItem* OptionCategory::item(int position) const {
    return entryAt(m_items, position);
}

int OptionCategory::position(const OptionItem* item) const {
    return positionOf(m_items, item);
}

OptionSheet::OptionSheet(QObject* parent) : QObject(parent) {}

OptionSheet::~OptionSheet() = default;

void OptionSheet::setPictureListName(const QString& name) {
    m_pictureListName = name;
}

void OptionSheet::ClearCategories() {
    // The signal fires before the clear so listeners can still read the old handles. After
    // `clear()` every category and item pointer handed out earlier dangles.
    emit categoriesAboutToBeCleared();
    m_categories.clear();
    emit categoriesCleared();
}

OptionCategory* OptionSheet::AddCategory(const QString& caption, bool expanded) {
    // The new category goes at the end, so its position equals the previous count. Duplicate
    // captions are accepted, but `FindCategory` only ever returns the first of them.
    m_categories.push_back(std::unique_ptr<OptionCategory>(new OptionCategory(caption, expanded)));
    OptionCategory* category = m_categories.back().get();
    emit categoryAdded(category);
    return category;
}

OptionItem* OptionSheet::AddItem(OptionCategory* category, const QString& caption,
                                 const QString& value, OptionKind kind) {
    // A null category is refused before anything is created or emitted.
    if (!category)
        return nullptr;
    // The item stores a back-pointer to its category, and the category's vector owns it, so it
    // lives until `ClearCategories`.
    category->m_items.push_back(
        std::unique_ptr<OptionItem>(new OptionItem(category, caption, value, kind)));
    OptionItem* item = category->m_items.back().get();
    emit itemAdded(item);
    return item;
}

// Uses an exact, case-sensitive `QString` comparison and returns the first match.
OptionCategory* OptionSheet::FindCategory(const QString& caption) const {
    for (const auto& category : m_categories) {
        if (category->m_caption == caption)
            return category.get();
    }
    return nullptr;
}

OptionItem* OptionSheet::itemAt(const QString& category, const QString& caption) const {
    // `FindItem` accepts a null category, so a missing category simply yields nullptr.
    return FindItem(FindCategory(category), caption);
}

OptionItem* OptionSheet::itemAt(const ItemAddress& address) const {
    // Both address parts are Latin-1 C strings, converted on every lookup.
    return itemAt(QString::fromLatin1(address.category), QString::fromLatin1(address.caption));
}

OptionItem* OptionSheet::FindItem(const OptionCategory* category, const QString& caption) const {
    if (!category)
        return nullptr;
    for (const auto& item : category->m_items) {
        if (item->m_caption == caption)
            return item.get();
    }
    return nullptr;
}

bool OptionSheet::ClearChoices(OptionItem* item) {
    // Text items are refused. An already empty list still reports success but emits nothing.
    if (!item || item->m_kind != OptionKind::List)
        return false;
    if (!item->m_choices.isEmpty()) {
        item->m_choices.clear();
        emit choicesChanged(item);
    }
    return true;
}

bool OptionSheet::AddChoice(OptionItem* item, const QString& choice) {
    if (!item || item->m_kind != OptionKind::List)
        return false;
    // No duplicate check is made, so adding "mp3" twice stores it twice and emits twice.
    item->m_choices.append(choice);
    emit choicesChanged(item);
    return true;
}

std::optional<QString> OptionSheet::GetValue(const OptionItem* item) const {
    if (!item)
        return std::nullopt;
    // An empty value still comes back engaged, so callers can tell an empty value from a missing
    // item.
    return item->m_value;
}

bool OptionSheet::SetValue(OptionItem* item, const QString& value) {
    if (!item)
        return false;
    // Only a real change is announced, so a view that writes the user's pick back here
    // is not told about its own edit again.
    if (item->m_value != value) {
        item->m_value = value;
        emit valueChanged(item);
    }
    return true;
}

bool OptionSheet::SetDisplayOnly(OptionItem* item, bool displayOnly) {
    if (!item)
        return false;
    // As with `SetValue`, the signal only fires on a real change.
    if (item->m_displayOnly != displayOnly) {
        item->m_displayOnly = displayOnly;
        emit displayOnlyChanged(item);
    }
    return true;
}

int OptionSheet::categoryCount() const {
    return static_cast<int>(m_categories.size());
}

OptionCategory* OptionSheet::category(int position) const {
    return entryAt(m_categories, position);
}

int OptionSheet::position(const OptionCategory* category) const {
    return positionOf(m_categories, category);
}

namespace {

struct InitialItem {
    ItemAddress address;
    OptionKind kind;
    const char* value;
    std::vector<const char*> choices;
    bool displayOnly;
};

// The sheet as the program starts with it, in the order it is shown. The defaults need not
// be the first choice ("29.97"), and "1152" does come after "1500".
const std::array<InitialItem, 16>& initialItems() {
    static const std::array<InitialItem, 16> items{{
        {kItemName, OptionKind::Text, "Auto", {}, true},
        {kExpectedSize, OptionKind::Text, "", {}, true},
        {kAllClipDuration, OptionKind::Text, "00:00:00", {}, true},
        {kStartTime, OptionKind::Text, "00:00:00", {}, true},
        {kStopTime, OptionKind::Text, "00:00:00", {}, true},
        {kVideoCodec, OptionKind::List, "xvid", {"xvid", "mpeg4", "x264"}, false},
        {kVideoSize,
         OptionKind::List,
         "320x240",
         {"320x240", "480x270", "480x320", "640x480"},
         false},
        {kVideoBitrate,
         OptionKind::List,
         "256",
         {"48", "64", "128", "192", "256", "512", "768", "1000", "1500", "1152", "2500"},
         false},
        {kVideoFramerate,
         OptionKind::List,
         "29.97",
         {"Auto", "8", "10", "12", "15", "23.976", "24", "25", "29.97", "30"},
         false},
        {kAspectRatio, OptionKind::List, "4:3", {"4:3", "16:9"}, false},
        {kAudioCodec, OptionKind::List, "aac", {"aac", "mp3", "ogg"}, false},
        {kAudioBitrate,
         OptionKind::List,
         "128",
         {"32", "40", "48", "56", "64", "80", "96", "112", "128", "160", "192", "224", "256",
          "320"},
         false},
        {kSampleRate,
         OptionKind::List,
         "44100",
         {"8000", "11025", "22050", "24000", "32000", "44100", "48000"},
         false},
        {kAudioChannel, OptionKind::List, "2", {"1", "2"}, false},
        {kDisableAudio, OptionKind::List, "No", {"No", "Yes"}, false},
        {kAvSync, OptionKind::List, "Basic", {"Basic", "Default"}, false},
    }};
    return items;
}

} // namespace

void fillInitialSheet(OptionSheet& sheet) {
    sheet.setPictureListName(QStringLiteral("ImageList1"));
    sheet.ClearCategories();

    // A category is reused while consecutive entries share its caption. A caption that returns
    // after a different one would open a second category with the same name.
    OptionCategory* category = nullptr;
    for (const InitialItem& initial : initialItems()) {
        const QString categoryCaption = QString::fromLatin1(initial.address.category);
        if (!category || category->caption() != categoryCaption)
            category = sheet.AddCategory(categoryCaption, true);
        OptionItem* item = sheet.AddItem(category, QString::fromLatin1(initial.address.caption),
                                         QString::fromLatin1(initial.value), initial.kind);
        // For a Text entry the choice list is empty, so `AddChoice`'s refusal of text items is
        // never reached here.
        for (const char* choice : initial.choices)
            sheet.AddChoice(item, QString::fromLatin1(choice));
    }

    // Marked only once everything is in place, as the sheet has always been built.
    for (const InitialItem& initial : initialItems()) {
        // Uses `SetDisplayOnly`'s default of true. The lookup goes through `itemAt`, so it finds
        // the item in the first category with that caption.
        if (initial.displayOnly)
            sheet.SetDisplayOnly(sheet.itemAt(initial.address));
    }
}

std::optional<OptionValues> readOptionValues(const OptionSheet& sheet) {
    // Pairs each address with a pointer to an `OptionValues` member, letting one loop fill each
    // field.
    struct Read {
        ItemAddress address;
        QString OptionValues::*field;
    };
    // The order in which a conversion has always read them.
    constexpr std::array<Read, 10> reads{{
        {kVideoCodec, &OptionValues::videoCodec},
        {kAspectRatio, &OptionValues::aspectRatio},
        {kVideoSize, &OptionValues::videoSize},
        {kVideoBitrate, &OptionValues::videoBitrate},
        {kVideoFramerate, &OptionValues::frameRate},
        {kAudioCodec, &OptionValues::audioCodec},
        {kDisableAudio, &OptionValues::disableAudio},
        {kAudioBitrate, &OptionValues::audioBitrate},
        {kSampleRate, &OptionValues::sampleRate},
        {kAudioChannel, &OptionValues::audioChannel},
    }};

    OptionValues values;
    for (const Read& read : reads) {
        // A missing item becomes nullptr, and `GetValue` turns that into nullopt.
        const std::optional<QString> value = sheet.GetValue(sheet.itemAt(read.address));
        // One missing item discards every value already read, so no partly filled `OptionValues`
        // escapes.
        if (!value)
            return std::nullopt;
        values.*read.field = *value;
    }
    return values;
}

} // namespace vidora
