#pragma once

namespace vidora {

// Where an item of the option sheet is: its category's caption and its own, letter for letter
// as the sheet shows them. Everything that reads or writes an item names it by one of these.
struct ItemAddress {
    const char* category;
    const char* caption;
};

inline constexpr const char* kGeneral = "General";
inline constexpr const char* kOutputDuration = "Output Duration";
inline constexpr const char* kVideoOptions = "Video Options";
inline constexpr const char* kAudioOptions = "Audio Options";

inline constexpr ItemAddress kItemName{kGeneral, "Item Name"};
inline constexpr ItemAddress kExpectedSize{kGeneral, "Expected Size"};
inline constexpr ItemAddress kAllClipDuration{kOutputDuration, "All Clip Duration"};
inline constexpr ItemAddress kStartTime{kOutputDuration, "Start Time"};
inline constexpr ItemAddress kStopTime{kOutputDuration, "Stop Time"};
inline constexpr ItemAddress kVideoCodec{kVideoOptions, "Video Codec"};
inline constexpr ItemAddress kVideoSize{kVideoOptions, "Video Size"};
inline constexpr ItemAddress kVideoBitrate{kVideoOptions, "Video Bitrate"};
inline constexpr ItemAddress kVideoFramerate{kVideoOptions, "Video Framerate"};
inline constexpr ItemAddress kAspectRatio{kVideoOptions, "Aspect Ratio"};
inline constexpr ItemAddress kAudioCodec{kAudioOptions, "Audio Codec"};
inline constexpr ItemAddress kAudioBitrate{kAudioOptions, "Audio Bitrate"};
inline constexpr ItemAddress kSampleRate{kAudioOptions, "Sample Rate"};
inline constexpr ItemAddress kAudioChannel{kAudioOptions, "Audio Channel"};
inline constexpr ItemAddress kDisableAudio{kAudioOptions, "Disable Audio"};
inline constexpr ItemAddress kAvSync{kAudioOptions, "A/V Sync"};

} // namespace vidora
