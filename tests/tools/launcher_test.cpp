// How fp.dll and mp.dll fit the program's command lines to today's FFmpeg and MPlayer, checked
// without starting either tool.

#include "base/CommandLineText.h"
#include "launcher/EncoderArguments.h"
#include "launcher/EncoderLimits.h"
#include "launcher/EncoderOutput.h"
#include "launcher/FileIdentity.h"
#include "launcher/KeyframeCut.h"
#include "launcher/LauncherOptions.h"
#include "launcher/OutputFiles.h"
#include "launcher/OutputLength.h"
#include "launcher/OutputReport.h"
#include "launcher/PictureFit.h"
#include "launcher/PlayerArguments.h"
#include "launcher/Progress.h"
#include "launcher/SizeTarget.h"
#include "launcher/SourceProbe.h"
#include "launcher/ToolLookup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vidora {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using Arguments = std::vector<std::string>;

// The argument list of a command line's text, split as the Windows command line is.
Arguments splitCommandLine(const std::string& text) {
    // The qualified name reaches the library's splitter, not this helper of the same name in the
    // anonymous namespace. Each QString piece comes back as a UTF-8 std::string, so paths with
    // non-ASCII letters can be compared with string literals in the tests.
    Arguments arguments;
    for (const QString& argument : vidora::splitCommandLine(QString::fromStdString(text))) {
        arguments.push_back(argument.toStdString());
    }
    return arguments;
}

// The encoder's arguments of a command line text: everything after the quoted encoder path.
Arguments encoderArguments(const std::string& commandLine) {
    // The first piece is the quoted tool path, such as "/App/fp.dll", which the translators never
    // see. The line must split into at least one piece, because erasing begin() of an empty vector
    // is undefined.
    Arguments arguments = splitCommandLine(commandLine);
    arguments.erase(arguments.begin());
    return arguments;
}

// The value that follows the last occurrence of an option, or "(none)".
std::string valueOf(const Arguments& arguments, const std::string& option) {
    // "(none)" lets a test compare a missing option like any other value. The bound i + 1 < size
    // skips an option that ends the list, since it has no value. A later match overwrites an
    // earlier one, so {"-ar","8000","-ar","44100"} gives "44100". The option can be any argument,
    // so a file name works too: the value after "b.wav" is whatever follows it.
    std::string value = "(none)";
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == option) {
            value = arguments[i + 1];
        }
    }
    return value;
}

// The index of the first match, or -1 when absent. Tests compare two such indexes to check the
// order FFmpeg will read the options in.
std::ptrdiff_t positionOf(const Arguments& arguments, const std::string& argument) {
    auto found = std::find(arguments.begin(), arguments.end(), argument);
    return found == arguments.end() ? -1 : found - arguments.begin();
}

// The encoded time as the progress display reads a statistics line: the sixth "="-field
// without its last two characters, trimmed.
std::string encodedTimeField(const std::string& line) {
    // The line is split at every '=', so fields[5] is the text between the fifth and sixth '='.
    // For "frame=     0 q= 0.0 f_size=      0 s_size=       64kB time= 4.024 br=   …" that field
    // is " 4.024 br". Dropping "br" and trimming gives "4.024".
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t equals = line.find('=', start);
        // On the last field equals is npos, so the count wraps to a huge value. substr clamps it,
        // and the field is the rest of the line.
        fields.push_back(line.substr(start, equals - start));
        if (equals == std::string::npos) {
            break;
        }
        start = equals + 1;
    }
    // A line with fewer than five '=' signs has no time field and gives an empty string.
    if (fields.size() < 6) {
        return {};
    }
    std::string field = fields[5].substr(0, fields[5].size() - 2);
    // For a field of blanks only, both erase calls leave an empty string: find_first_not_of gives
    // npos, which erases everything, and npos + 1 wraps to 0.
    field.erase(0, field.find_first_not_of(' '));
    field.erase(field.find_last_not_of(' ') + 1);
    return field;
}

// An iPad row as the program writes it, with everything the translator must adapt. It has doubled
// blanks, old spellings (-vcodec, -ab, -b), libfaac, and -threads and -vstats_file after the
// output file.
const std::string IpadLine =
    R"("/App/fp.dll" -i "/in/a.avi" -f mp4 -vcodec  libx264 -qmin 10 -qmax 51 -qdiff 4 -me_range 16 -keyint_min 25 -qcomp 0.6   -ab 128000  -ac 2 -ar 44100 -b 768000 -r 25 -ss 0 -t 95 -s 1024x768 -aspect 4:3 -acodec libfaac "/out/a.mp4" -threads  2 -vstats_file "/App/curconvert.log")";
// An audio-only row: -vn, no -ss, -t or -s. The translator should leave its order alone.
const std::string Mp3Line =
    R"("/App/fp.dll" -i "/in/a.avi"  -ab 128000  -ac 2 -ar 44100  -vn -f  mp3  -acodec  libmp3lame "/out/a.mp3" -threads  2 -vstats_file "/App/curconvert.log")";

TEST(LauncherOptions, LeadingOptionsAreTakenOffAndTheEncoderLineStays) {
    // Only the leading "--vidora-" arguments are launcher options. The unknown "--vidora-later=x"
    // is taken off as well. The same-looking "--vidora-row=5" after "-i" stays, because scanning
    // stops at the first argument that is not a launcher option.
    Arguments given{"--vidora-existing=new", "--vidora-row=12", "--vidora-later=x", "-i",
                    "--vidora-row=5",        "out.mp4"};
    const LauncherOptions options = takeLauncherOptions(given);
    EXPECT_FALSE(options.replaceExisting);
    EXPECT_EQ(options.profileItem, 12);
    // Only leading options belong to the launcher: a later one is a file name of the line.
    EXPECT_THAT(given, ElementsAre("-i", "--vidora-row=5", "out.mp4"));

    // With no launcher options the defaults hold: replace an existing output, no row (0), and the
    // line untouched.
    Arguments plain{"-i", "in.avi", "out.mp4"};
    const LauncherOptions none = takeLauncherOptions(plain);
    EXPECT_TRUE(none.replaceExisting);
    EXPECT_EQ(none.profileItem, 0);
    EXPECT_EQ(plain.size(), 3u);

    // A malformed value is taken off the line but changes nothing. "12x" is not read as 12,
    // "maybe" is neither policy, and a bare "--vidora-row" has no "=". Scanning stops at "x".
    Arguments malformed{"--vidora-row=12x", "--vidora-existing=maybe", "--vidora-row", "x"};
    const LauncherOptions ignored = takeLauncherOptions(malformed);
    EXPECT_TRUE(ignored.replaceExisting);
    EXPECT_EQ(ignored.profileItem, 0);
    EXPECT_THAT(malformed, ElementsAre("x"));

    // What the program puts in front of the line is what the launcher takes off again.
    for (const bool replace : {true, false}) {
        // Round trip: whatever launcherArguments puts in front of a line, takeLauncherOptions
        // reads back and removes. Only the policy option is written while profileItem is 0; the
        // row option appears once it is set.
        LauncherOptions sent;
        sent.replaceExisting = replace;
        Arguments line = launcherArguments(sent);
        EXPECT_EQ(line.size(), 1u) << "no row when none is given";
        sent.profileItem = 7;
        line = launcherArguments(sent);
        line.insert(line.end(), {"-i", "in.avi", "out.mp4"});
        const LauncherOptions taken = takeLauncherOptions(line);
        EXPECT_EQ(taken.replaceExisting, replace);
        EXPECT_EQ(taken.profileItem, 7);
        EXPECT_THAT(line, ElementsAre("-i", "in.avi", "out.mp4"));
    }
}

TEST(LauncherOptions, ATargetSizeTravelsToTheLauncher) {
    LauncherOptions sent;
    sent.targetBytes = 25'000'000;
    Arguments line = launcherArguments(sent);
    line.insert(line.end(), {"-i", "in.avi", "out.mp4"});
    EXPECT_EQ(takeLauncherOptions(line).targetBytes, 25'000'000);
    // A negative size and one with a unit both leave targetBytes at 0, meaning no size target.
    Arguments malformed{"--vidora-fit=-3", "--vidora-fit=10MB", "-i", "in.avi"};
    EXPECT_EQ(takeLauncherOptions(malformed).targetBytes, 0);
}

