#pragma once

#include "capture/CaptureCommandLine.h"
#include "capture/CaptureDevice.h"

#include <QByteArray>
#include <QByteArrayView>
#include <limits>
#include <optional>

namespace vidora {

// Reads FFmpeg's "-progress" report, which arrives in pieces that need not end at a line end.
// The report is a run of "key=value" lines; each block ends with "progress=continue" (or
// "progress=end" at the last one) about every half second. Of a block the recording uses
// "frame=" (frames written), "drop_frames=" and "out_time_us=" (the recorded time in
// microseconds; "out_time_ms=" holds microseconds too, despite its name, and stands in when
// the first is missing). A value FFmpeg has not got yet reads "N/A" and keeps the last one.
class CaptureProgressReader {
public:
    // Takes the next piece; true when at least one block ended in it.
    bool feed(QByteArrayView piece);
    // The figures of the last complete block.
    CaptureStatistics statistics() const { return m_statistics; }
    bool ended() const { return m_ended; }

private:
    void takeLine(QByteArrayView line);

    QByteArray m_partialLine;
    CaptureStatistics m_block;
    CaptureStatistics m_statistics;
    bool m_blockHasTimeUs = false;
    bool m_blockEnded = false;
    bool m_ended = false;
};

} // namespace vidora

namespace vidora {

// Reads the sound report FFmpeg writes while it records or shows a device with sound: for each
// block of kSoundReportSamples samples, a header line "frame:N pts:P pts_time:T" (N counts the
// blocks from 0, P is the block's first sample in samples at kSoundSampleRate) and then
// "lavfi.astats.Overall.Peak_level=D", the block's peak in dBFS ("-inf" for silence). The
// sound's drift is how far a block's timestamp lies from where its samples put it in the file
// (the first block's timestamp plus N blocks): what the AVI, which keeps only samples, would
// play off its picture.
class CaptureSoundReport {
public:
    // Takes the next piece; true when at least one block's level came in it.
    bool feed(QByteArrayView piece);
    bool hasLevel() const { return m_blocks > 0; }
    // The last block's peak level in dBFS; minus infinity for silence.
    double levelDb() const { return m_levelDb; }
    // The last block's drift in milliseconds (positive: the sound came later than its place).
    qint64 driftMs() const { return m_driftMs; }

private:
    void takeLine(QByteArrayView line);

    QByteArray m_partialLine;
    std::optional<qint64> m_blockNumber;
    std::optional<qint64> m_blockStart;
    std::optional<qint64> m_firstStart;
    qint64 m_blocks = 0;
    double m_levelDb = -std::numeric_limits<double>::infinity();
    qint64 m_driftMs = 0;
};

} // namespace vidora
