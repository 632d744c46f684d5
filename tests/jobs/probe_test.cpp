/*
 * Tests how identify output becomes a job row and how MediaProber runs the player.
 * parseIdentifyOutput reads KEY=value lines into an IdentifyResult holding size, format, length
 * text and a complete flag. applyIdentifyResult writes that result into one JobList row, and
 * identifyArguments builds the player's command line. The ProbeRuns fixture writes a shell script
 * named mp.dll into a temporary folder handed to test::ProgramFolder, so each test decides what
 * the player prints, how long it runs and whether it exists. Probers are always waited on until
 * isBusy() turns false before rows are checked.
 */
#include "jobs/JobList.h"
#include "jobs/MediaProbe.h"
#include "platform/Paths.h"
#include "support/EventLoop.h"
#include "support/Processes.h"
#include "support/ProgramFolder.h"
#include "support/Scripts.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vidora {
namespace {

// The row a parse result gives a fresh row.
Job rowFrom(const IdentifyResult& result) {
    // A fresh list gives a row with only its path set, so every other field shows only what the
    // result wrote.
    JobList list;
    const int row = list.append("/v/clip.avi");
    applyIdentifyResult(list, row, result);
    return list.at(row);
}

TEST(IdentifyOutput, AVideoFileFillsEveryColumnButStatus) {
    const IdentifyResult result = parseIdentifyOutput("ID_VIDEO_WIDTH=640\n"
                                                      "ID_VIDEO_HEIGHT=480\n"
                                                      "ID_VIDEO_FORMAT=XVID\n"
                                                      "ID_LENGTH=125.00\n");
    // Complete means reading reached the end; only then are the start time and size written.
    EXPECT_TRUE(result.complete);
    const Job job = rowFrom(result);
    EXPECT_EQ(job.path, "/v/clip.avi");
    EXPECT_EQ(job.start, "0:00:00");
    // 125 seconds is 2 minutes 5 seconds, and the video time takes the same text as the end.
    EXPECT_EQ(job.end, "0:02:05");
    EXPECT_EQ(job.size, "640x480");
    EXPECT_EQ(job.format, "XVID");
    EXPECT_EQ(job.status, JobStatus::None);
    EXPECT_EQ(job.videoTime, "0:02:05");
}

TEST(IdentifyOutput, AudioOnlyGivesNoSizeNoFormatButTheLength) {
    // ID_AUDIO_* keys are ignored. With no width or height the size still reads 0x0, and the
    // format stays a null string, not merely empty.
    const Job job = rowFrom(parseIdentifyOutput("ID_AUDIO_ID=0\n"
                                                "ID_AUDIO_FORMAT=85\n"
                                                "ID_LENGTH=3.00\n"
                                                "ID_AUDIO_CODEC=mpg123\n"
                                                "ID_EXIT=EOF\n"));
    EXPECT_EQ(job.start, "0:00:00");
    EXPECT_EQ(job.end, "0:00:03");
    EXPECT_EQ(job.size, "0x0");
    EXPECT_TRUE(job.format.isNull());
    EXPECT_EQ(job.videoTime, "0:00:03");
}

TEST(IdentifyOutput, NothingUsefulStillGivesStartAndSize) {
    // Empty text, an error message and lines without keys all finish complete; with no ID_LENGTH
    // the end, format and video time stay empty.
    for (const QString& output :
         {QString(), QStringLiteral("Error parsing option on the command line: -x\n"),
          QStringLiteral("=====\nNo stream found.\nID_EXIT=EOF\n")}) {
        const IdentifyResult result = parseIdentifyOutput(output);
        EXPECT_TRUE(result.complete);
        const Job job = rowFrom(result);
        EXPECT_EQ(job.start, "0:00:00");
        EXPECT_EQ(job.size, "0x0");
        EXPECT_TRUE(job.end.isEmpty() && job.format.isEmpty() && job.videoTime.isEmpty());
    }
}

TEST(IdentifyOutput, KeysMatchOnlyExactly) {
    // A key counts only as the exact upper-case name at the start of the line with '=' right after
    // it; a longer name or a missing '=' is ignored.
    const IdentifyResult result = parseIdentifyOutput("id_video_width=640\n"
                                                      "ID_VIDEO_HEIGHT = 480\n"
                                                      " ID_VIDEO_FORMAT=XVID\n"
                                                      "ID_LENGTH =125\n"
                                                      "ID_VIDEO_WIDTHS=320\n"
                                                      "ID_VIDEO_FORMAT\n");
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.sizeText(), "0x0");
    EXPECT_FALSE(result.format.has_value());
    EXPECT_FALSE(result.lengthText.has_value());
}

