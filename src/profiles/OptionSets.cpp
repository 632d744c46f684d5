#include "profiles/OptionSets.h"

#include "profiles/OptionSheet.h"

namespace vidora {

ItemEffect replace(const char* text, const Choices& choices) {
    return {Effect::Replace, text, choices};
}

ItemEffect value(const char* text) {
    return {Effect::ValueOnly, text, {}};
}

ItemEffect append(const char* text, const Choices& choices) {
    return {Effect::Append, text, choices};
}

OptionSet deviceSet(const ItemEffects& effects) {
    return {OnFailure::SkipStep, effects};
}

OptionSet commonFormatSet(const ItemEffects& effects) {
    return {OnFailure::Stop, effects};
}

namespace {

// Applies one item's effect. Returns false when a step failed and the set must stop.
bool applyItem(OptionSheet& sheet, const ItemAddress& address, const ItemEffect& effect,
               OnFailure onFailure) {
    if (effect.effect == Effect::Unchanged)
        return true;

    const auto goOn = [onFailure](bool succeeded) {
        return succeeded || onFailure == OnFailure::SkipStep;
    };

    OptionItem* item = sheet.itemAt(address);
    // Every further step of a missing item would fail as well: skipping the item is skipping
    // each of them.
    if (!item)
        return goOn(false);

    if (effect.effect == Effect::Replace && !goOn(sheet.ClearChoices(item)))
        return false;
    // The value goes in before the new choices: the sheet takes a value whatever its choices.
    if (!goOn(sheet.SetValue(item, QString::fromLatin1(effect.value))))
        return false;
    for (const char* choice : effect.choices) {
        if (!goOn(sheet.AddChoice(item, QString::fromLatin1(choice))))
            return false;
    }
    return true;
}

// The set of the row at that index when it fails its steps the given way.
const OptionSet* setOf(ProfileIndex profileIndex, ProfileTable rows, OnFailure onFailure) {
    const ProfileRow* row = Catalogue::row(profileIndex, rows);
    return row && row->options.onFailure == onFailure ? &row->options : nullptr;
}

} // namespace

void applyOptionSet(OptionSheet& sheet, const OptionSet& set) {
    for (std::size_t i = 0; i < kOptionSetItems.size(); ++i) {
        // A device set skips a failing step quietly and still applies the rest, as choosing a
        // profile always has; a common format's set ends quietly at the first failing step,
        // later items keep what they had.
        if (!applyItem(sheet, kOptionSetItems[i], set.effects[i], set.onFailure))
            return;
    }
}

void ApplyDeviceOptions(OptionSheet& sheet, ProfileIndex profileIndex, ProfileTable rows) {
    if (const OptionSet* set = setOf(profileIndex, rows, OnFailure::SkipStep))
        applyOptionSet(sheet, *set);
}

void ApplyCommonFormatOptions(OptionSheet& sheet, ProfileIndex profileIndex, ProfileTable rows) {
    if (const OptionSet* set = setOf(profileIndex, rows, OnFailure::Stop))
        applyOptionSet(sheet, *set);
}

void applyOptionSet(OptionSheet& sheet, ProfileIndex profileIndex, ProfileTable rows) {
    if (const ProfileRow* row = Catalogue::row(profileIndex, rows))
        applyOptionSet(sheet, row->options);
}

} // namespace vidora
