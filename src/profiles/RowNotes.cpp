#include "profiles/RowNotes.h"

namespace vidora {

namespace {

struct RowNote {
    int profileIndex;
    const char* note;
};

// FFmpeg has no WMV 9 encoder; these players read WMV 8 as well.
constexpr char kWmv8[] = "Encoded as WMV 8, which these players also read.";

constexpr RowNote kRowNotes[] = {
    {34, kWmv8}, // "Sony Walkman WMV9 Movie(*.wmv)"
    {36, kWmv8}, // "Microsoft Zune WMV Movie(*.wmv)"
    {38, kWmv8}, // "Microsoft Zune HD WMV Movie(*.wmv)"
};

} // namespace

QString rowNote(int profileIndex) {
    for (const RowNote& entry : kRowNotes) {
        if (entry.profileIndex == profileIndex)
            return QString::fromLatin1(entry.note);
    }
    return {};
}

} // namespace vidora