TEST(SizeTarget, TheVideoGetsWhatTheSoundAndTheContainerLeave) {
    // 25 MB over 180 s with 128 kbit/s of sound.
    const SizePlan plan = planForSize(25'000'000, 180, 128'000, 1920, 1080);
    // The video bit rate is the target in bits, less the container and safety shares, spread over
    // the length, less the sound. For example, 25e6 bytes × 8 = 200e6 bits times the usable share,
    // divided by 180 s, minus 128000.
    const double usable = 25e6 * 8 * (1 - kContainerShare - kSafetyShare);
    EXPECT_NEAR(plan.videoBitrate, usable / 180 - 128'000, 1);
    // About 0.95 Mbit/s is too little for 1080p at 30 frames: a smaller picture.
    EXPECT_GT(plan.boxWidth, 0);
    EXPECT_LT(plan.boxHeight, 1080);
    // The planned picture must carry at least kWatchableBitsPerPixel at the planned frame rate.
    // When the plan sets no frame-rate cap (0), the check assumes 30 frames a second.
    EXPECT_GE(plan.videoBitrate / (double(plan.boxWidth) * plan.boxHeight *
                                   (plan.highestFrameRate > 0 ? plan.highestFrameRate : 30)),
              kWatchableBitsPerPixel);

    // Enough bits keep the picture as it is.
    const SizePlan roomy = planForSize(100'000'000, 60, 128'000, 1280, 720);
    EXPECT_EQ(roomy.boxWidth, 0);
    EXPECT_EQ(roomy.highestFrameRate, 0);

    // A minute of 720p in 10 MB: the size stays, the frame rate goes down.
    const SizePlan chat = planForSize(10'000'000, 60, 128'000, 1280, 720);
    EXPECT_EQ(chat.boxWidth, 0);
    EXPECT_EQ(chat.highestFrameRate, 24);

    // Sound that fills the size on its own, or no length, leaves nothing to plan.
    EXPECT_EQ(planForSize(1'000'000, 600, 128'000, 640, 480).videoBitrate, 0);
    EXPECT_EQ(planForSize(10'000'000, 0, 128'000, 640, 480).videoBitrate, 0);
}

TEST(EncoderArguments, AFitsRowRunsTwoPassesAtTheBitRateOfTheClipsLength) {
    SourceFacts source;
    source.known = true;
    source.hasVideo = true;
    source.hasAudio = true;
    source.width = 1280;
    source.height = 720;
    source.duration = 120;
    const Arguments line{"-i",   "in.mp4",  "-ss",  "30",  "-t",   "60",     "-f",     "mp4",
                         "-c:v", "libx264", "-c:a", "aac", "-b:a", "128000", "out.mp4"};
    // The arguments after the line are the progress descriptor (-1 for none), the probed source,
    // the row's chooser item and the target in bytes. Without probe facts the call cannot size the
    // picture for the plan, so it asks for the source.
    const EncoderCall unprobed = translateEncoderArguments(line, -1, {}, 119, 10'000'000);
    EXPECT_TRUE(unprobed.needsSource);
    const EncoderCall call = translateEncoderArguments(line, -1, source, 119, 10'000'000);
    EXPECT_FALSE(call.needsSource);
    EXPECT_TRUE(call.twoPass);
    const auto at = std::find(call.arguments.begin(), call.arguments.end(), "-b:v");
    ASSERT_NE(at, call.arguments.end());
    // The bit rate is planned for the 60 s that -t keeps, not the source's 120 s, and for the
    // source's 1280x720 picture.
    EXPECT_EQ(std::stoll(*(at + 1)), planForSize(10'000'000, 60, 128'000, 1280, 720).videoBitrate);
    // The same plan caps the frame rate at 24, as SizeTarget shows for 10 MB of 720p over a
    // minute. That cap reaches FFmpeg as -fpsmax.
    EXPECT_THAT(call.arguments, Contains("-fpsmax"));

    // passArguments adds "-pass n -passlogfile path" just before the output, which stays last. So
    // the pass number sits four places from the end: size - 5 is "-pass" and size - 4 is the
    // number.
    const Arguments first = passArguments(call, 1, "/private/pass");
    ASSERT_EQ(first.size(), call.arguments.size() + 4);
    EXPECT_THAT(std::vector(first.end() - 5, first.end()),
                ElementsAre("-pass", "1", "-passlogfile", "/private/pass", call.outputs.back()));
    EXPECT_EQ(passArguments(call, 2, "/private/pass")[first.size() - 4], "2");

    // Without a size the line is as before: one pass at the row's own settings.
    const EncoderCall plain = translateEncoderArguments(line, -1, source, 119);
    EXPECT_FALSE(plain.twoPass);
    EXPECT_THAT(plain.arguments, Not(Contains("-b:v")));
}

TEST(EncoderArguments, iPadRowBecomesACompleteFfmpegLine) {
    // Descriptor 3 turns into "-progress pipe:3". The expected list shows each rewrite at once: -y
    // and -vstats_version 1 in front, libfaac as aac, -threads and -vstats_file moved before the
    // output, and yuv420p and the fit filter added for libx264 with a size. "-ss 0" stays after
    // the input.
    const EncoderCall call = translateEncoderArguments(encoderArguments(IpadLine), 3);
    EXPECT_THAT(call.arguments, ElementsAreArray<std::string>({"-y",
                                                               "-vstats_version",
                                                               "1",
                                                               "-progress",
                                                               "pipe:3",
                                                               "-i",
                                                               "/in/a.avi",
                                                               "-f",
                                                               "mp4",
                                                               "-vcodec",
                                                               "libx264",
                                                               "-qmin",
                                                               "10",
                                                               "-qmax",
                                                               "51",
                                                               "-qdiff",
                                                               "4",
                                                               "-me_range",
                                                               "16",
                                                               "-keyint_min",
                                                               "25",
                                                               "-qcomp",
                                                               "0.6",
                                                               "-ab",
                                                               "128000",
                                                               "-ac",
                                                               "2",
                                                               "-ar",
                                                               "44100",
                                                               "-b",
                                                               "768000",
                                                               "-r",
                                                               "25",
                                                               "-ss",
                                                               "0",
                                                               "-t",
                                                               "95",
                                                               "-s",
                                                               "1024x768",
                                                               "-aspect",
                                                               "4:3",
                                                               "-acodec",
                                                               "aac",
                                                               "-threads",
                                                               "2",
                                                               "-vstats_file",
                                                               "/App/curconvert.log",
                                                               "-pix_fmt",
                                                               "yuv420p",
                                                               "-vf",
                                                               pictureFitFilter("1024x768", "4:3"),
                                                               "/out/a.mp4"}));
    EXPECT_THAT(call.inputs, ElementsAre("/in/a.avi"));
    EXPECT_THAT(call.outputs, ElementsAre("/out/a.mp4"));
    // Each temporary output records the output path and its index in the arguments. The launcher
    // can then swap in a path inside a private folder at exactly that place.
    ASSERT_EQ(call.temporaryOutputs.size(), 1u);
    EXPECT_EQ(call.temporaryOutputs[0].output, "/out/a.mp4");
    EXPECT_EQ(call.temporaryOutputs[0].argument, call.arguments.size() - 1);
    EXPECT_FALSE(call.needsSource);
    // The statistics file is the value of -vstats_file, which the launcher must also keep apart
    // from the input.
    EXPECT_EQ(call.statisticsFile, "/App/curconvert.log");
}

TEST(EncoderArguments, AudioOnlyRowKeepsItsOrderAndGainsNoSeek) {
    // With no descriptor no -progress is added, and there is no start to move. Only the -y and
    // statistics-version prefix is added, and the line keeps its order.
    const EncoderCall call = translateEncoderArguments(encoderArguments(Mp3Line));
    EXPECT_THAT(call.arguments, ElementsAreArray<std::string>({"-y",
                                                               "-vstats_version",
                                                               "1",
                                                               "-i",
                                                               "/in/a.avi",
                                                               "-ab",
                                                               "128000",
                                                               "-ac",
                                                               "2",
                                                               "-ar",
                                                               "44100",
                                                               "-vn",
                                                               "-f",
                                                               "mp3",
                                                               "-acodec",
                                                               "libmp3lame",
                                                               "-threads",
                                                               "2",
                                                               "-vstats_file",
                                                               "/App/curconvert.log",
                                                               "/out/a.mp3"}));
    EXPECT_EQ(positionOf(call.arguments, "-progress"), -1);
    EXPECT_EQ(positionOf(call.arguments, "-ss"), -1);
}

TEST(EncoderArguments, OptionsAfterTheOutputMoveInFrontOfItInTheirOrder) {
    // Options after the output move in front of it in their own order. "-threads -1" becomes "0",
    // while "-t -5" passes as typed. -vtag XVID is added last before the output, since mpeg4 goes
    // into an .avi file.
    const EncoderCall call =
        translateEncoderArguments({"-i", "in.avi", "-c:v", "mpeg4", "out.avi", "-threads", "-1",
                                   "-t", "-5", "-an", "-vstats_file", "stats.log"});
    EXPECT_THAT(call.arguments,
                ElementsAreArray<std::string>(
                    {"-y", "-vstats_version", "1", "-i", "in.avi", "-c:v", "mpeg4", "-threads", "0",
                     "-t", "-5", "-an", "-vstats_file", "stats.log", "-vtag", "XVID", "out.avi"}));
}

TEST(EncoderArguments, ThreadCountsBecomeWholeCountsTheEncoderTakes) {
    // Each count is put after the output, the place the rows use, and read back from the
    // translated line.
    const auto threadsOf = [](const char* count) {
        const EncoderCall call = translateEncoderArguments(
            {"-i", "in.avi", "-c:v", "mpeg4", "out.avi", "-threads", count});
        return valueOf(call.arguments, "-threads");
    };
    // A negative count lets the encoder choose, as 0 does.
    EXPECT_EQ(threadsOf("-1"), "0");
    EXPECT_EQ(threadsOf("-32768"), "0");
    EXPECT_EQ(threadsOf("-1.5"), "0");
    EXPECT_EQ(threadsOf("0"), "0");
    EXPECT_EQ(threadsOf("4"), "4");
    // The settings keep a count as typed; the encoder takes whole ones.
    EXPECT_EQ(threadsOf("2.5"), "3");
    EXPECT_EQ(threadsOf("2.4"), "2");
    EXPECT_EQ(threadsOf("0.25"), "1");
    EXPECT_EQ(threadsOf("auto"), "auto");
}

TEST(EncoderArguments, NoOutputLeavesTrailingOptionsWhereTheyAre) {
    // With no output file there is nothing to move options in front of, so only the -y and
    // statistics-version prefix is added.
    const EncoderCall call = translateEncoderArguments({"-version"});
    EXPECT_THAT(call.arguments, ElementsAre("-y", "-vstats_version", "1", "-version"));
    EXPECT_THAT(call.outputs, IsEmpty());
}

TEST(EncoderArguments, OwnAnswersAndStatisticsVersionAreKept) {
    // A line with -n gets no -y, since the two answers contradict each other. Its own
    // -vstats_version value 2 is kept rather than a second one added.
    const EncoderCall keepFile =
        translateEncoderArguments({"-n", "-vstats_version", "2", "-i", "a.avi", "b.avi"});
    EXPECT_THAT(keepFile.arguments,
                ElementsAre("-n", "-vstats_version", "2", "-i", "a.avi", "b.avi"));
    const EncoderCall overwrite = translateEncoderArguments({"-i", "a.avi", "-y", "b.avi"});
    // A -y the line already has is neither doubled nor moved to the front.
    EXPECT_EQ(std::count(overwrite.arguments.begin(), overwrite.arguments.end(), "-y"), 1);
}

TEST(EncoderArguments, FaacBecomesTheNativeEncoderOnlyAsAnAudioCodec) {
    // "libfaac" is replaced only where it is the value of an audio codec option (-c:a, -codec:a,
    // -acodec). The same word as an input name, a metadata value, a video codec neighbour or the
    // output name is left alone.
    const EncoderCall call = translateEncoderArguments(
        {"-i", "libfaac", "-metadata", "libfaac", "-c:a", "libfaac", "-codec:a", "libfaac",
         "-vcodec", "libxvid", "-acodec", "libfaac", "libfaac.mp4"});
    EXPECT_THAT(call.arguments, ElementsAreArray<std::string>(
                                    {"-y", "-vstats_version", "1", "-i", "libfaac", "-metadata",
                                     "libfaac", "-c:a", "aac", "-codec:a", "aac", "-vcodec",
                                     "libxvid", "-acodec", "aac", "libfaac.mp4"}));
}

TEST(EncoderArguments, StartMovesBeforeTheInputAndLengthStaysWithTheOutput) {
    // Only the last -ss (70) moves before -i, where it seeks the input; the earlier "-ss 10" is
    // dropped. -t stays with the output and still counts from the new start.
    const EncoderCall call = translateEncoderArguments(
        {"-i", "in.avi", "-ss", "10", "-b", "1000", "-ss", "70", "-t", "5", "out.mp4"});
    EXPECT_THAT(call.arguments,
                ElementsAreArray<std::string>({"-y", "-vstats_version", "1", "-ss", "70", "-i",
                                               "in.avi", "-b", "1000", "-t", "5", "out.mp4"}));
}

TEST(EncoderArguments, StartStaysWhereMovingItWouldChangeItsMeaning) {
    // A start of 0 seeks nothing; a raw stream asked to seek there gives no picture at all.
    EXPECT_THAT(translateEncoderArguments({"-i", "in.h264", "-ss", "0", "out.mp4"}).arguments,
                ElementsAre("-y", "-vstats_version", "1", "-i", "in.h264", "-ss", "0", "out.mp4"));
    // An input that already seeks: the two would add up.
    const Arguments seeking = {"-ss", "3", "-i", "in.avi", "-ss", "10", "out.mp4"};
    // The line already seeks the input at 3 s. Moving the output's 10 s there as well would seek
    // 13 s, so both stay where they are.
    EXPECT_THAT(translateEncoderArguments(seeking).arguments,
                ElementsAre("-y", "-vstats_version", "1", "-ss", "3", "-i", "in.avi", "-ss", "10",
                            "out.mp4"));
    // Two outputs: moving it would also cut the other one.
    const Arguments twoOutputs = {"-i", "in.avi", "-ss", "10", "a.mp4", "b.mp4"};
    EXPECT_THAT(
        translateEncoderArguments(twoOutputs).arguments,
        ElementsAre("-y", "-vstats_version", "1", "-i", "in.avi", "-ss", "10", "a.mp4", "b.mp4"));
    // Two inputs: it would seek only one of them.
    const Arguments twoInputs = {"-i", "a.avi", "-i", "b.wav", "-ss", "10", "out.mp4"};
    // With two inputs the start stays right after the second input's name, so "-ss" is the value
    // that follows "b.wav".
    EXPECT_EQ(valueOf(translateEncoderArguments(twoInputs).arguments, "b.wav"), "-ss");
}

TEST(EncoderArguments, PathsPassUnchanged) {
    // The paths hold blanks, quotes, a leading dash and non-ASCII letters, and all pass unchanged.
    // The dash-first case's output gets a folder so that only the input, given as the value of -i,
    // begins with '-'.
    const std::vector<std::string> paths = {"/media/my films/a b.avi", "/media/it's \"quoted\".avi",
                                            "/media/-leading dash.avi", "/media/Ünïcödé ñ 映画.avi",
                                            "-relative dash.avi"};
    for (const std::string& input : paths) {
        const std::string output = input + ".mp4";
        const std::string outputPath = output.front() == '-' ? "/out/" + output : output;
        const EncoderCall call = translateEncoderArguments(
            {"-i", input, "-acodec", "libfaac", outputPath, "-vstats_file", input + ".log"});
        EXPECT_THAT(call.inputs, ElementsAre(input));
        EXPECT_THAT(call.outputs, ElementsAre(outputPath));
        EXPECT_EQ(call.statisticsFile, input + ".log");
        ASSERT_EQ(call.temporaryOutputs.size(), 1u);
        EXPECT_EQ(call.temporaryOutputs[0].output, outputPath);
        // The recorded index must point at the output's own argument after all the moving and
        // adding.
        EXPECT_EQ(call.arguments.at(call.temporaryOutputs[0].argument), outputPath);
        EXPECT_EQ(valueOf(call.arguments, "-i"), input);
    }
}

TEST(EncoderArguments, SpecLineWithBlanksInPathsSplitsIntoWholePaths) {
    const std::string line =
        R"("/opt/Vidora/fp.dll" -i "/home/jo/My Videos/it's -a ä.avi" -f mp4  -vcodec  mpeg4  -ab 128000  -ac 2 -ar 44100 -b 512000 -r 25 -ss 7 -t 20 -s 320x240 -aspect 4:3 -acodec libfaac -an  "/home/jo/out dir/it's -a ä_New.mp4" -threads  0 -vstats_file "/opt/Vidora/curconvert.log")";
    // This is the line as the program writes it for paths with blanks, apostrophes and dashes.
    // Splitting must keep each quoted path whole. "-an" before the output stays ahead of the moved
    // -threads, and the nonzero start moves before -i.
    const EncoderCall call = translateEncoderArguments(encoderArguments(line));
    EXPECT_THAT(call.inputs, ElementsAre("/home/jo/My Videos/it's -a ä.avi"));
    EXPECT_THAT(call.outputs, ElementsAre("/home/jo/out dir/it's -a ä_New.mp4"));
    EXPECT_EQ(call.arguments.back(), "/home/jo/out dir/it's -a ä_New.mp4");
    EXPECT_EQ(valueOf(call.arguments, "-threads"), "0");
    EXPECT_LT(positionOf(call.arguments, "-an"), positionOf(call.arguments, "-threads"));
    EXPECT_LT(positionOf(call.arguments, "-ss"), positionOf(call.arguments, "-i"));
}

TEST(EncoderArguments, FlashContainersGetAnMp3RateTheyCanName) {
    // Flash containers take MP3 only at 44100, 22050 or 11025, and the nearest one is chosen.
    // 48000 becomes 44100, 24000 becomes 22050 and 8000 becomes 11025. The ending is compared
    // without case, and .swf counts as Flash.
    auto rateFor = [](const Arguments& arguments) {
        return valueOf(translateEncoderArguments(arguments).arguments, "-ar");
    };
    EXPECT_EQ(rateFor({"-i", "a", "-ar", "48000", "-acodec", "libmp3lame", "o.flv"}), "44100");
    EXPECT_EQ(rateFor({"-i", "a", "-ar", "24000", "-acodec", "libmp3lame", "o.FLV"}), "22050");
    EXPECT_EQ(rateFor({"-i", "a", "-ar", "8000", "-acodec", "libmp3lame", "o.swf"}), "11025");
    EXPECT_EQ(rateFor({"-i", "a", "-ar", "44100", "-acodec", "libmp3lame", "o.swf"}), "44100");
    // No audio codec named: the Flash writer's own is MP3.
    EXPECT_EQ(rateFor({"-i", "a", "-ar", "32000", "o.flv"}), "22050");
    // "-f" decides over the file's ending.
    EXPECT_EQ(rateFor({"-i", "a", "-ar", "32000", "-f", "avi", "-acodec", "libmp3lame", "o.flv"}),
              "32000");
    EXPECT_EQ(rateFor({"-i", "a", "-ar", "32000", "-f", "flv", "-acodec", "libmp3lame", "o.avi"}),
              "22050");
}

TEST(EncoderArguments, EncoderSampleRatesAreMetByTheNearestRate) {
    auto rateFor = [](const std::string& codec, const std::string& rate) {
        return valueOf(
            translateEncoderArguments({"-i", "a", "-ar", rate, "-acodec", codec, "o.avi"})
                .arguments,
            "-ar");
    };
    // ac3 and mp2 get the nearest rate they take. A rate below the lowest goes up to it: 8000 and
    // 22050 become 32000 for ac3, and 8000 and 11025 become 16000 for mp2. The other codecs, and a
    // rate that is no number, pass unchanged.
    EXPECT_EQ(rateFor("ac3", "8000"), "32000");
    EXPECT_EQ(rateFor("ac3", "22050"), "32000");
    EXPECT_EQ(rateFor("ac3", "44100"), "44100");
    EXPECT_EQ(rateFor("mp2", "8000"), "16000");
    EXPECT_EQ(rateFor("mp2", "11025"), "16000");
    EXPECT_EQ(rateFor("mp2", "24000"), "24000");
    EXPECT_EQ(rateFor("libfaac", "8000"), "8000");
    EXPECT_EQ(rateFor("libvorbis", "8000"), "8000");
    EXPECT_EQ(rateFor("pcm_s16le", "11025"), "11025");
    EXPECT_EQ(rateFor("ac3", "fast"), "fast");
}

TEST(EncoderArguments, AudioBitratesAreMetWhereTheEncoderHasLimits) {
    auto bitrateFor = [](const std::string& codec, const std::string& rate,
                         const std::string& channels, const std::string& bitrate) {
        return valueOf(translateEncoderArguments({"-i", "a", "-ab", bitrate, "-ac", channels, "-ar",
                                                  rate, "-acodec", codec, "o.x"})
                           .arguments,
                       "-ab");
    };
    // mp2 bit rates depend on the rate and channels. At 44100 stereo, 12000 becomes 32000 and
    // 40000 becomes 48000. "12.2k" is read as 12200 and becomes 16000 at 22050 mono.
    EXPECT_EQ(bitrateFor("mp2", "44100", "2", "12000"), "32000");
    EXPECT_EQ(bitrateFor("mp2", "44100", "2", "224000"), "224000");
    EXPECT_EQ(bitrateFor("mp2", "44100", "2", "40000"), "48000");
    EXPECT_EQ(bitrateFor("mp2", "22050", "1", "12.2k"), "16000");
    // 8000 is first raised to mp2's 16000 rate, and the bit rate is then fitted for 16000.
    EXPECT_EQ(bitrateFor("mp2", "8000", "1", "12.2k"), "16000"); // the rate becomes 16000 first
    // Vorbis has a range per rate and channel count. At 8000 it tops out at 84000 stereo and 42000
    // mono, and at 44100 stereo it starts at 45000. Six channels, libfaac and libmp3lame keep what
    // was asked.
    EXPECT_EQ(bitrateFor("libvorbis", "8000", "2", "320000"), "84000");
    EXPECT_EQ(bitrateFor("libvorbis", "8000", "1", "128000"), "42000");
    EXPECT_EQ(bitrateFor("libvorbis", "44100", "2", "32000"), "45000");
    EXPECT_EQ(bitrateFor("libvorbis", "44100", "2", "128000"), "128000");
    EXPECT_EQ(bitrateFor("libvorbis", "44100", "6", "32000"), "32000");
    EXPECT_EQ(bitrateFor("libfaac", "8000", "1", "12.2k"), "12.2k");
    EXPECT_EQ(bitrateFor("libmp3lame", "8000", "2", "320000"), "320000");
}

TEST(EncoderArguments, Mpeg1GetsTheNearestPictureRateItCanName) {
    auto rateFor = [](const std::string& codec, const std::string& rate) {
        return valueOf(
            translateEncoderArguments({"-i", "a", "-vcodec", codec, "-r", rate, "o.mpg"}).arguments,
            "-r");
    };
    // MPEG-1 takes only its list of rates, and the nearest is chosen. Rates below the list go to
    // 24000/1001, 27.6 goes to 30000/1001 and 45 goes to 50. 29.970 and 29.976 are close enough to
    // 30000/1001 to stay as typed.
    EXPECT_EQ(rateFor("mpeg1video", "8"), "24000/1001");
    EXPECT_EQ(rateFor("mpeg1video", "15"), "24000/1001");
    EXPECT_EQ(rateFor("mpeg1video", "29.970"), "29.970");
    EXPECT_EQ(rateFor("mpeg1video", "29.976"), "29.976");
    EXPECT_EQ(rateFor("mpeg1video", "27.6"), "30000/1001");
    EXPECT_EQ(rateFor("mpeg1video", "45"), "50");
    EXPECT_EQ(rateFor("mpeg1video", "25"), "25");
    EXPECT_EQ(rateFor("mpeg1video", "ntsc"), "ntsc");
    // Only mpeg1video is fitted; MPEG-2, MPEG-4 and a named rate such as "ntsc" pass unchanged.
    EXPECT_EQ(rateFor("mpeg2video", "8"), "8");
    EXPECT_EQ(rateFor("mpeg4", "29.976"), "29.976");
}

TEST(EncoderArguments, PictureSizesMeetTheEncodersBlockSize) {
    auto sizeFor = [](const std::string& codec, const std::string& size) {
        return valueOf(
            translateEncoderArguments({"-i", "a", "-vcodec", codec, "-s", size, "o.mp4"}).arguments,
            "-s");
    };
    // libx264 and libxvid need even sides, so each odd side goes up by one: 405 becomes 406 and
    // 721 becomes 722.
    EXPECT_EQ(sizeFor("libx264", "720x405"), "720x406");
    EXPECT_EQ(sizeFor("libxvid", "721x405"), "722x406");
    EXPECT_EQ(sizeFor("libx264", "1280x720"), "1280x720");
    // h263p needs multiples of four, rounded up: 854 to 856, 1366x767 to 1368x768, and 1x1 to 4x4.
    // mpeg4 is left alone, and so is a size that is a name, half missing or negative.
    EXPECT_EQ(sizeFor("h263p", "854x480"), "856x480");
    EXPECT_EQ(sizeFor("h263p", "1366x767"), "1368x768");
    EXPECT_EQ(sizeFor("h263p", "1x1"), "4x4");
    EXPECT_EQ(sizeFor("mpeg4", "720x405"), "720x405");
    EXPECT_EQ(sizeFor("libx264", "hd720"), "hd720");
    EXPECT_EQ(sizeFor("libx264", "720x"), "720x");
    EXPECT_EQ(sizeFor("libx264", "-2x405"), "-2x405");
}

TEST(EncoderArguments, H264PicturesAreEightBitFourTwoZero) {
    auto formatFor = [](const Arguments& arguments) {
        return valueOf(translateEncoderArguments(arguments).arguments, "-pix_fmt");
    };
    // libx264 output is given 8-bit 4:2:0 unless the line names its own format or drops the video.
    EXPECT_EQ(formatFor({"-i", "10bit.mkv", "-vcodec", "libx264", "o.mp4"}), "yuv420p");
    EXPECT_EQ(formatFor({"-i", "a.mkv", "-vcodec", "libx264", "-pix_fmt", "yuv444p", "o.mp4"}),
              "yuv444p");
    EXPECT_EQ(formatFor({"-i", "a.mkv", "-vcodec", "mpeg4", "o.mp4"}), "(none)");
    EXPECT_EQ(formatFor({"-i", "a.mkv", "-vcodec", "libx264", "-vn", "o.mp4"}), "(none)");
}

TEST(EncoderArguments, InputOptionsAreNotFitted) {
    // -ar and -acodec before -i are input options, so the rate fit is applied only to the output's
    // codec. After the three prefix arguments, "-ar 8000" is still at indexes 3 and 4.
    const EncoderCall call = translateEncoderArguments(
        {"-ar", "8000", "-acodec", "ac3", "-i", "a.ac3", "-acodec", "pcm_s16le", "o.wav"});
    EXPECT_EQ(call.arguments[3], "-ar");
    EXPECT_EQ(call.arguments[4], "8000");
}

// Command lines of device rows as the program writes them, and the chooser item number of each
// row (its profile index + 1).
const std::string IphoneTvLine =
    R"("/App/fp.dll" -i "/in/a.avi" -f mp4 -vcodec  libx264 -qmin 10 -qmax 51 -qdiff 4 -me_range 16 -keyint_min 25 -qcomp 0.6   -ab 128000  -ac 2 -ar 44100 -b 768000 -r 25 -ss 0 -t 95 -s 768x576 -aspect 4:3 -acodec libfaac "/out/a.mp4" -threads  2 -vstats_file "/App/curconvert.log")";
constexpr int IphoneTvItem = 15;
const std::string PspAvcLine =
    R"("/App/fp.dll" -i "/in/a.avi" -f psp -vcodec   libx264 -qmin 10 -qmax 51 -qdiff 4 -me_range 16 -keyint_min 25 -qcomp 0.6   -ab 64000  -ac 2 -ar 48000 -b 512000 -r 29.97 -ss 0 -t 95 -s 368x208 -aspect 16:9 -acodec libfaac "/out/a.mp4" -threads  2 -vstats_file "/App/curconvert.log")";
constexpr int PspAvcItem = 27;
const std::string ThreeGpLine =
    R"("/App/fp.dll" -i "/in/a.avi"   -vcodec h263  -f 3gp -ac 1 -ar 8000 -ab 12.2k    -b 64000 -r 15 -ss 0 -t 95 -s 176x144 -aspect 4:3 -acodec libfaac "/out/a.3gp" -threads  2 -vstats_file "/App/curconvert.log")";
constexpr int ThreeGpItem = 71;
const std::string WalkmanWmvLine =
    R"("/App/fp.dll" -i "/in/a.avi"  -vcodec wmv2 -b 768000 -r 25 -ss 0 -t 95 -s 320x240 -acodec wmav2  "/out/a.wmv" -threads  2 -vstats_file "/App/curconvert.log")";
constexpr int WalkmanWmvItem = 35;
const std::string IpodTvLine =
    R"("/App/fp.dll" -i "/in/a.avi" -f mp4 -vcodec  libxvid  -aspect 4:3   -ab 128000  -ac 2 -ar 44100 -b 512000 -r 25 -ss 0 -t 95 -s 768x576 -aspect 4:3 -acodec libfaac "/out/a.mp4" -threads  2 -vstats_file "/App/curconvert.log")";
constexpr int IpodTvItem = 10;
const std::string DvdNtscLine =
    R"("/App/fp.dll" -i "/in/a.avi" -target ntsc-dvd  -b 8000000 -r 25 -ss 0 -t 95 -s 720x480  "/out/a.mpg" -threads  2 -vstats_file "/App/curconvert.log")";
const std::string DvdPalLine =
    R"("/App/fp.dll" -i "/in/a.avi" -target pal-dvd  -b 8000000 -r 29.97 -ss 0 -t 95 -s 720x576  "/out/a.mpg" -threads  2 -vstats_file "/App/curconvert.log")";
const std::string ZenLine =
    R"("/App/fp.dll" -i "/in/a.avi" -f avi  -vcodec mpeg4  -ab 96000  -ac 2 -ar 44100 -b 384000 -r 25 -ss 0 -t 95 -s 320x240 -aspect 4:3 -acodec libmp3lame  "/out/a.avi" -threads  2 -vstats_file "/App/curconvert.log")";

// FFmpeg's arguments for a row's line, told the row or not (0).
Arguments fittedFor(const std::string& line, int item) {
    return translateEncoderArguments(encoderArguments(line), -1, {}, item).arguments;
}

TEST(DeviceRows, H264RowsGetTheProfileAndLevelTheirDevicePlays) {
    // The same line is an iPad's (Main 3.1), an iPhone's (Baseline 3.0) or no device's.
    const Arguments ipad = fittedFor(IpadLine, 2);
    EXPECT_EQ(valueOf(ipad, "-profile:v"), "main");
    EXPECT_EQ(valueOf(ipad, "-level:v"), "3.1");
    EXPECT_EQ(valueOf(ipad, "-s"), "1024x768") << "3072 macroblocks: within level 3.1";
    const Arguments iphone = fittedFor(IpadLine, 13);
    EXPECT_EQ(valueOf(iphone, "-profile:v"), "baseline");
    EXPECT_EQ(valueOf(iphone, "-level:v"), "3.0");
    EXPECT_EQ(valueOf(iphone, "-s"), "640x480");
    const Arguments none = fittedFor(IpadLine, 0);
    EXPECT_EQ(positionOf(none, "-profile:v"), -1);
    EXPECT_EQ(positionOf(none, "-level:v"), -1);
    EXPECT_EQ(positionOf(none, "-maxrate:v"), -1);
    EXPECT_EQ(valueOf(none, "-s"), "1024x768");

    // The level's rate is the encoder's maximum, with half a second of buffer.
    EXPECT_EQ(valueOf(ipad, "-maxrate:v"), "14000000");
    EXPECT_EQ(valueOf(ipad, "-bufsize:v"), "7000000");
    EXPECT_EQ(valueOf(iphone, "-maxrate:v"), "2500000") << "the iPhone's own ceiling is lower";

    // Level 3.0 holds 1620 macroblocks: 768x576 (1728) is too large for the iPhone.
    const Arguments iphoneTv = fittedFor(IphoneTvLine, IphoneTvItem);
    // 640x480 is 1200 macroblocks. At 25 a second that is under the 1620 × 25 the level holds, so
    // the rate stays.
    EXPECT_EQ(valueOf(iphoneTv, "-s"), "640x480");
    EXPECT_EQ(valueOf(iphoneTv, "-r"), "25");

    // The PSP plays Main 3.0 without B-frame pyramids.
    const Arguments psp = fittedFor(PspAvcLine, PspAvcItem);
    EXPECT_EQ(valueOf(psp, "-profile:v"), "main");
    EXPECT_EQ(valueOf(psp, "-level:v"), "3.0");
    // A pyramid setting is added only for a device that needs it; the iPad row gets none.
    EXPECT_EQ(valueOf(psp, "-b-pyramid:v"), "none");
    EXPECT_EQ(valueOf(fittedFor(IpadLine, 2), "-b-pyramid:v"), "(none)");
    // Options come before the output file, where FFmpeg reads them.
    EXPECT_EQ(psp.back(), "/out/a.mp4");
}

TEST(DeviceRows, FrameRatesAndSizesStayWithinTheLevel) {
    struct Case {
        const char* why;
        int item;
        std::string rate;
        std::string size;
        std::string fittedRate;
        std::string fittedSize;
        std::string level;
    };
    const Case cases[] = {
        {"Xperia: 854x480 is 1620 macroblocks, which level 3.0 takes 25 times a second", 22, "30",
         "854x480", "25", "854x480", "3.0"},
        {"IS01: 960x480 needs level 3.1, which takes it 30 times a second", 24, "30", "960x480",
         "30", "960x480", "3.1"},
        {"the same picture on a phone of level 3.0 shrinks in its shape, and comes 25 times a second",
         20, "30", "960x480", "25", "898x448", "3.0"},
        {"a rate above the device's highest becomes the highest common rate under it", 34, "59.94",
         "320x240", "30", "320x240", "1.3"},
        {"no row, nothing fitted", 0, "59.94", "960x480", "59.94", "960x480", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Every case uses the same libx264 line and differs only in rate, size and item.
        const Arguments fitted =
            translateEncoderArguments({"-i", "a.avi", "-vcodec", "libx264", "-b", "512000", "-r",
                                       c.rate, "-s", c.size, "a.mp4"},
                                      -1, {}, c.item)
                .arguments;
        EXPECT_EQ(valueOf(fitted, "-r"), c.fittedRate);
        EXPECT_EQ(valueOf(fitted, "-s"), c.fittedSize);
        EXPECT_EQ(valueOf(fitted, "-level:v"), c.level);
    }
}

TEST(DeviceRows, RowsWithACeilingHoldIt) {
    // 3GPP's highest H.263 level carries 128 kbit/s; FFmpeg's own encoders are told nine
    // tenths of a ceiling, since they go over it on short files.
    const Arguments phone = fittedFor(ThreeGpLine, ThreeGpItem);
    EXPECT_EQ(valueOf(phone, "-maxrate:v"), "115200");
    EXPECT_EQ(valueOf(phone, "-bufsize:v"), "57600");
    EXPECT_EQ(valueOf(phone, "-b"), "64000");
    EXPECT_EQ(valueOf(fittedFor(ThreeGpLine, 0), "-maxrate:v"), "(none)");
    // The Walkman plays 768 kbit/s: an average asked at the ceiling comes under it, since
    // FFmpeg refuses an average above the maximum.
    const Arguments walkman = fittedFor(WalkmanWmvLine, WalkmanWmvItem);
    // 768000 × 9/10 = 691200. The average asked at 768000 is lowered to the same 691200, so it is
    // not above the maximum.
    EXPECT_EQ(valueOf(walkman, "-b"), "691200");
    EXPECT_EQ(valueOf(walkman, "-maxrate:v"), "691200");
    EXPECT_EQ(valueOf(walkman, "-bufsize:v"), "345600");
    // x264 keeps its maximum: the Walkman's H.264 gets the whole 768 kbit/s.
    const std::string walkmanAvc =
        R"("/App/fp.dll" -i "/in/a.avi"  -vcodec  libx264 -b 900000 -r 25 -s 320x240 "/out/a.mp4")";
    // For libx264 the ceiling is not reduced, so the 900000 asked is lowered to exactly 768000.
    EXPECT_EQ(valueOf(fittedFor(walkmanAvc, 34), "-b"), "768000");
    EXPECT_EQ(valueOf(fittedFor(walkmanAvc, 34), "-maxrate:v"), "768000");
    // A maximum the line gives is kept.
    Arguments own = encoderArguments(ThreeGpLine);
    // end() - 5 is the output path, followed by "-threads 2 -vstats_file path", so the line's own
    // maximum goes just before the output. It must be kept and not written a second time.
    own.insert(own.end() - 5, {"-maxrate:v", "90000", "-bufsize:v", "45000"});
    const Arguments kept = translateEncoderArguments(own, -1, {}, ThreeGpItem).arguments;
    EXPECT_EQ(valueOf(kept, "-maxrate:v"), "90000");
    EXPECT_EQ(std::count(kept.begin(), kept.end(), "-maxrate:v"), 1);
}

TEST(DeviceRows, PicturesFitTheDevicesLargestSize) {
    // Apple's players take MPEG-4 up to 640x480: the iPod's 576p row shrinks in its shape.
    const Arguments ipod = fittedFor(IpodTvLine, IpodTvItem);
    // 768x576 is over the 640x480 limit, so it is shrunk to 640x480, keeping the 4:3 shape. The
    // codec is kept.
    EXPECT_EQ(valueOf(ipod, "-s"), "640x480");
    EXPECT_EQ(valueOf(ipod, "-vcodec"), "libxvid");
    EXPECT_EQ(valueOf(fittedFor(IpodTvLine, 0), "-s"), "768x576");
    // The iPad takes H.264 larger than MPEG-4.
    const std::string ipadXvid =
        R"("/App/fp.dll" -i "/in/a.avi"  -vcodec  libxvid -b 768000 -r 25 -s 1280x720 "/out/a.mp4")";
    // For item 5, MPEG-4 at 1280x720 shrinks to 640x360 (16:9 inside 640x480), while H.264 at
    // 1024x768 stays.
    EXPECT_EQ(valueOf(fittedFor(ipadXvid, 5), "-s"), "640x360");
    EXPECT_EQ(valueOf(fittedFor(IpadLine, 5), "-s"), "1024x768");
    // A picture within the largest size stays as it is.
    EXPECT_EQ(valueOf(fittedFor(WalkmanWmvLine, WalkmanWmvItem), "-s"), "320x240");
}

TEST(DeviceRows, TelevisionTargetsKeepTheirFrameRate) {
    // The -target standard decides the rate, with or without a row. NTSC gets 30000/1001 instead
    // of 25, and PAL gets 25 instead of 29.97.
    EXPECT_EQ(valueOf(fittedFor(DvdNtscLine, 88), "-r"), "30000/1001");
    EXPECT_EQ(valueOf(fittedFor(DvdNtscLine, 0), "-r"), "30000/1001") << "the target decides";
    EXPECT_EQ(valueOf(fittedFor(DvdPalLine, 89), "-r"), "25");
    EXPECT_EQ(valueOf(fittedFor(DvdPalLine, 89), "-target"), "pal-dvd");
    // Without a television standard the rate stays as asked.
    EXPECT_EQ(
        valueOf(
            translateEncoderArguments({"-i", "a", "-target", "dvd", "-r", "25", "o.mpg"}).arguments,
            "-r"),
        "25");
}

TEST(DeviceRows, Mpeg4InAviIsTaggedForHardwarePlayers) {
    // MPEG-4 in AVI gets the XVID tag from either "-f avi" or an ".avi" ending in any case. There
    // is no tag for MP4, for msmpeg4, when -vn drops the video, or when the line gives its own
    // -vtag.
    EXPECT_EQ(valueOf(fittedFor(ZenLine, 49), "-vtag"), "XVID");
    EXPECT_EQ(valueOf(fittedFor(ZenLine, 0), "-vtag"), "XVID") << "every AVI, any row";
    auto tagFor = [](const Arguments& arguments) {
        return valueOf(translateEncoderArguments(arguments).arguments, "-vtag");
    };
    // The file's ending chooses AVI as well.
    EXPECT_EQ(tagFor({"-i", "a", "-vcodec", "libxvid", "o.AVI"}), "XVID");
    EXPECT_EQ(tagFor({"-i", "a", "-vcodec", "mpeg4", "o.mp4"}), "(none)");
    EXPECT_EQ(tagFor({"-i", "a", "-vcodec", "msmpeg4", "o.avi"}), "(none)");
    EXPECT_EQ(tagFor({"-i", "a", "-vcodec", "mpeg4", "-vn", "o.avi"}), "(none)");
    EXPECT_EQ(tagFor({"-i", "a", "-vcodec", "mpeg4", "-vtag", "DX50", "o.avi"}), "DX50");
}

TEST(OutputFiles, PrivateFoldersAndShortNamesBesideTheOutput) {
    // The temporary name is "out" plus the last extension only, so "it's -a ä.v2.wmv" gives
    // "out.wmv". A name with no extension, or one with a 40-letter extension, gives just "out".
    EXPECT_EQ(temporaryFileName("/out/clip.mp4"), "out.mp4");
    EXPECT_EQ(temporaryFileName("/out dir.d/it's -a ä.v2.wmv"), "out.wmv");
    EXPECT_EQ(temporaryFileName("/out.d/no extension"), "out");
    EXPECT_EQ(temporaryFileName("/out/clip." + std::string(40, 'x')), "out");
    // folderOf gives "." for a bare relative name and "/" for a file in the root. pathInFolder
    // joins without doubling the root's slash.
    EXPECT_EQ(folderOf("/out dir.d/clip.mp4"), "/out dir.d");
    EXPECT_EQ(folderOf("relative.mp3"), ".");
    EXPECT_EQ(folderOf("/clip.m4a"), "/");
    EXPECT_EQ(pathInFolder("/", ".vidora-x"), "/.vidora-x");
    EXPECT_EQ(pathInFolder("/out", "out.mp4"), "/out/out.mp4");

    // Names follow from the seed, differ from attempt to attempt and from seed to seed, and
    // hold only letters and digits after the prefix.
    EXPECT_EQ(privateFolderName(42, 0), privateFolderName(42, 0));
    std::vector<std::string> names;
    for (std::uint64_t seed : {1ull, 2ull, 42ull}) {
        for (unsigned attempt = 0; attempt < 50; ++attempt) {
            names.push_back(privateFolderName(seed, attempt));
        }
    }
    for (const std::string& name : names) {
        ASSERT_TRUE(name.starts_with(PrivateFolderPrefix)) << name;
        const std::string letters = name.substr(PrivateFolderPrefix.size());
        EXPECT_EQ(letters.size(), 6u) << name;
        EXPECT_TRUE(std::all_of(letters.begin(), letters.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c));
        })) << name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());

    // "_New" goes before the last extension. A dot in a folder name is not taken for one, so
    // "/out.d/no extension" gets "_New" at its end.
    EXPECT_EQ(nextNewName("/out/clip.mp4"), "/out/clip_New.mp4");
    EXPECT_EQ(nextNewName("/out.d/clip_New.mp4"), "/out.d/clip_New_New.mp4");
    EXPECT_EQ(nextNewName("/out.d/no extension"), "/out.d/no extension_New");

    // Ordinary file names go through a private folder, including relative names, names with a
    // colon and names that begin with a dash.
    for (const char* file : {"/out/clip.mp4", "relative.mp3", "/out/a:b.mp4", "-dash.avi"}) {
        EXPECT_TRUE(isWrittenThroughTemporary(file)) << file;
    }
    // Standard output, pipes, devices, URLs, "file:" names, a folder path and an empty name are
    // written directly, without a temporary.
    for (const char* target :
         {"-", "pipe:1", "/dev/null", "udp://127.0.0.1:1234", "file:x.mp4", "/out/", ""}) {
        EXPECT_FALSE(isWrittenThroughTemporary(target)) << target;
    }
}

TEST(OutputFiles, EveryFileOutputIsMarkedForAPrivateFolder) {
    // "/dev/null" is an output but is not written through a temporary. The one temporary output is
    // at index 5: three prefix arguments, then "-i in.avi".
    const EncoderCall two =
        translateEncoderArguments({"-i", "in.avi", "/out/a.mp4", "-f", "null", "/dev/null"});
    EXPECT_THAT(two.arguments, ElementsAre("-y", "-vstats_version", "1", "-i", "in.avi",
                                           "/out/a.mp4", "-f", "null", "/dev/null"));
    EXPECT_THAT(two.outputs, ElementsAre("/out/a.mp4", "/dev/null"));
    ASSERT_EQ(two.temporaryOutputs.size(), 1u);
    EXPECT_EQ(two.temporaryOutputs[0].output, "/out/a.mp4");
    EXPECT_EQ(two.temporaryOutputs[0].argument, 5u);
    // -n: FFmpeg refuses an existing file itself, which a rename at the end would replace.
    EXPECT_TRUE(
        translateEncoderArguments({"-n", "-i", "in.avi", "o.mp4"}).temporaryOutputs.empty());
}

// Each packet line is "time,flags", and a 'K' flag marks a keyframe. A packet with time N/A is
// skipped, and the final bare number is the file's length. A start of 16.99 falls back to the
// keyframe at 0.
TEST(KeyframeCut, TheListingGivesTheKeyframesAndEndsWithTheFilesLength) {
    // As ffprobe lists the packets up to the start, then the file's length.
    const std::string listing = "0.000000,K__\n0.040000,___\n17.000000,K__\n"
                                "17.040000,___\nN/A,K_\n60.024000\n";
    EXPECT_EQ(keyframeTimes(listing), (std::vector<double>{0.0, 17.0}));
    EXPECT_EQ(listedLength(listing), 60.024);
    EXPECT_EQ(keyframeAtOrBefore(keyframeTimes(listing), 20), 17.0);
    EXPECT_EQ(keyframeAtOrBefore(keyframeTimes(listing), 16.99), 0.0);
    // A file that states no length gives none, and a packet's line is no length.
    EXPECT_EQ(listedLength("0.000000,K__\nN/A\n"), std::nullopt);
    EXPECT_EQ(listedLength("0.000000,K__\n17.000000,K__\n"), std::nullopt);
    EXPECT_EQ(listedLength(""), std::nullopt);
}

TEST(OutputReport, NamesGoThroughTheLauncherLinesWhateverTheirLettersAndPieces) {
    // The name holds a real newline, a carriage return, a literal backslash-n and quotes. The
    // escaped form must hold no line break and must read back exactly, so a backslash must be
    // escaped as well as the breaks.
    const std::string hostile = "it's a\nline\\n \"ä\"\r.mp4";
    EXPECT_EQ(escapedName(hostile).find('\n'), std::string::npos);
    EXPECT_EQ(escapedName(hostile).find('\r'), std::string::npos);
    EXPECT_EQ(unescapedName(escapedName(hostile)), hostile);

    // The launcher's own lines are mixed with FFmpeg statistics that end in '\r'. The reader must
    // find the private folder line and the written-as line among them.
    const std::string output = "frame=  10 fps=0.0\rsome FFmpeg line\n" +
                               std::string(PrivateFolderLine) + ".vidora-abc123\n" +
                               "frame=  20\r" + std::string(WrittenAsLine) + escapedName(hostile) +
                               "\n";
    // Pieces of one byte, and the whole at once, read the same.
    OutputReportReader bytewise;
    for (char c : output) {
        bytewise.feed(std::string_view(&c, 1));
    }
    OutputReportReader whole;
    whole.feed(output);
    for (const OutputReportReader* reader : {&bytewise, &whole}) {
        EXPECT_EQ(reader->privateFolder(), ".vidora-abc123");
        EXPECT_EQ(reader->writtenAs(), hostile);
    }
    // Text without a closing newline is not yet a line, and the launcher's words inside FFmpeg's
    // own line ("[mp4 @ 0x1] …") do not count.
    OutputReportReader unfinished;
    unfinished.feed(std::string(WrittenAsLine) + "half");
    EXPECT_EQ(unfinished.writtenAs(), "") << "a line counts once it has ended";
    OutputReportReader quoted;
    quoted.feed("[mp4 @ 0x1] " + std::string(WrittenAsLine) + "x.mp4\n");
    EXPECT_EQ(quoted.writtenAs(), "") << "only a line of the launcher's own counts";

    OutputReportReader passes;
    // Before any pass line, a run counts as pass 1 of 1.
    EXPECT_EQ(passes.pass(), 1);
    EXPECT_EQ(passes.passes(), 1);
    passes.feed(passLine(1, 2) + "\nframe= 1\r" + passLine(2, 2) + "\n");
    EXPECT_EQ(passes.pass(), 2);
    EXPECT_EQ(passes.passes(), 2);
    // Lines with a pass above the count, pass 0, a word for the number, or a different count all
    // leave pass 2 in place.
    for (const char* nonsense : {"fp.dll: pass 3 of 2\n", "fp.dll: pass 0 of 2\n",
                                 "fp.dll: pass x of 2\n", "fp.dll: pass 1 of 99\n"}) {
        passes.feed(nonsense);
        EXPECT_EQ(passes.pass(), 2) << nonsense;
    }
}

class OutputFilesOnDisk : public ::testing::Test {
protected:
    // The umask is set to 022 so modes are predictable, and TearDown restores the old mask. m_seed
    // starts at 100, so written() never reuses the seed-5 names the first test plants.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_mask = ::umask(022);
    }
    void TearDown() override { ::umask(m_mask); }
    std::string path(const char* name) const {
        return QDir(m_dir.path()).filePath(name).toStdString();
    }
    void write(const std::string& file, const QByteArray& bytes) const {
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray read(const std::string& file) const {
        QFile in(QString::fromStdString(file));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(none)");
    }
    // The output's private folder with FFmpeg's file in it.
    PrivateOutput written(const std::string& output, const QByteArray& bytes) {
        std::string error;
        PrivateOutput made = makePrivateOutput(output, ++m_seed, error);
        EXPECT_FALSE(made.folder.empty()) << error;
        write(made.temporary, bytes);
        return made;
    }
    QStringList entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static unsigned modeOf(const std::string& file) {
        // Only the permission bits, setuid/setgid/sticky included, are returned; 0 when stat
        // fails, so a missing file never matches an expected mode.
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }
    QTemporaryDir m_dir;
    mode_t m_mask = 0;
    std::uint64_t m_seed = 100;
};

TEST_F(OutputFilesOnDisk, APrivateFolderPassesOverEveryTakenNameAndTouchesNothing) {
    const std::uint64_t seed = 5;
    const std::string victim = path("victim.txt");
    write(victim, "a file the link points to");
    // Attempts 0, 1 and 2 for seed 5 are taken by a dangling-free symlink to another file, a plain
    // file and a folder. The private folder must skip all three and land on attempt 3, without
    // following the link or writing into the file or folder.
    ASSERT_EQ(::symlink(victim.c_str(), path(privateFolderName(seed, 0).c_str()).c_str()), 0);
    write(path(privateFolderName(seed, 1).c_str()), "a person's own file");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString::fromStdString(privateFolderName(seed, 2))));

    std::string error;
    const PrivateOutput made = makePrivateOutput(path("clip.mp4"), seed, error);
    EXPECT_EQ(made.folder, path(privateFolderName(seed, 3).c_str())) << error;
    EXPECT_EQ(made.temporary, made.folder + "/out.mp4");
    // The private folder is 0700, so only the owner can reach the temporary file inside it.
    EXPECT_EQ(modeOf(made.folder), 0700u);
    EXPECT_EQ(made.output, path("clip.mp4"));

    write(made.temporary, "complete");
    EXPECT_EQ(publishOutput(made, false).name, path("clip.mp4"));
    EXPECT_EQ(read(victim), "a file the link points to");
    EXPECT_EQ(read(path(privateFolderName(seed, 1).c_str())), "a person's own file");
    EXPECT_TRUE(
        QFileInfo(QString::fromStdString(path(privateFolderName(seed, 0).c_str()))).isSymLink());
    // Five entries remain: victim.txt, the symlink, the planted file, the planted folder and
    // clip.mp4. The private folder itself was removed by publishing.
    EXPECT_EQ(entries().size(), 5) << entries().join(u' ').toStdString();

    // A folder the umask would leave unwritable to its owner is private and writable all the
    // same.
    ::umask(0277);
    const PrivateOutput strict = makePrivateOutput(path("strict.mp4"), seed, error);
    ::umask(022);
    ASSERT_FALSE(strict.folder.empty()) << error;
    EXPECT_EQ(modeOf(strict.folder), 0700u);
    discardOutput(strict);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strict.folder)));

    // Without a writable folder nothing is made, and the reason is told.
    const PrivateOutput none = makePrivateOutput(path("no folder/clip.mp4"), seed, error);
    EXPECT_TRUE(none.folder.empty());
    EXPECT_FALSE(error.empty());
}

TEST_F(OutputFilesOnDisk, ACompleteOutputReplacesAnOldOneAndAnEmptyOneNothing) {
    const std::string output = path("clip.mp4");
    write(output, "old");

    // An empty temporary file counts as a failed run. The old output stays and the private folder
    // is removed anyway.
    PrivateOutput empty = written(output, "");
    EXPECT_NE(publishOutput(empty, true).failure, "");
    EXPECT_EQ(read(output), "old");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(empty.folder)));

    std::string error;
    // A private folder with no file written in it fails to publish as well.
    const PrivateOutput nothing = makePrivateOutput(output, ++m_seed, error);
    EXPECT_NE(publishOutput(nothing, true).failure, "") << "no file was written at all";
    EXPECT_EQ(read(output), "old");

    const PrivateOutput complete = written(output, "complete");
    EXPECT_EQ(publishOutput(complete, true).name, output);
    EXPECT_EQ(read(output), "complete");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(complete.folder)));

    const PrivateOutput unfinished = written(output, "unfinished");
    discardOutput(unfinished);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(unfinished.folder)));
    EXPECT_EQ(read(output), "complete");
    // A folder under the output's name is not replaced.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("folder.mp4"))));
    const PrivateOutput onFolder = written(path("folder.mp4"), "complete");
    EXPECT_NE(publishOutput(onFolder, true).failure, "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(onFolder.folder)));
    EXPECT_EQ(entries(), (QStringList{"clip.mp4", "folder.mp4"}));
}

