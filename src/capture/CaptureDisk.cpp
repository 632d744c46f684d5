/*
 * Turns the disk's free space into a stop decision, a recording's byte rate and a readable time
 * left; the byte rate feeds the time left, and all three keep kAviRoomBytes in reserve.
 */
#include "capture/CaptureDisk.h"

#include <QFile>
#include <sys/statvfs.h>

namespace vidora {

std::optional<qint64> SystemFreeSpace::bytesFree(const QString& folder) const {
    struct statvfs status {};
    if (::statvfs(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    // The product is taken in qint64, so large disks cannot overflow it.
    return qint64(status.f_bavail) * qint64(status.f_frsize);
}

bool DiskRoomRunsOut(qint64 freeBytes, qint64 recordedBytes) {
    // With 1 GiB recorded, more than 1 GiB plus 200 MiB must stay free; a negative size counts as
    // 0.
    return freeBytes < qMax<qint64>(0, recordedBytes) + kAviRoomBytes;
}

qint64 RecordingBytesPerSecond(const CaptureStatistics& statistics) {
    if (statistics.elapsedMs < 1000 || statistics.recordedBytes <= 0)
        return kAssumedBytesPerSecond;
    // For example, 20,000,000 bytes in 10,000 ms give 2,000,000 a second; the floor of 1 keeps
    // callers from dividing by zero.
    return qMax<qint64>(1, statistics.recordedBytes * 1000 / statistics.elapsedMs);
}

QString FormatFreeSpaceTime(qint64 freeBytes, qint64 bytesPerSecond) {
    // Each second recorded takes its bytes twice: in the recording and in the AVI made of it.
    const qint64 usable = freeBytes - kAviRoomBytes;
    // For example, 1,200 MiB free at 2 MiB a second leaves 1,000 MiB usable, or 250 seconds: 4
    // min.
    const qint64 seconds = usable > 0 ? usable / (2 * qMax<qint64>(1, bytesPerSecond)) : 0;
    const qint64 minutes = seconds / 60;
    if (minutes == 0)
        return QStringLiteral("Free space for less than a minute");
    if (minutes < 60)
        return QStringLiteral("Free space for about %1 min").arg(minutes);
    return QStringLiteral("Free space for about %1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

} // namespace vidora
