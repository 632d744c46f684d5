/*
 * Checks how job settings become an encoder command. Sheet strings in OptionValues go through
 * JobOptions::fromValues, which maps codec names and turns the audio numbers into integers.
 * BuildEncoderCommandLine then joins those options with an EncoderJob's row, paths, times and
 * thread count. For a row that exists it gives one display text, the program path and an argument
 * list that leads with two launcher options the text leaves out. expectedSizeText is checked from
 * the same sheet values and a row.
 */
#include "base/CommandLineText.h"
#include "engine/EncoderCommandLine.h"
#include "engine/ExpectedSize.h"
#include "launcher/LauncherOptions.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace vidora;

namespace {

// Sheet values as text: in the worked line x264 becomes libx264 with its tuning switches, aac
// becomes libfaac, 768 becomes -b 768000 and 128 becomes -ab 128000.
OptionValues workedExampleValues() {
    OptionValues values;
    values.videoCodec = QStringLiteral("x264");
    values.aspectRatio = QStringLiteral("4:3");
    values.videoSize = QStringLiteral("1024x768");
    values.videoBitrate = QStringLiteral("768");
    values.frameRate = QStringLiteral("25");
    values.audioCodec = QStringLiteral("aac");
    values.disableAudio = QStringLiteral("No");
    values.audioBitrate = QStringLiteral("128");
    values.sampleRate = QStringLiteral("44100");
    values.audioChannel = QStringLiteral("2");
    return values;
}

// The program folder decides both the encoder's path, /App/fp.dll, and the log,
// /App/curconvert.log; start 0 and length 95 appear as -ss 0 -t 95.
EncoderJob workedExampleJob(int profileIndex, const QString& output) {
    EncoderJob job;
    job.profileIndex = ProfileIndex(profileIndex);
    job.inputPath = QStringLiteral("/in/a.avi");
    job.startSeconds = 0;
    job.durationSeconds = 95;
    job.outputPath = output;
    job.programFolder = QStringLiteral("/App");
    // Two threads are written as -threads  2, with two blanks; the number test below shows why.
    job.threads = 2;
    return job;
}

// ASSERT macros cannot stand in a function that returns a value, so a missing command is recorded
// with EXPECT and an empty text returned, which also fails the caller's comparison.
QString build(const EncoderJob& job, const JobOptions& options) {
    const auto command = BuildEncoderCommandLine(job, options);
    EXPECT_TRUE(command.has_value());
    return command ? command->text : QString();
}

// Distinct placeholder values, so every field can be found in the expected texts below.
JobOptions placeholderOptions() {
    // The bit rates show how units are applied: audioBitrate 96 is a number written as -ab 96000,
    // while videoBitrate is text with 000 appended, so VB becomes -b VB000; audioChannels 1 gives
    // -ac 1.
    JobOptions options;
    options.videoCodec = QStringLiteral("VCODEC");
    options.aspectRatio = QStringLiteral("AR");
    options.videoSize = QStringLiteral("SIZE");
    options.videoBitrate = QStringLiteral("VB");
    options.frameRate = QStringLiteral("FR");
    options.audioCodec = QStringLiteral("ACODEC");
    options.audioBitrate = 96;
    options.sampleRate = QStringLiteral("SR");
    options.audioChannels = 1;
    return options;
}

EncoderJob placeholderJob(int profileIndex) {
    EncoderJob job;
    job.profileIndex = ProfileIndex(profileIndex);
    job.inputPath = QStringLiteral("IN");
    // Start 7 and length 42 appear as -ss 7 -t 42 in every row that keeps times; the output
    // appears quoted as "OUT".
    job.startSeconds = 7;
    job.durationSeconds = 42;
    job.outputPath = QStringLiteral("OUT");
    job.programFolder = QStringLiteral("/App");
    job.threads = 2;
    return job;
}

// The profile part of every catalogue row with the placeholder values, typed from the
// row-by-row table of argument shapes.
const std::pair<int, const char*> kProfileParts[] = {
    {0, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {1, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {2, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {3, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {4, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {5, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {6, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {7, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {8, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {9, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
        "-aspect AR -acodec ACODEC \"OUT\""},
    {10, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {11, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {12, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {13, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {14, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {15, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {16, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {17, " -f mp4 -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {18, "  -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect AR "
         "-acodec ACODEC \"OUT\""},
    {19, "  -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect AR "
         "-acodec ACODEC \"OUT\""},
    {20, "  -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect AR "
         "-acodec ACODEC \"OUT\""},
    {21, "  -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect AR "
         "-acodec ACODEC \"OUT\""},
    {22, "  -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect AR "
         "-acodec ACODEC \"OUT\""},
    {23, "  -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect AR "
         "-acodec ACODEC \"OUT\""},
    {24, " -f psp -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {25, " -f psp -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {26, " -f psp -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {27, "  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect "
         "AR -acodec ACODEC \"OUT\""},
    {28, "  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect "
         "AR -acodec ACODEC \"OUT\""},
    {29, "  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect "
         "AR -acodec ACODEC \"OUT\""},
    {30, "  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect "
         "AR -acodec ACODEC \"OUT\""},
    {31, "  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect "
         "AR -acodec ACODEC \"OUT\""},
    {32, "  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect "
         "AR -acodec ACODEC \"OUT\""},
    {33, "  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect "
         "AR -acodec ACODEC \"OUT\""},
    {34, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {35, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {36, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {37, " -f mp4  -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {38, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {39, " -f mp4  -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {40, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {41, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {42, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {43, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {44, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {45, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {46, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {47, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {48, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {49, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {50, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {51, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {52, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {53, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {54, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {55, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {56, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {57, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {58, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {59, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-acodec ACODEC \"OUT\""},
    {60, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-acodec ACODEC \"OUT\""},
    {61, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {62, " -f mp4  -vcodec  VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {63, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {64, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {65, " -f avi  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {66, " -f mp4  -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {67, "   -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect AR "
         "-acodec ACODEC \"OUT\""},
    {68, "   -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect AR "
         "-acodec ACODEC \"OUT\""},
    {69, "   -vcodec VCODEC  -f 3gp -ac 1 -ar 8000 -ab 12.2k    -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {70, "   -vcodec VCODEC  -f 3gp -ac 1 -ar 8000 -ab 12.2k    -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {71, " -f 3g2  -vcodec VCODEC  -ac 1 -ar 8000 -ab 12.2k    -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {72, " -f mp4  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {73, " -f mp4  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {74, " -f mp4  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {75, " -f mp4  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {76, " -f mp4  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {77, " -f mp4  -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {78, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {79, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {80, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {81, "  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {82, "  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {83, "  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {84, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {85, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec ACODEC \"OUT\""},
    {86, " -target ntsc-dvd  -b VB000 -r FR -ss 7 -t 42 -s SIZE \"OUT\""},
    {87, " -target ntsc-dvd  -b VB000 -r FR -ss 7 -t 42 -s SIZE \"OUT\""},
    {88, " -target pal-dvd  -b VB000 -r FR -ss 7 -t 42 -s SIZE \"OUT\""},
    {89, "   -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec "
         "ACODEC \"OUT\""},
    {90, "   -vcodec VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE -acodec "
         "ACODEC \"OUT\""},
    {91, " -f avi   -vcodec   VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {92, "  -vcodec VCODEC -b VB000 -r FR -ss 7 -t 42 -s SIZE -aspect AR -acodec ACODEC \"OUT\""},
    {93, " -f mp4  -vcodec    VCODEC  -ab 96000  -ac 1 -ar SR -b VB000 -r FR -ss 7 -t 42 -s SIZE "
         "-aspect AR -acodec ACODEC \"OUT\""},
    {94, "  -ab 96000  -ac 1 -ar SR  -vn -f  mp3  -acodec  libmp3lame \"OUT\""},
    {95, "  -ab 96000  -ac 1 -ar SR  -vn -f  mp3  -acodec  libmp3lame \"OUT\""},
    {96, "  -ab 96000  -ac 1 -ar SR  -vn -f  ogg -acodec  libvorbis \"OUT\""},
    {97, "  -ab 96000  -ac 1 -ar SR  -vn -f  wav -acodec  pcm_s16le \"OUT\""},
    {98, "  -ab 96000  -ac 1 -ar SR  -vn -acodec  libfaac \"OUT\""},
    {99, " -acodec ACODEC -vn \"OUT\""},
    {100, "  -ab 96000  -ac 1 -ar SR  -vn -acodec  libfaac \"OUT\""},
};

} // namespace

// Every line is the quoted program, -i and the quoted input, the row's own part, then -threads and
// -vstats_file with the quoted log path.
TEST(EncoderCommandLine, ReproducesTheWorkedExamples) {
    const auto options = JobOptions::fromValues(workedExampleValues());
    // fromValues gives nothing when a value cannot be converted; these all can.
    ASSERT_TRUE(options);
    // Row 1 writes libx264 with its quality switches, and -aspect 4:3 follows the size 1024x768.
    EXPECT_EQ(
        build(workedExampleJob(1, QStringLiteral("/out/a.mp4")), *options),
        QStringLiteral(
            R"("/App/fp.dll" -i "/in/a.avi" -f mp4 -vcodec  libx264 -qmin 10 -qmax 51 -qdiff 4 -me_range 16 -keyint_min 25 -qcomp 0.6   -ab 128000  -ac 2 -ar 44100 -b 768000 -r 25 -ss 0 -t 95 -s 1024x768 -aspect 4:3 -acodec libfaac "/out/a.mp4" -threads  2 -vstats_file "/App/curconvert.log")"));
    // Row 95 makes sound only: no video codec, no -ss or -t, and the mp3 switches come from the
    // row rather than the sheet's aac.
    EXPECT_EQ(
        build(workedExampleJob(95, QStringLiteral("/out/a.mp3")), *options),
        QStringLiteral(
            R"("/App/fp.dll" -i "/in/a.avi"  -ab 128000  -ac 2 -ar 44100  -vn -f  mp3  -acodec  libmp3lame "/out/a.mp3" -threads  2 -vstats_file "/App/curconvert.log")"));
}

// Texts are compared whole, so a blank added or lost in any row's part fails that row;
// SCOPED_TRACE names the row in the report.
TEST(EncoderCommandLine, EveryRowHasItsShapeBlankForBlank) {
    // Guards the count: 101 entries for rows 0 to 100, so a row dropped from the table fails here
    // instead of going unchecked.
    ASSERT_EQ(std::size(kProfileParts), 101u);
    for (const auto& [row, part] : kProfileParts) {
        SCOPED_TRACE(row);
        // Head and tail are the same for every row; only the middle part differs.
        const QString expected = u"\"/App/fp.dll\" -i \"IN\"" + QString::fromLatin1(part) +
                                 u" -threads  2 -vstats_file \"/App/curconvert.log\"";
        EXPECT_EQ(build(placeholderJob(row), placeholderOptions()), expected);
    }
}

TEST(EncoderCommandLine, TheAspectRatioAppliesExactlyWhereTheCommandLineAsksForIt) {
    // Runs over every row the catalogue has, not only the table's.
    for (int row = 0; row < Catalogue::rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QString text = build(placeholderJob(row), placeholderOptions());
        // With the size SIZE, aspectRatioApplies must agree row by row with whether the text
        // carries -aspect AR.
        EXPECT_EQ(aspectRatioApplies(ProfileIndex(row), QStringLiteral("SIZE")),
                  text.contains(u" -aspect AR"));
        // A size of Original takes no ratio in any row.
        EXPECT_FALSE(aspectRatioApplies(ProfileIndex(row), QStringLiteral("Original")));
    }
}

TEST(EncoderCommandLine, RefusesProfileIndexesOutsideTheCatalogue) {
    // -1 and Catalogue::rowCount, one past the last row, both give no command.
    EXPECT_FALSE(BuildEncoderCommandLine(placeholderJob(-1), placeholderOptions()));
    EXPECT_FALSE(
        BuildEncoderCommandLine(placeholderJob(Catalogue::rowCount()), placeholderOptions()));
}

TEST(EncoderCommandLine, ArgumentsMatchTheSplitTextForEveryRow) {
    // Blanks, an apostrophe, a leading dash and non-ASCII letters, but no double quote.
    const QString input = QStringLiteral("/home/ana/My Videos/-l'été à Zürich.avi");
    // The output shares those traits, so both paths are checked for staying whole.
    const QString output = QStringLiteral("/home/ana/out dir/-l'été à Zürich.mp4");
    for (int row = 0; row <= 100; ++row) {
        SCOPED_TRACE(row);
        EncoderJob job = placeholderJob(row);
        job.inputPath = input;
        job.outputPath = output;
        // A program folder with a blank, so the program path itself needs its quotes in the text.
        job.programFolder = QStringLiteral("/opt/Vidora dir");
        JobOptions options = placeholderOptions();
        // Odd rows get the disable-audio text, so both tails are split and compared.
        options.disableAudio = row % 2 ? QStringLiteral(" -an ") : QString();
        const auto command = BuildEncoderCommandLine(job, options);
        ASSERT_TRUE(command);
        // splitCommandLine reads the display text back into words; quoted paths with blanks must
        // come back whole.
        const QStringList split = splitCommandLine(command->text);
        ASSERT_FALSE(split.isEmpty());
        EXPECT_EQ(command->program, QStringLiteral("/opt/Vidora dir/fp.dll"));
        EXPECT_EQ(split.first(), command->program);
        // The launcher's own options lead the arguments (the existing-file policy, then the
        // row); the text does not show them.
        EXPECT_EQ(command->arguments.first(), QStringLiteral("--vidora-existing=new"));
        // Rows are counted from 1 here: row 0 gives --vidora-row=1.
        EXPECT_EQ(command->arguments.at(1), QStringLiteral("--vidora-row=%1").arg(row + 1));
        // After the program, the split text equals the arguments minus the two launcher options.
        EXPECT_EQ(split.mid(1), command->arguments.mid(2));
        // Each path is one argument that appears exactly once, never cut at its blanks.
        EXPECT_EQ(command->arguments.count(input), 1);
        EXPECT_EQ(command->arguments.count(output), 1);
        // The log path is the last argument, as it ends the text.
        EXPECT_EQ(command->arguments.last(), QStringLiteral("/opt/Vidora dir/curconvert.log"));
    }
}

TEST(EncoderCommandLine, TheEncoderIsToldTheExistingFilePolicyBeforeItsLine) {
    for (const bool replace : {false, true}) {
        EncoderJob job = placeholderJob(1);
        // The policy travels as an argument only; the text never shows it.
        job.replaceExisting = replace;
        const auto command = BuildEncoderCommandLine(job, placeholderOptions());
        ASSERT_TRUE(command);
        std::vector<std::string> arguments;
        for (const QString& argument : command->arguments)
            arguments.push_back(argument.toStdString());
        // takeLauncherOptions removes the --vidora options from the front of the vector and
        // reports what they said; the encoder's own words stay in order.
        const LauncherOptions taken = takeLauncherOptions(arguments);
        EXPECT_EQ(taken.replaceExisting, replace);
        EXPECT_EQ(arguments.front(), "-i") << "the encoder's own line follows";
        EXPECT_FALSE(command->text.contains(u"--vidora")) << command->text.toStdString();
    }
}

TEST(EncoderCommandLine, PathsWithDoubleQuotesStayOneArgument) {
    EncoderJob job = placeholderJob(1);
    job.inputPath = QStringLiteral(R"(/in/say "hi" now.avi)");
    job.outputPath = QStringLiteral(R"(/out/say "hi" now.mp4)");
    const auto command = BuildEncoderCommandLine(job, placeholderOptions());
    ASSERT_TRUE(command);
    // Indexes 0 and 1 hold the launcher options, so -i and the input follow at 2 and 3.
    EXPECT_EQ(command->arguments.mid(2, 2), (QStringList{QStringLiteral("-i"), job.inputPath}));
    EXPECT_TRUE(command->arguments.contains(job.outputPath));
    // The text wraps the path in quotes and leaves the inner ones as they are, so only the list
    // keeps such a path whole; the split test avoids double quotes for this reason.
    EXPECT_TRUE(command->text.contains(u"\"/out/say \"hi\" now.mp4\""));
}

// Rows place their own blanks around the disable-audio text differently: the same " -an " ends
// with two blanks before the output in row 1 and starts with two after the codec in row 36.
TEST(EncoderCommandLine, DisabledAudioTailsKeepTheirBlanks) {
    JobOptions options = placeholderOptions();
    options.disableAudio = QStringLiteral(" -an ");
    // Tail A: codec, " -an ", one more blank, then the quoted output.
    EXPECT_TRUE(build(placeholderJob(1), options).contains(u"-acodec ACODEC -an  \"OUT\""));
    // Tail B: codec, one blank, " -an ", then the quoted output directly.
    EXPECT_TRUE(build(placeholderJob(36), options).contains(u"-acodec ACODEC  -an \"OUT\""));
}

TEST(EncoderCommandLine, AudioOnlyAndWmaShapesConvertTheWholeFile) {
    for (int row : {94, 95, 96, 97, 98, 99, 100}) {
        SCOPED_TRACE(row);
        const QString text = build(placeholderJob(row), placeholderOptions());
        // placeholderJob sets start 7 and length 42, yet these rows write neither, so the whole
        // source is converted.
        EXPECT_FALSE(text.contains(u" -ss "));
        EXPECT_FALSE(text.contains(u" -t "));
    }
}

// Thread count and times are written from their values with no range check.
TEST(EncoderCommandLine, ThreadCountAndTimesAreWrittenAsNumbers) {
    EncoderJob job = placeholderJob(1);
    job.threads = 0;
    job.durationSeconds = -30;
    const QString zero = build(job, placeholderOptions());
    // A thread count that is not negative gets a blank in place of a sign: 0 is written " 0",
    // giving two blanks after -threads, while -1 below stands with one.
    EXPECT_TRUE(zero.contains(u" -threads  0 -vstats_file"));
    // The length has no sign blank: -30 follows -t after one blank, as 42 does elsewhere.
    EXPECT_TRUE(zero.contains(u" -t -30 "));
    job.threads = -1;
    EXPECT_TRUE(build(job, placeholderOptions()).contains(u" -threads -1 -vstats_file"));
    // A fractional count is carried as stored; only the encoder makes a whole one of it.
    job.threads = 2.5;
    EXPECT_TRUE(build(job, placeholderOptions()).contains(u" -threads  2.5 -vstats_file"));
    job.threads = -1.5;
    EXPECT_TRUE(build(job, placeholderOptions()).contains(u" -threads -1.5 -vstats_file"));
    // Negative zero is written as 0 with the sign blank, not as -0.
    job.threads = -0.0;
    EXPECT_TRUE(build(job, placeholderOptions()).contains(u" -threads  0 -vstats_file"));
}

TEST(EncoderCommandLine, RootProgramFolderGetsNoDoubledSlash) {
    EncoderJob job = placeholderJob(1);
    // The root folder joins with fp.dll and curconvert.log through a single slash.
    job.programFolder = QStringLiteral("/");
    const auto command = BuildEncoderCommandLine(job, placeholderOptions());
    ASSERT_TRUE(command);
    EXPECT_EQ(command->program, QStringLiteral("/fp.dll"));
    EXPECT_EQ(command->arguments.last(), QStringLiteral("/curconvert.log"));
}

// fromValues maps codec names, turns Auto and Yes into their values and reads the audio numbers as
// integers.
TEST(JobOptions, ConvertsTheSheetValues) {
    OptionValues values = workedExampleValues();
    values.videoCodec = QStringLiteral("xvid");
    values.frameRate = QStringLiteral("Auto");
    values.audioCodec = QStringLiteral("amr_nb");
    values.disableAudio = QStringLiteral("Yes");
    // Blanks around the number are allowed; 12.5 lies halfway between 12 and 13.
    values.audioBitrate = QStringLiteral(" 12.5 ");
    const auto options = JobOptions::fromValues(values);
    ASSERT_TRUE(options);
    // xvid maps to libxvid carrying its own -aspect 4:3, with blanks around it.
    EXPECT_EQ(options->videoCodec, QStringLiteral("libxvid  -aspect 4:3 "));
    // An Auto frame rate becomes 25.
    EXPECT_EQ(options->frameRate, QStringLiteral("25"));
    // amr_nb is not passed through; it becomes libfaac.
    EXPECT_EQ(options->audioCodec, QStringLiteral("libfaac"));
    // Yes becomes the switch " -an ", blanks included.
    EXPECT_EQ(options->disableAudio, QStringLiteral(" -an "));
    EXPECT_EQ(options->audioBitrate, 12); // halves go to the even integer
    EXPECT_EQ(options->audioChannels, 2);

    // Both "-aspect 4:3" of the xvid codec and the sheet's ratio stay in the text.
    const QString text = build(placeholderJob(1), *options);
    // 12 becomes -ab 12000 after the codec text.
    EXPECT_TRUE(text.contains(u"libxvid  -aspect 4:3   -ab 12000"));
    // The sheet's ratio is still written in its usual place, so 4:3 appears twice.
    EXPECT_TRUE(text.contains(u" -aspect 4:3 -acodec libfaac"));
}

TEST(JobOptions, FailsOnAudioNumbersThatAreNotSixteenBit) {
    // Both audio fields must read as 16-bit integers, -32768 to 32767: empty text, letters and a
    // unit suffix fail, 32768 is one past the top, -32769 one below the bottom, and 1e3x has
    // trailing letters.
    for (const char* bad : {"", "abc", "128k", "32768", "-32769", "1e3x"}) {
        SCOPED_TRACE(bad);
        OptionValues values = workedExampleValues();
        values.audioBitrate = QString::fromLatin1(bad);
        EXPECT_FALSE(JobOptions::fromValues(values));
        // Values are reset so that only the channel field is bad in the second check.
        values = workedExampleValues();
        values.audioChannel = QString::fromLatin1(bad);
        EXPECT_FALSE(JobOptions::fromValues(values));
    }
}

// WMV V9 and WMV V8 both give wmv2; Mp3 comes back as given while mp3 becomes libmp3lame, so the
// match keeps case.
TEST(CodecMaps, FollowTheirTablesAndPassOthersThrough) {
    const std::pair<const char*, const char*> video[] = {
        {"mpeg4", "mpeg4"},      {"WMV V9", "wmv2"},         {"WMV V8", "wmv2"},
        {"mjpeg", "mjpeg"},      {"h263", "h263"},           {"mpeg1", "mpeg1video"},
        {"mpeg2", "mpeg2video"}, {"msmpeg4v2", "msmpeg4v2"}, {"X264", "X264"},
    };
    for (const auto& [value, name] : video)
        EXPECT_EQ(MapVideoCodec(QString::fromLatin1(value)), QString::fromLatin1(name));
    const std::pair<const char*, const char*> audio[] = {
        {"aac", "libfaac"},   {"mp3", "libmp3lame"}, {"WMA9", "wmav2"}, {"WMA8", "wmav2"},
        {"pcm", "pcm_s16le"}, {"faac", "libfaac"},   {"ac3", "ac3"},    {"ogg", "libvorbis"},
        {"wav", "pcm_s16le"}, {"WMA", "wmav2"},      {"mp2", "mp2"},    {"Mp3", "Mp3"},
    };
    for (const auto& [value, name] : audio)
        EXPECT_EQ(MapAudioCodec(QString::fromLatin1(value)), QString::fromLatin1(name));
}

// expectedSizeText estimates a row's output from the sheet values and SizeFacts, or returns empty
// text when the size cannot be known before converting.
TEST(ExpectedSize, FollowsWhatTheRowMakes) {
    OptionValues values;
    values.disableAudio = QStringLiteral("No");
    values.audioBitrate = QStringLiteral("128");
    values.videoBitrate = QStringLiteral("768");
    // The clip is 60 seconds of a 600-second source of 300,000,000 bytes; a stream copy keeps a
    // tenth of that, 30,000,000 bytes, the 30.0 MB expected below.
    const SizeFacts minute{60, 600, 300'000'000};
    // Fixed rates: (768 + 128) kbit/s over 60 s.
    EXPECT_EQ(expectedSizeText(ProfileIndex(93), values, minute), QStringLiteral("about 6.7 MB"));
    values.disableAudio = QStringLiteral("Yes");
    // Without sound only the 768 kbit/s count: 5,760,000 bytes, about 5.8 MB.
    EXPECT_EQ(expectedSizeText(ProfileIndex(93), values, minute), QStringLiteral("about 5.8 MB"));
    // Sound is back on; row 95's 128 kbit/s over 60 s is 960,000 bytes, rounded to 1.0 MB.
    values.disableAudio = QStringLiteral("No");
    // Sound only: 128 kbit/s over 60 s.
    EXPECT_EQ(expectedSizeText(ProfileIndex(95), values, minute), QStringLiteral("about 1.0 MB"));
    // A stream copy: the tenth of the source the clip covers.
    EXPECT_EQ(expectedSizeText(Catalogue::profileIndex(113), values, minute),
              QStringLiteral("about 30.0 MB (the source's streams)"));
    // A fits row: its target, whatever the length.
    values.videoBitrate = QStringLiteral("25 MB");
    // The fits row reports the 25 MB it is given; Catalogue::profileIndex is given item numbers,
    // not rows.
    EXPECT_EQ(expectedSizeText(Catalogue::profileIndex(120), values, minute),
              QStringLiteral("25.0 MB at most (the target)"));
    // By quality, or a header, or no clip: not known beforehand.
    values.videoBitrate = QStringLiteral("CRF 23");
    // With a quality setting such as CRF 23 no rate is known, so the text is empty.
    EXPECT_EQ(expectedSizeText(Catalogue::profileIndex(103), values, minute), QString());
    EXPECT_EQ(expectedSizeText(Catalogue::profileIndex(102), values, minute), QString());
    // A clip of 0 seconds gives no estimate even for a fixed-rate row.
    EXPECT_EQ(expectedSizeText(ProfileIndex(93), values, {0, 600, 1000}), QString());
    // Lossless sound takes no bit rate: the one left on the sheet says nothing of its size.
    values.audioBitrate = QStringLiteral("128");
    const std::pair<int, const char*> lossless[] = {{117, "FLAC"}, {118, "ALAC"}};
    for (const auto& [itemNumber, codec] : lossless) {
        values.audioCodec = QString::fromLatin1(codec);
        // Makes sure these rows make sound only, so the empty text comes from the codec and not
        // from a video part.
        ASSERT_TRUE(makesSoundOnly(Catalogue::profileIndex(itemNumber))) << codec;
        EXPECT_EQ(expectedSizeText(Catalogue::profileIndex(itemNumber), values, minute), QString())
            << codec;
    }
    // Opus is lossy: its rate gives the size.
    values.audioCodec = QStringLiteral("Opus");
    // Opus at 128 kbit/s over 60 s is 960,000 bytes, about 1.0 MB, the same as row 95's mp3.
    EXPECT_EQ(expectedSizeText(Catalogue::profileIndex(116), values, minute),
              QStringLiteral("about 1.0 MB"));
}