TEST_F(OutputFilesOnDisk, TheFinishedFileGetsTheModeOfANewFileOrOfTheFileItReplaces) {
    ::umask(027);
    const PrivateOutput fresh = written(path("fresh.mp4"), "complete");
    ASSERT_EQ(::chmod(fresh.temporary.c_str(), 0600), 0);
    EXPECT_EQ(publishOutput(fresh, false).name, path("fresh.mp4"));
    EXPECT_EQ(modeOf(path("fresh.mp4")), 0640u);
    ::umask(022);

    // A replaced file keeps its own mode, here read-only 0444, even though its contents change.
    write(path("kept.mp4"), "read-only");
    ASSERT_EQ(::chmod(path("kept.mp4").c_str(), 0444), 0);
    const PrivateOutput replacing = written(path("kept.mp4"), "new contents");
    EXPECT_EQ(publishOutput(replacing, true).name, path("kept.mp4"));
    EXPECT_EQ(read(path("kept.mp4")), "new contents");
    EXPECT_EQ(modeOf(path("kept.mp4")), 0444u);
}

// With replaceExisting false, the taken names are skipped one "_New" at a time. The dangling
// symlink clip_New_New.mp4 counts as taken, and its target "nowhere" must not be created.
TEST_F(OutputFilesOnDisk, UnderTheNewPolicyNothingIsReplacedAndTheNextNewNameIsTaken) {
    write(path("clip.mp4"), "there before the end");
    write(path("clip_New.mp4"), "there too");
    ASSERT_EQ(::symlink(path("nowhere").c_str(), path("clip_New_New.mp4").c_str()), 0);
    const PrivateOutput output = written(path("clip.mp4"), "complete");
    const Publication published = publishOutput(output, false);
    EXPECT_EQ(published.failure, "");
    EXPECT_EQ(published.name, path("clip_New_New_New.mp4"));
    EXPECT_EQ(read(path("clip.mp4")), "there before the end");
    EXPECT_EQ(read(path("clip_New.mp4")), "there too");
    EXPECT_EQ(read(path("clip_New_New_New.mp4")), "complete");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("nowhere"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(output.folder)));
}

