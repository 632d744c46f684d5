#pragma once

#include "profiles/OptionItems.h"

#include <array>
#include <vector>

namespace vidora {

// One row of the profile catalogue with everything that hangs on it: what the chooser shows,
// the arguments the encoder gets and what choosing the row does to the option sheet.

enum class RowKind { Header, Profile };

// How the encoder's arguments are put together for a row, from pieces in this order. F, T
// and A are the shape's text. The line ends in one of three ways: the no-audio switch, a
// blank and the output ("switch-blank-output"); a blank, the switch and the output
// ("blank-switch-output"); or the output alone.
enum class Shape {
    VideoAudio,         // F + codec + audio + video + aspect + acodec + switch-blank-output
    VideoAudioNoAspect, // F + codec + audio + video + acodec + switch-blank-output
    ContainerVideo,     // audio + video + acodec + switch-blank-output
    WindowsMedia,       // vcodec + video + acodec + blank-switch-output
    WindowsMediaAspect, // vcodec + video + aspect + acodec + blank-switch-output
    ThreeGp,            // 3gp codec block + video + aspect + acodec + switch-blank-output
    ThreeG2,            // 3g2 codec block + video + aspect + acodec + switch-blank-output
    Dvd,                // T + video + switch-blank-output
    AudioOnly,          // audio + A + output
    Wma,                // acodec + " -vn " + output
    // The rows of today's formats: the clip's times first, then the row's own text, which names
    // the container and the encoders and their settings, then what the sheet chooses.
    EncodedVideo,  // times + T + quality + picture box + frame rate + sound + output
    CopiedVideo,   // times + T + sound + output: the source's video as it is
    CopiedStreams, // times + T + output: every stream as it is
    EncodedSound,  // times + " -vn" + T + sound + output
};

struct CommandShape {
    Shape shape;
    const char* text; // F, T or A of the shape, blanks exact; "" for the others
};

// The seven items an option set may touch, in the order every set visits them: the video
// items first, then the audio items. For the device sets the order does not change the
// outcome (a failing step is skipped); for the common formats it decides which items a
// failing step leaves untouched.
inline constexpr std::array<ItemAddress, 7> kOptionSetItems{
    kVideoCodec, kVideoSize,    kVideoBitrate, kVideoFramerate,
    kAudioCodec, kAudioBitrate, kSampleRate,
};

using Choices = std::vector<const char*>;

// What a row does to one item.
enum class Effect {
    Unchanged, // neither value nor choices are touched
    Replace,   // choices cleared, value set, then the choices added in order
    ValueOnly, // value set, choices untouched
    Append     // value set, then the choices added after those the item already has
};

struct ItemEffect {
    Effect effect = Effect::Unchanged;
    const char* value = nullptr;
    Choices choices;
};

ItemEffect replace(const char* text, const Choices& choices);
ItemEffect value(const char* text);
ItemEffect append(const char* text, const Choices& choices);
inline const ItemEffect kUnchanged{};

// How a set goes on after a step fails (an item not found, a choice the sheet refuses).
enum class OnFailure {
    SkipStep, // the device sets: the failing step is left out, the rest goes on
    Stop      // the common formats: the set ends at the failing step
};

using ItemEffects = std::array<ItemEffect, kOptionSetItems.size()>;

// One row's effects, in the order of kOptionSetItems.
struct OptionSet {
    OnFailure onFailure = OnFailure::SkipStep;
    ItemEffects effects;
};

// A device profile's set and a common format's set.
OptionSet deviceSet(const ItemEffects& effects);
OptionSet commonFormatSet(const ItemEffects& effects);

struct ProfileRow {
    const char* caption; // ASCII, letter for letter as the chooser shows it
    RowKind kind;
    int picture; // header rows: 1-based position in the picture list; profile rows: 0
    CommandShape shape;
    OptionSet options;
    // What the caption does not tell about the file the row makes (its tooltip in the chooser);
    // empty for a row that makes what its caption says.
    const char* note = "";
    // The extension of the files the row makes (".webm"); empty: the caption tells it (see
    // Catalogue::outputExtension).
    const char* extension = "";
};

// A header row names a device family or a family of common formats and carries a picture;
// it shares its family's shape and set. A profile row carries no picture.
ProfileRow header(const char* caption, int picture, CommandShape shape, OptionSet options);
ProfileRow profile(const char* caption, CommandShape shape, OptionSet options,
                   const char* note = "");
// A row whose caption does not end in its extension the old way (".webm" has four letters, and
// "H.264" holds a dot).
ProfileRow profileWithExtension(const char* caption, const char* extension, CommandShape shape,
                                OptionSet options, const char* note = "");

} // namespace vidora