TEST(IdentifyOutput, ValueEndsAtASecondEqualsSignAndFormatIsKeptRaw) {
    // The value runs up to the next '=' with its blanks kept, so the format is " h264 " and the
    // width is 320.
    const IdentifyResult result = parseIdentifyOutput("ID_VIDEO_FORMAT= h264 =extra\n"
                                                      "ID_VIDEO_WIDTH=320=x\n"
                                                      "ID_VIDEO_HEIGHT=240\n");
    EXPECT_EQ(result.format, " h264 ");
    EXPECT_EQ(result.sizeText(), "320x240");
    // An empty value still sets the format, to empty text rather than none.
    EXPECT_EQ(parseIdentifyOutput("ID_VIDEO_FORMAT=\n").format, "");
}

TEST(IdentifyOutput, LinesEndInLfWithOrWithoutCr) {
    for (const QString& output :
         {QStringLiteral("ID_VIDEO_WIDTH=720\r\nID_VIDEO_HEIGHT=576\r\nID_VIDEO_FORMAT=MPG2\r\n"),
          QStringLiteral("ID_VIDEO_WIDTH=720\nID_VIDEO_HEIGHT=576\nID_VIDEO_FORMAT=MPG2\n"),
          QStringLiteral("ID_VIDEO_WIDTH=720\r\nID_VIDEO_HEIGHT=576\nID_VIDEO_FORMAT=MPG2")}) {
        const IdentifyResult result = parseIdentifyOutput(output);
        EXPECT_EQ(result.sizeText(), "720x576") << output.toStdString();
        EXPECT_EQ(result.format, "MPG2") << output.toStdString();
    }
    // A CR alone does not end a line: the player's status lines end in one, and the text after
    // it belongs to the same line.
    const IdentifyResult joined = parseIdentifyOutput("V:   0.1   3/  3\rID_VIDEO_FORMAT=MPG2\n");
    EXPECT_FALSE(joined.format.has_value());
}

// Lengths round to whole seconds, halves to the even second: 2.5 gives 2, 3.5 gives 4. Hours do
// not wrap, so 90000 seconds gives 25:00:00.
TEST(IdentifyOutput, LengthIsRoundedHalvesToEvenAndDoesNotWrapAtADay) {
    const auto endOf = [](const QString& value) {
        return parseIdentifyOutput(QStringLiteral("ID_LENGTH=") + value + u'\n')
            .lengthText.value_or(QStringLiteral("(none)"));
    };
    EXPECT_EQ(endOf("90000"), "25:00:00");
    EXPECT_EQ(endOf("86399.4"), "23:59:59");
    // 4329 seconds is 1 hour (3600) plus 12 minutes (720) plus 9 seconds.
    EXPECT_EQ(endOf("4329"), "1:12:09");
    EXPECT_EQ(endOf("2.5"), "0:00:02");
    EXPECT_EQ(endOf("3.5"), "0:00:04");
    EXPECT_EQ(endOf("0.49"), "0:00:00");
    EXPECT_EQ(endOf("12.7 seconds"), "0:00:13"); // the leading number counts
    // Text that is not a number, an empty value and a negative number all give zero seconds.
    EXPECT_EQ(endOf("abc"), "0:00:00");
    EXPECT_EQ(endOf(""), "0:00:00");
    EXPECT_EQ(endOf("-5"), "0:00:00");
    EXPECT_FALSE(endOf("99999999999999999999999").isEmpty()); // no overflow

    // An unreadable length still fills the end and the video time, with zero.
    const Job job = rowFrom(parseIdentifyOutput("ID_LENGTH=n/a\n"));
    EXPECT_EQ(job.end, "0:00:00");
    EXPECT_EQ(job.videoTime, "0:00:00");
}

TEST(IdentifyOutput, WidthAndHeightAreWholeNumbers) {
    // Gives the marker "(stopped)" when parsing did not complete, so a rejected width can be told
    // apart from a zero one.
    const auto sizeOf = [](const QString& width) {
        const IdentifyResult result = parseIdentifyOutput(
            QStringLiteral("ID_VIDEO_WIDTH=") + width + QStringLiteral("\nID_VIDEO_HEIGHT=8\n"));
        return result.complete ? result.sizeText() : QStringLiteral("(stopped)");
    };
    EXPECT_EQ(sizeOf("1920"), "1920x8");
    // Surrounding blanks, a plus sign and leading zeros are accepted, and fractions round halves
    // to even: 12.5 gives 12, 13.5 gives 14.
    EXPECT_EQ(sizeOf(" 352 "), "352x8");
    EXPECT_EQ(sizeOf("+16"), "16x8");
    EXPECT_EQ(sizeOf("12.5"), "12x8");
    EXPECT_EQ(sizeOf("13.5"), "14x8");
    EXPECT_EQ(sizeOf("0640"), "640x8");
    // Empty text, trailing letters, two dots, a lone dash, or a number beyond a 32-bit int all
    // stop the parse.
    EXPECT_EQ(sizeOf(""), "(stopped)");
    EXPECT_EQ(sizeOf("640px"), "(stopped)");
    EXPECT_EQ(sizeOf("1.2.3"), "(stopped)");
    EXPECT_EQ(sizeOf("-"), "(stopped)");
    EXPECT_EQ(sizeOf("99999999999"), "(stopped)");
}