TEST_F(OutputFilesOnDisk, ANameBeyondTheFileSystemsLimitFailsAndLeavesNothing) {
    // NAME_MAX of the test folder. fits is limit - 4 letters plus ".mp4", exactly the limit, and
    // one more letter is over it.
    const long limit = ::pathconf(m_dir.path().toUtf8().constData(), _PC_NAME_MAX);
    ASSERT_GT(limit, 8);
    const std::string fits = std::string(static_cast<std::size_t>(limit) - 4, 'a') + ".mp4";
    EXPECT_TRUE(nameFits(path(fits.c_str())));
    EXPECT_FALSE(nameFits(path(("b" + fits).c_str())));

    const PrivateOutput longest = written(path(fits.c_str()), "complete");
    EXPECT_EQ(publishOutput(longest, false).name, path(fits.c_str()));
    // Taken: its "_New" name would be too long.
    const PrivateOutput again = written(path(fits.c_str()), "again");
    const Publication refused = publishOutput(again, false);
    EXPECT_EQ(refused.name, "");
    EXPECT_NE(refused.failure.find(OutputNameTooLongWords), std::string::npos) << refused.failure;
    EXPECT_EQ(read(path(fits.c_str())), "complete");
    EXPECT_EQ(entries(), QStringList{QString::fromStdString(fits)});
}

