#pragma once

#include "profiles/Catalogue.h"

namespace vidora {

class OptionSheet;

// What choosing a profile row does to the option sheet: each row proposes values and choices
// for the items of kOptionSetItems and leaves every other item alone. An item a row does not
// mention keeps what the previous row (or the sheet's build) left in it.
void applyOptionSet(OptionSheet& sheet, const OptionSet& set);

// The device rows of the table: a step that fails is skipped and the rest of the set is still
// applied. Other rows: nothing.
void ApplyDeviceOptions(OptionSheet& sheet, ProfileIndex profileIndex,
                        ProfileTable rows = Catalogue::rows());

// The common video and audio formats of the table: the first step that fails ends the set,
// leaving the remaining items as they were. Other rows: nothing.
void ApplyCommonFormatOptions(OptionSheet& sheet, ProfileIndex profileIndex,
                              ProfileTable rows = Catalogue::rows());

// The profile chooser's handler: the set of the row at that index; nothing for an index that
// names no row (no selection).
void applyOptionSet(OptionSheet& sheet, ProfileIndex profileIndex,
                    ProfileTable rows = Catalogue::rows());

} // namespace vidora