TEST(IdentifyOutput, ANonNumberSizeEndsReadingWithoutStartAndSize) {
    // Reading stops at the bad height: the format and length read before it stay, and the later
    // lines are never used.
    const IdentifyResult result = parseIdentifyOutput("ID_VIDEO_FORMAT=H264\n"
                                                      "ID_LENGTH=10\n"
                                                      "ID_VIDEO_WIDTH=640\n"
                                                      "ID_VIDEO_HEIGHT=unknown\n"
                                                      "ID_VIDEO_FORMAT=later\n"
                                                      "ID_LENGTH=20\n");
    EXPECT_FALSE(result.complete);
    const Job job = rowFrom(result);
    EXPECT_EQ(job.format, "H264");
    EXPECT_EQ(job.end, "0:00:10");
    EXPECT_EQ(job.videoTime, "0:00:10");
    // Even though the width was read, start and size stay empty because the result is not
    // complete.
    EXPECT_TRUE(job.start.isEmpty());
    EXPECT_TRUE(job.size.isEmpty());
}

TEST(IdentifyOutput, AKeyThatComesAgainReplacesTheEarlierValue) {
    // A repeated key replaces the earlier value, so the new width pairs with the old height to
    // give 640x240; ID_VIDEO_ASPECT is ignored.
    const Job job = rowFrom(parseIdentifyOutput("ID_VIDEO_WIDTH=320\n"
                                                "ID_VIDEO_HEIGHT=240\n"
                                                "ID_VIDEO_FORMAT=first\n"
                                                "ID_LENGTH=5\n"
                                                "ID_VIDEO_ASPECT=1.3333\n"
                                                "ID_VIDEO_WIDTH=640\n"
                                                "ID_VIDEO_FORMAT=second\n"
                                                "ID_LENGTH=65\n"));
    EXPECT_EQ(job.size, "640x240");
    EXPECT_EQ(job.format, "second");
    EXPECT_EQ(job.end, "0:01:05");
    EXPECT_EQ(job.videoTime, "0:01:05");
}

TEST(IdentifyRun, ArgumentsAreFixedAndThePathComesLastUnchanged) {
    // The options before the path are the same for every file; only the path changes.
    const QStringList fixed = {"-identify", "-benchmark", "-nosound", "-vo", "null",
                               "-vf",       "cropdetect", "-endpos",  "1"};
    for (const QString& path :
         {QStringLiteral("/home/ann/My Videos/it's a \"test\" -1.avi"),
          QStringLiteral("/tmp/-dash.avi"), QStringLiteral("/média/vidéo ünïcode 動画.mkv"),
          QStringLiteral("/v/$(rm -rf x);`y`.avi")}) {
        // The path comes last exactly as given, with its blanks, quotes, dollar signs and
        // backquotes untouched.
        EXPECT_EQ(identifyArguments(path), fixed + QStringList{path});
    }
    // A relative name is given with its folder, so a leading dash is not taken for an option.
    EXPECT_EQ(identifyArguments("-x.avi").last(), "./-x.avi");
    EXPECT_EQ(identifyArguments("sub/clip.avi").last(), "./sub/clip.avi");
}

// Identify runs of a stand-in player, for what the real one cannot be made to do on demand.
class ProbeRuns : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // Writes the body as the executable mp.dll that the prober will start.
    void writePlayer(const QByteArray& body) {
        test::writeExecutableScript(m_dir.filePath(QStringLiteral("mp.dll")), body);
    }
    // Probes the files and waits until every run has ended.
    static void probe(JobList& list, const QStringList& files, int parallelRuns = 1) {
        // The prober is destroyed on return, after every run has ended.
        MediaProber prober(list, parallelRuns);
        prober.add(files);
        EXPECT_TRUE(test::waitFor([&] { return !prober.isBusy(); }, 30000));
    }

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is built once the folder exists and is destroyed before it.
    const test::ProgramFolder m_programFolder{m_dir.path()};
};