TEST(EncoderOutput, LinesThatSayTheOutputIsNotCompleteAreFoundInAnyPieces) {
    const std::string disk =
        "frame=  250 fps=0.0 q=2.0 size=     512kB time=00:00:09.96 bitrate= 421.1kbits/s "
        "speed=19.7x    \rError writing trailer of /mnt/out.mp4: No space left on device\n"
        "frame=  250 fps=0.0 q=2.0 Lsize=     512kB\r\n[aac @ 0x5651] Qavg: 129.028\n";
    // Feeding in pieces of 1, 7 and 4096 bytes checks that a line split across pieces is still
    // found. The error line is preceded by '\r' and followed by '\n', and the reason is its text
    // without either.
    for (std::size_t piece : {1u, 7u, 4096u}) {
        IncompleteOutputWatcher watcher;
        for (std::size_t at = 0; at < disk.size(); at += piece) {
            watcher.feed(std::string_view(disk).substr(at, piece));
        }
        EXPECT_EQ(watcher.reason(),
                  "Error writing trailer of /mnt/out.mp4: No space left on device")
            << "pieces of " << piece;
    }
    IncompleteOutputWatcher empty;
    empty.feed("video:0kB audio:0kB\nOutput file is empty, nothing was encoded (check -ss / -t / "
               "-frames parameters if used)\n");
    EXPECT_TRUE(empty.reason().starts_with("Output file is empty, nothing was encoded"));
    IncompleteOutputWatcher closing;
    closing.feed("Error closing file /mnt/out.wmv: No space left on device\n");
    EXPECT_FALSE(closing.reason().empty());

    IncompleteOutputWatcher good;
    // The same words inside an input file's name, in the middle of a line, do not count.
    good.feed("Input #0, avi, from 'Output file is empty.avi':\n  Stream #0:0: Video: mpeg4\n"
              "video:405kB audio:157kB subtitle:0kB other streams:0kB global headers:0kB\n"
              "[aac @ 0x56331d5a2000] Qavg: 404.803\n");
    EXPECT_EQ(good.reason(), "");
}

