#pragma once

#include "capture/CaptureDevice.h"

#include <QString>
#include <optional>

namespace vidora {

// How much room a disk has left, asked for the folder a file goes into. The program asks the
// system; tests put one in its place that runs low when they say.
class FreeSpace {
public:
    virtual ~FreeSpace() = default;
    // The bytes this program may still write in the folder; nothing when it cannot be told.
    virtual std::optional<qint64> bytesFree(const QString& folder) const = 0;
};

// The free space the system reports (statvfs: the blocks available to a person who is not the
// administrator).
class SystemFreeSpace final : public FreeSpace {
public:
    std::optional<qint64> bytesFree(const QString& folder) const override;
};

// What must stay free while recording, beyond the recording itself, so that its AVI can still
// be made: the AVI takes about as much as the recording, plus this.
constexpr qint64 kAviRoomBytes = 200LL * 1024 * 1024;
// The bytes a second of recording takes, assumed until a recording has shown its own rate
// (MJPEG pictures of a camera and its sound, with room to spare).
constexpr qint64 kAssumedBytesPerSecond = 2LL * 1024 * 1024;

// Whether a recording must stop now so that its AVI can still be made: the free space no
// longer holds the recording's size once more plus kAviRoomBytes.
bool DiskRoomRunsOut(qint64 freeBytes, qint64 recordedBytes);

// The bytes a second a recording takes, as far as its figures tell (at least a second
// recorded); otherwise kAssumedBytesPerSecond.
qint64 RecordingBytesPerSecond(const CaptureStatistics& statistics);

// How long the free space lasts at a rate, counting the AVI made from the recording
// afterwards: "Free space for about 3 h 10 min", "Free space for about 12 min", "Free space for
// less than a minute".
QString FormatFreeSpaceTime(qint64 freeBytes, qint64 bytesPerSecond);

} // namespace vidora