TEST_F(ProbeRuns, AFloodOfOutputKeepsItsStartAndTheRunStillEnds) {
    // The answer first, then far more than is kept, then a line that comes too late.
    writePlayer("echo ID_LENGTH=5\necho ID_VIDEO_WIDTH=8\n"
                "head -c 5000000 /dev/zero | tr '\\000' 'x'\n"
                "echo\necho ID_VIDEO_HEIGHT=6\nexit 4");
    JobList list;
    probe(list, {QStringLiteral("/v/flood.avi")});
    EXPECT_EQ(list.at(0).end, "0:00:05");
    // The height is never taken, so the size reads 8x0, yet the row is filled despite the failing
    // exit code.
    EXPECT_EQ(list.at(0).size, "8x0");
}

TEST_F(ProbeRuns, ALetterSplitBetweenTwoReadsArrivesWhole) {
    // "é" is C3 A9 in UTF-8; the player writes its two bytes a moment apart.
    writePlayer("printf 'ID_VIDEO_FORMAT=caf\\303'\nsleep 0.3\nprintf '\\251\\n'");
    JobList list;
    probe(list, {QStringLiteral("/v/a.avi")});
    EXPECT_EQ(list.at(0).format, QString::fromUtf8("caf\xc3\xa9"));
}

// No script is written, so mp.dll does not exist; 40 files go through two runs at a time and every
// one must end.
TEST_F(ProbeRuns, PlayersThatCannotStartEndTheirRunsAndTheQueueGoesOn) {
    // No player at all: every run ends at its start, and every row shows a failed probe.
    QStringList files;
    for (int i = 0; i < 40; ++i)
        files << QStringLiteral("/v/clip %1.avi").arg(i);
    JobList list;
    probe(list, files, 2);
    ASSERT_EQ(list.count(), 40);
    for (int row = 0; row < list.count(); ++row) {
        // Each row gets the same start and size that empty output gives.
        EXPECT_EQ(list.at(row).start, "0:00:00") << row;
        EXPECT_EQ(list.at(row).size, "0x0") << row;
    }
}

TEST_F(ProbeRuns, ARowIsProbingFromItsAddUntilItsRunEndsLockedListOrNot) {
    // The player answers only once the test lets it.
    writePlayer("while [ ! -e \"$(dirname \"$0\")/go\" ]; do sleep 0.05; done\n"
                "echo ID_LENGTH=7");
    JobList list;
    list.append(QStringLiteral("/v/a.avi"));
    // Adding still appends rows while the list is locked, as the count of 3 below shows.
    list.setLocked(true);
    MediaProber prober(list, 1);
    QSignalSpy probed(&prober, &MediaProber::rowProbed);
    ASSERT_EQ(prober.add({QStringLiteral("/v/b.avi"), QStringLiteral("/v/c.avi")}), 2);
    ASSERT_EQ(list.count(), 3);
    // isProbing is true from a row's add, both while its run goes and while it waits its turn, and
    // false for rows added before.
    EXPECT_FALSE(prober.isProbing(0)) << "a row added before has its times";
    EXPECT_TRUE(prober.isProbing(1)) << "running";
    EXPECT_TRUE(prober.isProbing(2)) << "queued";
    QFile go(m_dir.filePath(QStringLiteral("go")));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ASSERT_TRUE(test::waitFor([&] { return !prober.isBusy(); }, 30000));
    EXPECT_FALSE(prober.isProbing(1));
    EXPECT_FALSE(prober.isProbing(2));
    // rowProbed is emitted once for each added row.
    EXPECT_EQ(probed.size(), 2);
    EXPECT_EQ(list.at(2).end, "0:00:07");
}

TEST_F(ProbeRuns, NoPlayerOutlivesTheProber) {
    // exec replaces the shell with sleep, so the PID written is the process that keeps running.
    writePlayer("echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 60");
    JobList list;
    auto prober = std::make_unique<MediaProber>(list, 1);
    prober->add({QStringLiteral("/v/a.avi")});
    QFile pidFile(m_dir.filePath(QStringLiteral("pid")));
    // The PID file is opened only once it has content, so the read cannot catch it half written.
    ASSERT_TRUE(test::waitFor([&] { return pidFile.size() > 0; }, 5000));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const qint64 pid = pidFile.readAll().trimmed().toLongLong();
    ASSERT_TRUE(test::processRuns(pid));
    prober.reset();
    // Checked right after reset(), so the prober's destruction must end the player before it
    // returns.
    EXPECT_FALSE(test::processRuns(pid));
    EXPECT_EQ(list.at(0).size, QString()); // the row was never filled
}

} // namespace
} // namespace vidora