TEST(EncoderOutput, OnlyARunToItsEndKeepsItsOutput) {
    // The fields are, in order: exit code, two stop flags, the watcher's reason and, optionally, a
    // flag for a run that wrote nothing. Exit 0 with none of them set keeps the output.
    const EncoderVerdict done = judgeEncoderEnd({0, false, false, ""});
    EXPECT_TRUE(done.keepOutput);
    EXPECT_EQ(done.exitCode, 0);
    EXPECT_EQ(done.message, "");

    // FFmpeg ends with 0 after its quit key, with a file cut short.
    const EncoderVerdict cancelled = judgeEncoderEnd({0, true, false, ""});
    EXPECT_FALSE(cancelled.keepOutput);
    EXPECT_EQ(cancelled.exitCode, StoppedExitCode);
    EXPECT_NE(cancelled.message, "");
    EXPECT_FALSE(judgeEncoderEnd({0, false, true, ""}).keepOutput);
    EXPECT_EQ(judgeEncoderEnd({0, false, true, ""}).exitCode, StoppedExitCode);

    // A reason from the watcher turns exit 0 into 1 and discards the output; so does the
    // wrote-nothing flag, with a message.
    const EncoderVerdict empty =
        judgeEncoderEnd({0, false, false, "Output file is empty, nothing was encoded"});
    EXPECT_FALSE(empty.keepOutput);
    EXPECT_EQ(empty.exitCode, 1);

    const EncoderVerdict nothing = judgeEncoderEnd({0, false, false, "", true});
    EXPECT_FALSE(nothing.keepOutput);
    EXPECT_EQ(nothing.exitCode, 1);
    EXPECT_NE(nothing.message, "");

    // A nonzero code passes through unchanged, for example 128 + 9 = 137, and 255 even when the
    // stop flags are set.
    const EncoderVerdict failed = judgeEncoderEnd({128 + 9, false, false, ""});
    EXPECT_FALSE(failed.keepOutput);
    EXPECT_EQ(failed.exitCode, 137);
    EXPECT_EQ(judgeEncoderEnd({255, true, true, ""}).exitCode, 255);
}

TEST(SourceProbe, TheSoundIsThatOfTheStreamFfmpegPicks) {
    // The input follows -i, so a name beginning with '-' is read as a file. -f is added only when
    // an input format is given, such as lavfi.
    EXPECT_THAT(sourceProbeArguments("-in.avi", ""),
                ElementsAre("-v", "error", "-show_entries",
                            "stream=codec_type,sample_rate,channels,width,height,sample_aspect_"
                            "ratio:stream_disposition=default:stream_side_data=rotation:format="
                            "duration",
                            "-of", "compact=p=0", "-i", "-in.avi"));
    EXPECT_EQ(valueOf(sourceProbeArguments("testsrc", "lavfi"), "-f"), "lavfi");

    // The chosen sound stream is the one marked default. With none marked it is the one with the
    // most channels, and the first among equals. Subtitle lines are ignored.
    const SourceFacts two =
        parseSourceProbe("codec_type=video|disposition:default=1\n"
                         "codec_type=audio|sample_rate=8000|channels=1|disposition:default=0\n"
                         "codec_type=audio|sample_rate=96000|channels=6|disposition:default=0\n"
                         "codec_type=subtitle|disposition:default=0\n");
    EXPECT_TRUE(two.known && two.hasVideo && two.hasAudio);
    EXPECT_EQ(two.sampleRate, 96000); // the most channels
    EXPECT_EQ(two.channels, 6);
    const SourceFacts marked =
        parseSourceProbe("codec_type=audio|sample_rate=96000|channels=6|disposition:default=0\n"
                         "codec_type=audio|sample_rate=8000|channels=1|disposition:default=1");
    EXPECT_EQ(marked.sampleRate, 8000); // the default one
    EXPECT_FALSE(marked.hasVideo);
    const SourceFacts equal =
        parseSourceProbe("codec_type=audio|sample_rate=22050|channels=2|disposition:default=0\n"
                         "codec_type=audio|sample_rate=48000|channels=2|disposition:default=0\n");
    EXPECT_EQ(equal.sampleRate, 22050); // the first of equals

    const SourceFacts silent = parseSourceProbe("codec_type=video|disposition:default=0\n");
    EXPECT_TRUE(silent.known && silent.hasVideo && !silent.hasAudio);
    // Empty or unreadable probe output leaves known false, so callers fall back to what the
    // command line says.
    EXPECT_FALSE(parseSourceProbe("").known);
    EXPECT_FALSE(parseSourceProbe("garbage\n|=|\n").known);
}

TEST(SourceProbe, PictureShapeTurnAndLengthOfTheFirstVideoStream) {
    // ffprobe 5: the turn on the stream's line.
    const SourceFacts phone = parseSourceProbe(
        "codec_type=video|width=1920|height=1080|sample_aspect_ratio=1:1|disposition:default=1|"
        "rotation=-90\ncodec_type=audio|sample_rate=48000|channels=2|disposition:default=1\n"
        "duration=12.500000\n");
    EXPECT_EQ(phone.width, 1920);
    EXPECT_EQ(phone.rotation, 270);
    EXPECT_DOUBLE_EQ(phone.duration, 12.5);
    EXPECT_EQ(displayedSize(phone).width, 1080);
    EXPECT_EQ(displayedSize(phone).height, 1920);
    // Newer versions: a side data line after its stream's; a second video stream changes
    // nothing.
    const SourceFacts later = parseSourceProbe(
        "codec_type=video|width=720|height=576|sample_aspect_ratio=64:45|disposition:default=0\n"
        "side_data_type=Display Matrix|rotation=90\n"
        "codec_type=video|width=320|height=240|sample_aspect_ratio=N/A|disposition:default=0\n"
        "side_data_type=Display Matrix|rotation=180\nduration=N/A\n");
    EXPECT_EQ(later.rotation, 90);
    EXPECT_EQ(later.pixelAspectNum, 64);
    EXPECT_EQ(later.duration, 0);
    // 720 * 64 / 45 = 1024, turned.
    EXPECT_EQ(displayedSize(later).width, 576);
    EXPECT_EQ(displayedSize(later).height, 1024);
    // A 0:1 sample aspect counts as square. A 45-degree turn is not a quarter turn and becomes 0.
    const SourceFacts unknownShape = parseSourceProbe(
        "codec_type=video|width=640|height=480|sample_aspect_ratio=0:1|rotation=45\n");
    EXPECT_EQ(displayedSize(unknownShape).width, 640);
    EXPECT_EQ(unknownShape.rotation, 0);
    EXPECT_EQ(displayedSize(parseSourceProbe("codec_type=audio|channels=2\n")).width, 0);
}

TEST(PictureFit, ThePictureKeepsItsShapeInsideTheRowsFrame) {
    // Square pixels: the frame's shape is its size's.
    EXPECT_EQ(pictureFitFilter("320x240", ""),
              "scale=w='max(2,min(320,2*round(240*dar/1/2)))':h='max(2,min(240,2*round(320*1/"
              "dar/2)))',setsar=1,pad=320:240:(ow-iw)/2:(oh-ih)/2:black");
    // A 720x480 frame shown at 16:9 has pixels 32:27 wide.
    const std::string dvd = pictureFitFilter("720x480", "16:9");
    EXPECT_NE(dvd.find("round(480*dar/1.18518519/2)"), std::string::npos) << dvd;
    EXPECT_NE(dvd.find("setsar=1.18518519,pad=720:480:"), std::string::npos) << dvd;
    EXPECT_EQ(pictureFitFilter("720x480", "16:9"), pictureFitFilter("720x480", "16/9"));
    EXPECT_NE(pictureFitFilter("720x480", "1.5").find("setsar=1,"), std::string::npos);
    // A named size, a worded aspect or a half-given size gives no filter.
    EXPECT_EQ(pictureFitFilter("hd720", ""), "");
    EXPECT_EQ(pictureFitFilter("320x240", "wide"), "");
    EXPECT_EQ(pictureFitFilter("320x", ""), "");
}

TEST(PictureFit, OriginalIsTheSourcesShownSizeInEvenNumbers) {
    // The aggregate fields are known, hasVideo, hasAudio, sampleRate and channels, as sourceWith
    // builds them.
    SourceFacts source{true, true, true, 48000, 2};
    source.width = 1280;
    source.height = 720;
    EXPECT_EQ(originalFrameSize(source), "1280x720");
    source.rotation = 90;
    EXPECT_EQ(originalFrameSize(source), "720x1280");
    source = {true, true, false, 0, 0};
    source.width = 720;
    source.height = 576;
    source.pixelAspectNum = 16;
    // 720 × 16/11 ≈ 1047.27 rounds up to the even 1048. Odd sides round up too: 321x577 becomes
    // 322x578.
    source.pixelAspectDen = 11; // 1047.27 shown wide
    EXPECT_EQ(originalFrameSize(source), "1048x576");
    source.width = 321;
    source.height = 577;
    source.pixelAspectNum = 1;
    source.pixelAspectDen = 1;
    EXPECT_EQ(originalFrameSize(source), "322x578");
    EXPECT_EQ(originalFrameSize({true, false, true, 44100, 2}), "");
}

TEST(EncoderArguments, OriginalSizeTakesTheSourcesAndTheFrameItsShape) {
    const Arguments given = {"-i",       "/in/a.mkv", "-vcodec", "libx264",   "-s",
                             "Original", "-aspect",   "4:3",     "/out/a.mp4"};
    // "Original" can only be sized from the probed picture, so without a probe the call asks for
    // the source.
    const EncoderCall unknown = translateEncoderArguments(given);
    EXPECT_TRUE(unknown.needsSource);

    SourceFacts source{true, true, true, 48000, 2};
    source.width = 1280;
    source.height = 720;
    const EncoderCall known = translateEncoderArguments(given, -1, source);
    EXPECT_FALSE(known.needsSource);
    EXPECT_EQ(valueOf(known.arguments, "-s"), "1280x720");
    // The row's 4:3 aspect is dropped: the frame takes the source's own shape, and the fit filter
    // uses an empty aspect.
    EXPECT_EQ(positionOf(known.arguments, "-aspect"), -1);
    EXPECT_EQ(valueOf(known.arguments, "-vf"), pictureFitFilter("1280x720", ""));
    // An odd shown size meets the encoder's block size.
    source.width = 1366;
    source.height = 767;
    // libx264's even rule turns the 767 of 1366x767 into 768.
    EXPECT_EQ(valueOf(translateEncoderArguments(given, -1, source).arguments, "-s"), "1366x768");
    // A sound file has no picture to size.
    const EncoderCall sound = translateEncoderArguments(given, -1, {true, false, true, 44100, 2});
    // Without video, both -s and its "Original" value are removed, since there is nothing to size.
    EXPECT_EQ(positionOf(sound.arguments, "-s"), -1);
    EXPECT_EQ(positionOf(sound.arguments, "Original"), -1);
}

