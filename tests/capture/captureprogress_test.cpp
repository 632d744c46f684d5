/*
 * Tests the capture figures code: the status text, the two stream readers and the disk-space
 * rules. FormatCaptureStatistics turns frames, drops and milliseconds into the label text.
 * CaptureProgressReader and CaptureSoundReport take FFmpeg's text in pieces of any size, keep
 * partial lines between feeds, and publish figures only when a block is complete. The remaining
 * helpers turn those figures into the health line, the level meter position, the stop-for-disk
 * decision and the free-space text. Each reader keeps its state across feeds, so each test that
 * needs a clean state builds a new one.
 */
#include "capture/CaptureDevice.h"
#include "capture/CaptureDisk.h"
#include "capture/CaptureProgress.h"
#include "support/QtPrinters.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vidora {
namespace {

// The braces fill frames captured, frames dropped and elapsed milliseconds, in that order. Seconds
// are rounded to the nearest hundredth rather than truncated: 999 ms shows 1.00 and 40 ms shows
// 0.04.
TEST(CaptureStatisticsText, ReadsFramesDroppedAndSecondsWithTwoDecimals) {
    EXPECT_EQ(FormatCaptureStatistics({250, 3, 10250}),
              QStringLiteral("250 frames (3 dropped) - 10.25 sec."));
    EXPECT_EQ(FormatCaptureStatistics({0, 0, 0}),
              QStringLiteral("0 frames (0 dropped) - 0.00 sec."));
    EXPECT_EQ(FormatCaptureStatistics({1, 0, 999}),
              QStringLiteral("1 frames (0 dropped) - 1.00 sec."));
    EXPECT_EQ(FormatCaptureStatistics({9, 0, 40}),
              QStringLiteral("9 frames (0 dropped) - 0.04 sec."));
    // Half a hundredth rounds up, whatever the binary fraction of 10.255 would say.
    EXPECT_EQ(FormatCaptureStatistics({2, 1, 10255}),
              QStringLiteral("2 frames (1 dropped) - 10.26 sec."));
    // 3600004 ms is 3600.004 s, which rounds down to 3600.00. Large counts print with no grouping
    // separators.
    EXPECT_EQ(FormatCaptureStatistics({90000, 12, 3600004}),
              QStringLiteral("90000 frames (12 dropped) - 3600.00 sec."));
}

// Two blocks as FFmpeg 5.1 writes them for a recording.
constexpr char kTwoBlocks[] = "frame=12\nfps=0.00\nstream_0_0_q=3.0\nbitrate=N/A\n"
                              "total_size=N/A\nout_time_us=480000\nout_time_ms=480000\n"
                              "out_time=00:00:00.480000\ndup_frames=0\ndrop_frames=0\n"
                              "speed=0.96x\nprogress=continue\n"
                              "frame=25\nfps=24.50\nout_time_us=1000000\nout_time_ms=1000000\n"
                              "dup_frames=0\ndrop_frames=2\nspeed=1x\nprogress=end\n";

// The report is cut into 1-byte pieces, 7-byte pieces and one whole piece. Whatever the cut, the
// final figures come from the last block: frame=25, drop_frames=2, and out_time_us=1000000, which
// is 1000 ms. Its progress=end sets ended().
TEST(CaptureProgressReader, TakesTheFiguresOfEachCompleteBlockWhateverThePieces) {
    const QByteArray report(kTwoBlocks);
    for (const qsizetype pieceSize : {qsizetype(1), qsizetype(7), report.size()}) {
        CaptureProgressReader reader;
        QList<CaptureStatistics> seen;
        for (qsizetype at = 0; at < report.size(); at += pieceSize) {
            // qMin shortens the last slice when the report's size is not a multiple of the piece
            // size.
            if (reader.feed(QByteArrayView(report).sliced(at, qMin(pieceSize, report.size() - at))))
                seen << reader.statistics();
        }
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(reader.statistics().framesCaptured, 25) << pieceSize;
        EXPECT_EQ(reader.statistics().framesDropped, 2);
        EXPECT_EQ(reader.statistics().elapsedMs, 1000);
        EXPECT_TRUE(reader.ended());
        // Only one-byte pieces are sure to complete each block in a separate feed. The whole
        // report completes both blocks in a single feed, which yields just one snapshot.
        if (pieceSize == 1) {
            ASSERT_EQ(seen.size(), 2);
            EXPECT_EQ(seen[0].framesCaptured, 12);
            // 480000 µs divided by 1000 gives 480 ms.
            EXPECT_EQ(seen[0].elapsedMs, 480);
        }
    }
}

// The key progress= is split across two feeds. The first feed returns false and publishes nothing,
// even though frame and time have already arrived. The CRLF ending on the second piece is
// accepted. progress=continue completes the block without setting ended().
TEST(CaptureProgressReader, AHalfBlockCountsOnlyWhenItEnds) {
    CaptureProgressReader reader;
    EXPECT_FALSE(reader.feed("frame=40\nout_time_us=1600000\nprog"));
    EXPECT_EQ(reader.statistics().framesCaptured, 0);
    EXPECT_FALSE(reader.ended());
    EXPECT_TRUE(reader.feed("ress=continue\r\n"));
    EXPECT_EQ(reader.statistics().framesCaptured, 40);
    EXPECT_EQ(reader.statistics().elapsedMs, 1600);
    EXPECT_FALSE(reader.ended());
}

// N/A leaves the previous value in place. A block that has no out_time_us takes its time from
// out_time_ms, scaled the same way.
TEST(CaptureProgressReader, KeepsTheLastValueForNAAndFallsBackToOutTimeMs) {
    CaptureProgressReader reader;
    reader.feed("frame=0\nout_time_us=N/A\nout_time_ms=N/A\ndrop_frames=0\nprogress=continue\n");
    EXPECT_EQ(reader.statistics().elapsedMs, 0);
    // out_time_ms holds microseconds, as out_time_us does.
    reader.feed("frame=5\nout_time_ms=200000\nprogress=continue\n");
    EXPECT_EQ(reader.statistics().elapsedMs, 200);
    // All three figures read N/A, so frames stay at 5 and time stays at 200 ms from the block
    // before.
    reader.feed("frame=N/A\nout_time_us=N/A\ndrop_frames=N/A\nprogress=continue\n");
    EXPECT_EQ(reader.statistics().framesCaptured, 5);
    EXPECT_EQ(reader.statistics().elapsedMs, 200);
    // FFmpeg reports a negative time before its first picture.
    reader.feed("frame=5\nout_time_us=-9223372036854775807\nprogress=continue\n");
    EXPECT_EQ(reader.statistics().elapsedMs, 0);
}

// A 100000-byte run with no newline is thrown away. It is not prefixed to the next line, so once
// the newline ends it, frame=3 parses on its own.
TEST(CaptureProgressReader, DropsALineThatNeverEnds) {
    CaptureProgressReader reader;
    reader.feed(QByteArray(100000, 'x'));
    EXPECT_TRUE(reader.feed("\nframe=3\nprogress=continue\n"));
    EXPECT_EQ(reader.statistics().framesCaptured, 3);
}

// A block is a frame:/pts:/pts_time: header followed by its metadata lines. A level counts only
// once its Peak_level line ends: the first feed returns false, and so does the bare key with no
// newline at the end.
TEST(CaptureSoundReport, ReadsEachBlocksLevelFromPiecesThatSplitItsLines) {
    CaptureSoundReport report;
    EXPECT_FALSE(report.hasLevel());
    EXPECT_FALSE(report.feed("frame:0    pts:0       pts_time:0\nlavfi.astats.Overall.Pe"));
    EXPECT_FALSE(report.hasLevel());
    EXPECT_TRUE(report.feed("ak_level=-6.020600\n"));
    EXPECT_DOUBLE_EQ(report.levelDb(), -6.0206);
    EXPECT_EQ(report.driftMs(), 0);
    // Silence reads minus infinity; a line of something else changes nothing.
    EXPECT_TRUE(report.feed("frame:1    pts:2400    pts_time:0.05\r\n"
                            "lavfi.astats.Overall.Peak_level=-inf\nsomething=else\n"));
    // The text -inf reads as negative infinity, so silence is a valid level rather than a parse
    // failure.
    EXPECT_TRUE(std::isinf(report.levelDb()) && report.levelDb() < 0);
    EXPECT_FALSE(report.feed("lavfi.astats.Overall.Peak_level"));
}

// The first block's pts of 4800 is the origin, and 4800 samples at 0.1 s gives 48000 samples a
// second. The expected starts, 9600 for block 2 and 12000 for block 3, step 2400 samples per block
// from that origin. The drift is the actual pts minus the expected start, converted to
// milliseconds: +480 samples is 10 ms, and −960 samples is −20 ms.
TEST(CaptureSoundReport, TheDriftIsHowFarABlocksTimeLiesFromWhereItsSamplesPutIt) {
    CaptureSoundReport report;
    // A source that starts late: its first block's time is the origin, not a drift.
    report.feed("frame:0    pts:4800    pts_time:0.1\nlavfi.astats.Overall.Peak_level=-20\n");
    EXPECT_EQ(report.driftMs(), 0);
    report.feed("frame:1    pts:7200    pts_time:0.15\nlavfi.astats.Overall.Peak_level=-20\n");
    EXPECT_EQ(report.driftMs(), 0);
    // Block 2 should begin at sample 9600; it came 480 samples (10 ms) late.
    report.feed("frame:2    pts:10080   pts_time:0.21\nlavfi.astats.Overall.Peak_level=-20\n");
    EXPECT_EQ(report.driftMs(), 10);
    // Block 3 should begin at sample 12000; it came 960 samples (20 ms) early.
    report.feed("frame:3    pts:11040   pts_time:0.23\nlavfi.astats.Overall.Peak_level=-20\n");
    EXPECT_EQ(report.driftMs(), -20);
    // A level without its header keeps the last drift.
    report.feed("lavfi.astats.Overall.Peak_level=-3\n");
    EXPECT_EQ(report.driftMs(), -20);
    EXPECT_DOUBLE_EQ(report.levelDb(), -3);
}

// A 10000-byte line with no ending is dropped, and the block after the newline still gives its
// level.
TEST(CaptureSoundReport, ALineThatNeverEndsIsDropped) {
    CaptureSoundReport report;
    report.feed(QByteArray(10000, 'x'));
    report.feed("\nframe:0 pts:0 pts_time:0\nlavfi.astats.Overall.Peak_level=-1\n");
    EXPECT_DOUBLE_EQ(report.levelDb(), -1);
}

// Without sound, the health text names only the dropped frames; with hasSound, the drift is
// appended. The meter clamps 0 dB and above to full. −30 dB lands on half the steps. −60 dB and
// below, −inf and NaN all give 0.
TEST(CaptureFigures, DroppedFramesAndDriftAndTheMetersReading) {
    CaptureStatistics statistics{250, 3, 10000};
    EXPECT_EQ(FormatRecordingHealth(statistics), QStringLiteral("3 frames dropped"));
    statistics.hasSound = true;
    statistics.soundDriftMs = -7;
    EXPECT_EQ(FormatRecordingHealth(statistics),
              QStringLiteral("3 frames dropped, sound drift -7 ms"));

    EXPECT_EQ(SoundLevelMeterValue(0), kSoundMeterSteps);
    EXPECT_EQ(SoundLevelMeterValue(3), kSoundMeterSteps);
    EXPECT_EQ(SoundLevelMeterValue(-30), kSoundMeterSteps / 2);
    EXPECT_EQ(SoundLevelMeterValue(-60), 0);
    EXPECT_EQ(SoundLevelMeterValue(-90), 0);
    EXPECT_EQ(SoundLevelMeterValue(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(SoundLevelMeterValue(std::numeric_limits<double>::quiet_NaN()), 0);
}

// DiskRoomRunsOut(free, recorded) is false exactly when free is at least kAviRoomBytes plus the
// bytes already recorded. One byte less flips it, and with nothing recorded kAviRoomBytes alone is
// the threshold.
TEST(CaptureDisk, StopsWhileTheAviStillFitsAndTellsHowLongTheSpaceLasts) {
    const qint64 megabyte = 1024 * 1024;
    EXPECT_FALSE(DiskRoomRunsOut(kAviRoomBytes + 500 * megabyte, 500 * megabyte));
    EXPECT_TRUE(DiskRoomRunsOut(kAviRoomBytes + 500 * megabyte - 1, 500 * megabyte));
    EXPECT_TRUE(DiskRoomRunsOut(kAviRoomBytes - 1, 0));
    EXPECT_FALSE(DiskRoomRunsOut(kAviRoomBytes, 0));

    // Each second takes its bytes twice: the recording and its AVI.
    const qint64 rate = megabyte;
    // The time left is (free − kAviRoomBytes) / (2 × rate) seconds, with minutes truncated: 12 min
    // 59 s shows as 12 min. Under one minute, including a negative remainder when free is 0, shows
    // the "less than a minute" text.
    EXPECT_EQ(FormatFreeSpaceTime(kAviRoomBytes + 2 * rate * (3 * 3600 + 10 * 60), rate),
              QStringLiteral("Free space for about 3 h 10 min"));
    EXPECT_EQ(FormatFreeSpaceTime(kAviRoomBytes + 2 * rate * (12 * 60 + 59), rate),
              QStringLiteral("Free space for about 12 min"));
    EXPECT_EQ(FormatFreeSpaceTime(kAviRoomBytes + 2 * rate * 59, rate),
              QStringLiteral("Free space for less than a minute"));
    EXPECT_EQ(FormatFreeSpaceTime(0, rate), QStringLiteral("Free space for less than a minute"));
    // A rate of 0 counts as a byte a second rather than dividing by nothing.
    EXPECT_EQ(FormatFreeSpaceTime(kAviRoomBytes + 2 * 3600, 0),
              QStringLiteral("Free space for about 1 h 0 min"));

    // The rate a recording shows, once it has a second to show it.
    EXPECT_EQ(RecordingBytesPerSecond({25, 0, 999, 5 * megabyte}), kAssumedBytesPerSecond);
    // The fourth field is the recorded bytes. Below 1000 ms elapsed (999 above), or with no bytes
    // recorded, the assumed rate is used. Otherwise bytes × 1000 / elapsed: 3 MB over 2000 ms is
    // 1.5 MB a second.
    EXPECT_EQ(RecordingBytesPerSecond({50, 0, 2000, 0}), kAssumedBytesPerSecond);
    EXPECT_EQ(RecordingBytesPerSecond({50, 0, 2000, 3 * megabyte}), 3 * megabyte / 2);
}

} // namespace
} // namespace vidora