TEST(EncoderArguments, OnlyOutputsWithAPictureSizeAndNoFilterOfTheirOwnAreFitted) {
    const auto filterOf = [](const Arguments& arguments) {
        return valueOf(translateEncoderArguments(arguments).arguments, "-vf");
    };
    // A fit filter is added only when the output has a -s size, keeps its video and has no filter
    // of its own. A -vf is kept as given, and -filter_complex gets no -vf at all.
    EXPECT_EQ(filterOf({"-i", "a", "-s", "352x240", "-aspect", "16:9", "o.mpg"}),
              pictureFitFilter("352x240", "16:9"));
    EXPECT_EQ(filterOf({"-i", "a", "-vcodec", "mpeg4", "o.avi"}), "(none)");
    EXPECT_EQ(filterOf({"-i", "a", "-s", "352x240", "-vn", "o.mp3"}), "(none)");
    EXPECT_EQ(filterOf({"-i", "a", "-s", "352x240", "-vf", "hflip", "o.avi"}), "hflip");
    EXPECT_EQ(filterOf({"-i", "a", "-s", "352x240", "-filter_complex", "[0:v]hflip", "o.avi"}),
              "(none)");
}

TEST(OutputLength, AClearlyShortOutputFailsItsJob) {
    // Plain seconds, m:ss.f and h:mm:ss are read. An empty text, a negative value and a unit
    // suffix give no value.
    EXPECT_EQ(commandLineSeconds("12"), 12);
    EXPECT_EQ(commandLineSeconds("1:02.5"), 62.5);
    EXPECT_EQ(commandLineSeconds("1:00:00"), 3600);
    EXPECT_FALSE(commandLineSeconds(""));
    EXPECT_FALSE(commandLineSeconds("-5"));
    EXPECT_FALSE(commandLineSeconds("12s"));

    // -t asks one second past the list's whole-second end; the source ends first.
    EXPECT_DOUBLE_EQ(expectedOutputSeconds(11, 0, 10.04), 10.04);
    EXPECT_DOUBLE_EQ(expectedOutputSeconds(3, 2, 10), 3);
    EXPECT_DOUBLE_EQ(expectedOutputSeconds(std::nullopt, 2, 12), 10);
    EXPECT_DOUBLE_EQ(expectedOutputSeconds(4, 0, 0), 4);
    EXPECT_DOUBLE_EQ(expectedOutputSeconds(std::nullopt, 0, 0), 0);

    // A reason is given only when the output falls short by more than a second and by more than 5
    // %.
    EXPECT_EQ(shortOutputReason(3, 10), "The output is shorter than the clip: 3 s of 10 s");
    EXPECT_EQ(shortOutputReason(1, 12.4), "The output is shorter than the clip: 1 s of 12.4 s");
    EXPECT_EQ(shortOutputReason(0, 1.5), "The output is shorter than the clip: 0 s of 1.5 s");
    // Within a second, or within 5 % of a long clip: the encoder's rounding, not a cut.
    EXPECT_EQ(shortOutputReason(9.1, 10), "");
    EXPECT_EQ(shortOutputReason(96, 100), "");
    EXPECT_EQ(shortOutputReason(0.5, 1), "");
    EXPECT_EQ(shortOutputReason(10, 0), "");
}

// The Windows Media rows of the catalogue name no sample rate and no channel count.
const std::string WmvLine =
    R"("/App/fp.dll" -i "/in/a.mkv"  -vcodec wmv2 -b 768000 -r 25 -ss 0 -t 95 -s 320x240 -acodec wmav2 "/out/a.wmv" -threads  2 -vstats_file "/App/curconvert.log")";
const std::string PspLine =
    R"("/App/fp.dll" -i "/in/a.mkv" -f psp -vcodec   libx264  -ab 64000  -ac 2 -ar 24000 -b 512000 -r 29.97 -ss 0 -t 95 -s 368x208 -aspect 4:3 -acodec libfaac "/out/a.mp4" -threads  2 -vstats_file "/App/curconvert.log")";

// known is always true here, so the translator trusts these facts instead of asking for a probe.
SourceFacts sourceWith(bool video, bool audio, int sampleRate = 0, int channels = 0) {
    return {true, video, audio, sampleRate, channels};
}

TEST(EncoderArguments, WindowsMediaSoundGetsTheNearestRateAndChannelsTheSourceAllows) {
    const Arguments given = encoderArguments(WmvLine);
    // The wmav2 row names no rate or channel count, so without the source nothing can be fitted
    // and the call asks for it.
    const EncoderCall unprobed = translateEncoderArguments(given);
    EXPECT_TRUE(unprobed.needsSource);
    EXPECT_EQ(valueOf(unprobed.arguments, "-ar"), "(none)");

    const EncoderCall big = translateEncoderArguments(given, -1, sourceWith(true, true, 96000, 6));
    EXPECT_FALSE(big.needsSource);
    // From a 96000 Hz, six-channel source, wmav2 gets 48000 and 2, inserted before the output
    // where FFmpeg reads them.
    EXPECT_EQ(valueOf(big.arguments, "-ar"), "48000");
    EXPECT_EQ(valueOf(big.arguments, "-ac"), "2");
    EXPECT_LT(positionOf(big.arguments, "-ar"), positionOf(big.arguments, "/out/a.wmv"));

    // What the encoder takes stays as the source has it.
    for (const SourceFacts& source : {sourceWith(true, true, 44100, 2),
                                      sourceWith(true, true, 8000, 1), sourceWith(true, false)}) {
        const EncoderCall call = translateEncoderArguments(given, -1, source);
        EXPECT_EQ(valueOf(call.arguments, "-ar"), "(none)");
        EXPECT_EQ(valueOf(call.arguments, "-ac"), "(none)");
    }
    EXPECT_EQ(
        valueOf(translateEncoderArguments(given, -1, sourceWith(true, true, 48000, 6)).arguments,
                "-ac"),
        "2");
    EXPECT_EQ(
        valueOf(translateEncoderArguments(given, -1, sourceWith(true, true, 88200, 2)).arguments,
                "-ar"),
        "48000");

    // Values the command line gives are fitted without asking the source.
    const EncoderCall given6 = translateEncoderArguments(
        {"-i", "a.mkv", "-ac", "6", "-ar", "96000", "-acodec", "wmav2", "-vn", "a.wma"});
    EXPECT_FALSE(given6.needsSource);
    EXPECT_EQ(valueOf(given6.arguments, "-ac"), "2");
    EXPECT_EQ(valueOf(given6.arguments, "-ar"), "48000");
    // No sound wanted: nothing to fit.
    EXPECT_FALSE(
        translateEncoderArguments({"-i", "a.mkv", "-acodec", "wmav2", "-an", "a.wmv"}).needsSource);
}

TEST(EncoderArguments, OnlyRowsWithSuchLimitsAskForTheSource) {
    // Only rows with such limits ask for the source: the PSP and WMV rows do, the iPad and MP3
    // rows do not.
    EXPECT_FALSE(translateEncoderArguments(encoderArguments(IpadLine)).needsSource);
    EXPECT_FALSE(translateEncoderArguments(encoderArguments(Mp3Line)).needsSource);
    EXPECT_TRUE(translateEncoderArguments(encoderArguments(PspLine)).needsSource);
    EXPECT_TRUE(translateEncoderArguments(encoderArguments(WmvLine)).needsSource);
    // The input format given before -i is kept, so the probe can be run with the same -f.
    EXPECT_EQ(
        translateEncoderArguments({"-f", "lavfi", "-i", "testsrc", "-acodec", "wmav2", "o.wmv"})
            .inputFormat,
        "lavfi");
}

TEST(EncoderArguments, PspOutputWithoutSoundGetsASilentTrack) {
    const Arguments given = encoderArguments(PspLine);
    const EncoderCall withSound =
        translateEncoderArguments(given, -1, sourceWith(true, true, 44100, 2));
    EXPECT_FALSE(withSound.needsSource);
    EXPECT_THAT(withSound.inputs, ElementsAre("/in/a.mkv"));
    // A source with sound needs no extra input and no -map.
    EXPECT_EQ(positionOf(withSound.arguments, "-map"), -1);

    // The silence is a second lavfi input, stereo at 48000. "-f lavfi" sits two places before it,
    // and -an is removed. Video is mapped from the source and sound from the silence. -shortest
    // ends the output with the video.
    const auto expectSilentTrack = [](const EncoderCall& call) {
        EXPECT_FALSE(call.needsSource);
        EXPECT_THAT(call.inputs,
                    ElementsAre("/in/a.mkv", "anullsrc=channel_layout=stereo:sample_rate=48000"));
        const std::ptrdiff_t silence = positionOf(call.arguments, call.inputs[1]);
        EXPECT_EQ(call.arguments[silence - 2], "lavfi");
        EXPECT_EQ(positionOf(call.arguments, "-an"), -1);
        EXPECT_EQ(call.arguments[positionOf(call.arguments, "-map") + 1], "0:v:0");
        EXPECT_EQ(valueOf(call.arguments, "-map"), "1:a:0");
        EXPECT_LT(positionOf(call.arguments, "-shortest"),
                  positionOf(call.arguments, "/out/a.mp4"));
        EXPECT_LT(silence, positionOf(call.arguments, "-shortest"));
        // The trim's start stays with the source.
        EXPECT_LT(positionOf(call.arguments, "-ss"), positionOf(call.arguments, "/in/a.mkv"));
    };
    // The row's line starts at 5 s.
    std::string trimmed = PspLine;
    // "-ss 0" is five characters and becomes "-ss 5".
    trimmed.replace(trimmed.find("-ss 0"), 5, "-ss 5");
    expectSilentTrack(
        translateEncoderArguments(encoderArguments(trimmed), -1, sourceWith(true, false)));

    // "Disable Audio": no probe is needed.
    trimmed.replace(trimmed.find("libfaac \""), 9, "libfaac -an  \"");
    expectSilentTrack(translateEncoderArguments(encoderArguments(trimmed)));
}

TEST(PlayerArguments, PreviewLinesLoseThePriorityAndGetAVideoOutputOfThisBuild) {
    const std::string playLine =
        R"("/App/mp.dll" -ss 12 -wid 41943047 -priority   abovenormal   -framedrop   -colorkey  0  -nokeepaspect   -framedrop   -autosync   100   -vo gl2  -vf   screenshot "/home/jo/it's a -film ä.avi")";
    // The first piece, the player's path, is removed as encoderArguments does for fp.dll.
    Arguments arguments = splitCommandLine(playLine);
    arguments.erase(arguments.begin());
    // -priority with its value and -nokeepaspect are dropped. "-vo gl2" becomes the driver list
    // "gl,xv,x11," with -zoom right after it. The path and the other options keep their order.
    EXPECT_THAT(translatePlayerArguments(arguments),
                ElementsAreArray<std::string>({"-ss", "12", "-wid", "41943047", "-framedrop",
                                               "-colorkey", "0", "-framedrop", "-autosync", "100",
                                               "-vo", "gl,xv,x11,", "-zoom", "-vf", "screenshot",
                                               "/home/jo/it's a -film ä.avi"}));
    // A file of that name is still the file.
    EXPECT_THAT(translatePlayerArguments({"-vo", "x11", "-nokeepaspect"}),
                ElementsAre("-vo", "x11"));
}

TEST(PlayerArguments, IdentifyOutputGetsTheProbesLengthAndTheShownSize) {
    // An ID_LENGTH of 0.00 needs a probe. The correction gives the probed length to two places:
    // 11.968 becomes 11.97.
    const std::string programStream = "ID_VIDEO_WIDTH=720\nID_VIDEO_HEIGHT=576\nID_LENGTH=0.00\n";
    EXPECT_TRUE(identifyNeedsProbe(programStream));
    EXPECT_EQ(identifyCorrections(programStream, 11.968, 0), "ID_LENGTH=11.97\n");
    // MPlayer's own length stands; a file without a picture gets no size.
    EXPECT_EQ(identifyCorrections("ID_LENGTH=3.00\r\n", 4, 90), "");
    EXPECT_FALSE(identifyNeedsProbe("ID_AUDIO_ID=0\nID_LENGTH=3.00\n"));
    EXPECT_TRUE(identifyNeedsProbe("ID_AUDIO_ID=0\n"));
    EXPECT_EQ(identifyCorrections("ID_AUDIO_ID=0\n", 7.5, 0), "ID_LENGTH=7.50\n");
    EXPECT_EQ(identifyCorrections("ID_LENGTH=0.00\n", 0, 0), "");
    // A picture stored lying on its side.
    const std::string phone = "ID_VIDEO_WIDTH=1920\nID_VIDEO_HEIGHT=1080\nID_LENGTH=2.00\n";
    // Quarter turns swap the width and height lines; a half turn keeps the size.
    EXPECT_EQ(identifyCorrections(phone, 2, 90), "ID_VIDEO_WIDTH=1080\nID_VIDEO_HEIGHT=1920\n");
    EXPECT_EQ(identifyCorrections(phone, 2, 270), "ID_VIDEO_WIDTH=1080\nID_VIDEO_HEIGHT=1920\n");
    EXPECT_EQ(identifyCorrections(phone, 2, 180), "");

    // -identify counts only as an option: as the last argument it is a file name.
    EXPECT_TRUE(isIdentifyRun({"-identify", "-vo", "null", "a.avi"}));
    EXPECT_FALSE(isIdentifyRun({"-vo", "null", "-identify"})); // a file of that name
}

TEST(PlayerArguments, APictureStoredTurnedIsShownUprightBeforeOtherFilters) {
    const Arguments play = {"-wid", "7", "-vf", "screenshot", "/v/phone.mp4"};
    // The turn goes in as -vf-pre just before the file, so it runs ahead of the line's own
    // filters. 90 uses rotate=2, 270 uses rotate=1 and 180 uses flip,mirror; 0 leaves the line
    // unchanged.
    EXPECT_THAT(uprightPicture(play, 90), ElementsAre("-wid", "7", "-vf", "screenshot", "-vf-pre",
                                                      "rotate=2", "/v/phone.mp4"));
    EXPECT_EQ(valueOf(uprightPicture(play, 270), "-vf-pre"), "rotate=1");
    EXPECT_EQ(valueOf(uprightPicture(play, 180), "-vf-pre"), "flip,mirror");
    EXPECT_EQ(uprightPicture(play, 0), play);
}

TEST(PlayerArguments, IdentifyLineDecodesSoundSoItsLengthIsReported) {
    const Arguments identify = {"-identify", "-benchmark", "-nosound",     "-vo",
                                "null",      "-vf",        "cropdetect",   "-endpos",
                                "1",         "/media/gl2", "-priority.avi"};
    // In identify runs -nosound becomes "-ao pcm:fast:file=/dev/null", which decodes the sound
    // without playing it. "/media/gl2" is a file, not a -vo value, and "-priority.avi" is a file.
    EXPECT_THAT(translatePlayerArguments(identify),
                ElementsAreArray<std::string>(
                    {"-identify", "-benchmark", "-ao", "pcm:fast:file=/dev/null", "-vo", "null",
                     "-vf", "cropdetect", "-endpos", "1", "/media/gl2", "-priority.avi"}));
    // Only identify runs change, and a file named like the option is left alone.
    const Arguments play = {"-nosound", "-vo", "null", "a.avi"};
    // A play run keeps -nosound. "./-nosound" is a path, and a trailing "-nosound" is the file, so
    // neither changes.
    EXPECT_EQ(translatePlayerArguments(play), play);
    const Arguments named = {"-identify", "./-nosound"};
    EXPECT_EQ(translatePlayerArguments(named), named);
    EXPECT_THAT(translatePlayerArguments({"-identify", "-nosound"}),
                ElementsAre("-identify", "-nosound"));
}

TEST(PlayerArguments, PriorityWithoutValueAndOtherOutputs) {
    // A trailing -priority without a value is dropped. A -vo with no value is kept. "gl2" not
    // after -vo is not a driver name.
    EXPECT_THAT(translatePlayerArguments({"-vo", "xv", "a.avi", "-priority"}),
                ElementsAre("-vo", "xv", "a.avi"));
    EXPECT_THAT(translatePlayerArguments({"-vo"}), ElementsAre("-vo"));
    EXPECT_THAT(translatePlayerArguments({"gl2", "-vo", "gl2"}),
                ElementsAre("gl2", "-vo", "gl,xv,x11,", "-zoom"));
}

TEST(Progress, ReportsArriveInPiecesAndTellAudioFromVideo) {
    // A block ends at its "progress=" line and yields one report. The stream is fed seven bytes at
    // a time, so keys and values break across pieces.
    const std::string stream = "bitrate=N/A\ntotal_size=287\nout_time_us=N/A\nprogress=continue\n"
                               "bitrate= 129.4kbits/s\r\ntotal_size=65070\nout_time_us=4023923\n"
                               "out_time=00:00:04.023923\nprogress=end\n"
                               "frame=25\nfps=0.00\nstream_0_0_q=5.5\nout_time_us=1000000\n"
                               "progress=continue\n";
    ProgressReader reader;
    std::vector<ProgressReport> reports;
    for (std::size_t i = 0; i < stream.size(); i += 7) {
        for (const ProgressReport& report : reader.feed(std::string_view(stream).substr(i, 7))) {
            reports.push_back(report);
        }
    }
    ASSERT_EQ(reports.size(), 3u);
    // A block with a frame= line counts as video. out_time_us N/A means 0 seconds, microseconds
    // become seconds, and "progress=end" marks the last report. A bit rate ending in "\r\n" is
    // still read.
    EXPECT_FALSE(reports[0].hasVideo);
    EXPECT_DOUBLE_EQ(reports[0].seconds, 0);
    EXPECT_FALSE(reports[0].last);
    EXPECT_FALSE(reports[1].hasVideo);
    EXPECT_DOUBLE_EQ(reports[1].seconds, 4.023923);
    EXPECT_EQ(reports[1].totalBytes, 65070);
    EXPECT_DOUBLE_EQ(reports[1].kbitsPerSecond, 129.4);
    EXPECT_TRUE(reports[1].last);
    EXPECT_TRUE(reports[2].hasVideo);
    EXPECT_DOUBLE_EQ(reports[2].seconds, 1);
    // An unfinished block is not reported.
    EXPECT_THAT(reader.feed("frame=3\nout_time_us=5"), IsEmpty());
}

TEST(Progress, ALastReportWithoutPicturesOrTimeSaysNothingWasWritten) {
    const auto lastReport = [](const char* stream) {
        ProgressReader reader;
        const std::vector<ProgressReport> reports = reader.feed(stream);
        return reports.empty() ? ProgressReport{} : reports.back();
    };
    // A start beyond the end of the clip: FFmpeg wrote the container's header only.
    EXPECT_TRUE(wroteNothing(lastReport("frame=0\nfps=0.00\ntotal_size=262\nout_time_us=0\n"
                                        "progress=end\n")));
    EXPECT_TRUE(wroteNothing(lastReport("bitrate=N/A\ntotal_size=261\nout_time_us=N/A\n"
                                        "progress=end\n")));
    // One picture, or a little sound, is something.
    EXPECT_FALSE(wroteNothing(lastReport("frame=1\ntotal_size=2914\nout_time_us=78\n"
                                         "progress=end\n")));
    EXPECT_FALSE(wroteNothing(lastReport("frame=1\ntotal_size=2914\nout_time_us=0\n"
                                         "progress=end\n")));
    EXPECT_FALSE(wroteNothing(lastReport("total_size=4000\nout_time_us=230000\nprogress=end\n")));
    // Only the last report counts.
    EXPECT_FALSE(wroteNothing(lastReport("frame=0\nout_time_us=0\nprogress=continue\n")));
}

TEST(Progress, StatisticsLineHasTheLayoutOfFfmpegsOwn) {
    ProgressReport report;
    report.seconds = 4.023923;
    report.totalBytes = 65070;
    report.kbitsPerSecond = 129.4;
    const std::string line = statisticsLine(report);
    // s_size is 65070 / 1024 ≈ 63.5 kB, shown as 64kB. The time has three decimals, and the line
    // has the same '=' layout as FFmpeg's own statistics.
    EXPECT_EQ(line, "frame=     0 q= 0.0 f_size=      0 s_size=       64kB time= 4.024 br=   "
                    "129.4kbits/s avg_br=   129.4kbits/s type= A\n");
    EXPECT_EQ(encodedTimeField(line), "4.024");

    report.seconds = 7384.5;
    // A time wider than its field still reads back in full.
    EXPECT_EQ(encodedTimeField(statisticsLine(report)), "7384.500");
    report.seconds = -0.02; // audio that starts before zero still counts from zero
    EXPECT_EQ(encodedTimeField(statisticsLine(report)), "0.000");
}

class FileIdentityTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The canonical root has no links or dot parts of its own, so paths built from it match
        // the spellings sameFile and the overwrite message compare.
        m_root = QDir(m_dir.path()).canonicalPath().toStdString();
        ASSERT_TRUE(QDir(QString::fromStdString(m_root)).mkpath("sub dir/ä"));
        writeFile(m_root + "/sub dir/ä/in put.avi");
        writeFile(m_root + "/other.avi");
    }

    static void writeFile(const std::string& path) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
    }

    QTemporaryDir m_dir;
    std::string m_root;
};

TEST_F(FileIdentityTest, OneFileUnderManySpellings) {
    const std::string input = m_root + "/sub dir/ä/in put.avi";
    // A file link, a folder link and a hard link all name the input, giving the spellings tested
    // below.
    ASSERT_EQ(symlink(input.c_str(), (m_root + "/link.avi").c_str()), 0);
    ASSERT_EQ(symlink((m_root + "/sub dir").c_str(), (m_root + "/folder link").c_str()), 0);
    ASSERT_EQ(link(input.c_str(), (m_root + "/hard.avi").c_str()), 0);

    EXPECT_TRUE(sameFile(input, m_root + "/link.avi"));
    EXPECT_TRUE(sameFile(input, m_root + "/hard.avi"));
    // Doubled slashes, "." and "sub dir/.." must resolve to the same file, and so must a path
    // through the folder link.
    EXPECT_TRUE(sameFile(input, m_root + "//sub dir//ä/./in put.avi"));
    EXPECT_TRUE(sameFile(input, m_root + "/sub dir/../sub dir/ä/in put.avi"));
    EXPECT_TRUE(sameFile(input, m_root + "/folder link/ä/in put.avi"));
    EXPECT_FALSE(sameFile(input, m_root + "/other.avi"));
    // A file that does not exist is not the input, even in the same folder, and an empty name is
    // no file at all.
    EXPECT_FALSE(sameFile(input, m_root + "/sub dir/ä/in put.mp4"));
    EXPECT_FALSE(sameFile(input, ""));
}

TEST_F(FileIdentityTest, RelativeSpellingsAndFilesNotYetWritten) {
    const std::string input = m_root + "/sub dir/ä/in put.avi";
    const std::string previous = QDir::currentPath().toStdString();
    // Relative spellings are resolved against the working directory, which the test restores
    // afterwards.
    ASSERT_EQ(chdir((m_root + "/sub dir").c_str()), 0);
    EXPECT_TRUE(sameFile(input, "./ä/in put.avi"));
    EXPECT_TRUE(sameFile("ä//in put.avi", input));
    // Neither exists: the spellings alone decide, with the links of the folders resolved.
    ASSERT_EQ(symlink((m_root + "/sub dir").c_str(), (m_root + "/alias").c_str()), 0);
    // Neither x.mp4 exists, so the spellings decide. "new/.." cancels although "new" does not
    // exist, and "alias" resolves to "sub dir".
    EXPECT_TRUE(sameFile("./new/../ä/x.mp4", m_root + "/alias/ä/x.mp4"));
    EXPECT_FALSE(sameFile("./ä/x.mp4", m_root + "/alias/ä/y.mp4"));
    ASSERT_EQ(chdir(previous.c_str()), 0);
}

TEST_F(FileIdentityTest, EncoderNeverWritesOntoItsInput) {
    const std::string input = m_root + "/sub dir/ä/in put.avi";
    ASSERT_EQ(symlink(input.c_str(), (m_root + "/link.avi").c_str()), 0);

    EncoderCall call;
    call.inputs = {input};
    call.outputs = {m_root + "/out.mp4"};
    call.statisticsFile = m_root + "/curconvert.log";
    EXPECT_EQ(inputOverwriteMessage(call), "");

    call.outputs = {m_root + "/link.avi"};
    // The message names the output as spelled, a link, and the input it resolves to.
    EXPECT_EQ(inputOverwriteMessage(call), "fp.dll: will not write \"" + m_root +
                                               "/link.avi\": it is the input file \"" + input +
                                               "\"");
    call.outputs = {m_root + "/out.mp4"};
    // The statistics file may not be the input either, however it is spelled.
    call.statisticsFile = m_root + "//sub dir/ä/in put.avi";
    EXPECT_NE(inputOverwriteMessage(call), "");
}

TEST_F(FileIdentityTest, ToolsAreFoundOnTheSearchPath) {
    const std::string bin = m_root + "/bin";
    const std::string other = m_root + "/other bin";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(bin)));
    // "other bin" has a folder named ffmpeg, and bin has a non-executable mplayer. Neither counts
    // as the tool.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other + "/ffmpeg")));
    writeFile(bin + "/mplayer"); // not executable
    writeFile(bin + "/ffmpeg");
    ASSERT_EQ(chmod((bin + "/ffmpeg").c_str(), 0755), 0);

    const std::string searchPath = other + ":" + bin;
    // The first path entry holding an executable file of that name wins, so "other bin" is passed
    // over.
    EXPECT_EQ(findExecutable("ffmpeg", searchPath), bin + "/ffmpeg");
    EXPECT_EQ(findExecutable("mplayer", searchPath), "");
    EXPECT_EQ(findExecutable("ffmpeg", other), "");
    EXPECT_EQ(findExecutable("ffmpeg", ""), "");

    const std::string previous = QDir::currentPath().toStdString();
    ASSERT_EQ(chdir(bin.c_str()), 0);
    // An empty entry in the search path means the working directory, and the tool is reported as
    // "./ffmpeg".
    EXPECT_EQ(findExecutable("ffmpeg", "/nonexistent::"), "./ffmpeg");
    ASSERT_EQ(chdir(previous.c_str()), 0);
}

TEST(ToolLookup, MissingToolLineNamesThePackage) {
    // The message names the launcher, the missing tool and the Debian package to install.
    EXPECT_EQ(missingToolMessage("fp.dll", "ffmpeg", "ffmpeg"),
              "fp.dll: ffmpeg not found; install the Debian package ffmpeg");
    EXPECT_EQ(missingToolMessage("mp.dll", "mplayer", "mplayer"),
              "mp.dll: mplayer not found; install the Debian package mplayer");
}

} // namespace
} // namespace vidora
