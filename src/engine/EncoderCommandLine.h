#pragma once

#include "profiles/Catalogue.h"
#include "profiles/OptionValues.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vidora {

// The option values of one job, converted for the encoder command line.
struct JobOptions {
    QString videoCodec;   // MapVideoCodec of "Video Codec"
    QString aspectRatio;  // "Aspect Ratio" as is
    QString videoSize;    // "Video Size" as is
    QString videoBitrate; // "Video Bitrate" in kbit/s; the command appends "000"
    QString frameRate;    // "Video Framerate", "Auto" read as "25"
    QString audioCodec;   // MapAudioCodec of "Audio Codec"
    QString disableAudio; // "" for "No", " -an " for anything else
    qint16 audioBitrate = 0;
    QString sampleRate;
    qint16 audioChannels = 0;

    // Converts the sheet's values. Empty when "Audio Bitrate" or "Audio Channel" is not a
    // 16-bit number: the job cannot be converted.
    static std::optional<JobOptions> fromValues(const OptionValues& values);
};

QString MapVideoCodec(const QString& value);
QString MapAudioCodec(const QString& value);

// Everything one encoder run needs besides the options.
struct EncoderJob {
    ProfileIndex profileIndex{0};
    QString inputPath;
    qint32 startSeconds = 0;
    qint32 durationSeconds = 0;
    bool wholeFile = false; // no length is given: the encoder goes on to the source's end
    QString outputPath;
    QString programFolder; // without trailing "/", except for the root
    QString statsFolder;   // where curconvert.log goes, written the same way; empty: programFolder
    int statsSlot = 0;     // which of the statistics files (StatsFileName)
    double threads = 0;    // as stored; fp.dll makes a whole count of it
    // Whether the encoder may replace a file already at outputPath; otherwise it never does
    // and takes the next "_New" name.
    bool replaceExisting = false;
};

// One encoder start: the command-line text as the encoder's users know it, and the program
// and arguments it actually receives: the launcher's own options (LauncherOptions.h: the
// existing-file policy and the profile row's item number) first, which the text does not show,
// then the text's pieces. The list is built from the same pieces as the text, so a path with
// blanks, quotes or any other letter arrives as one argument, unchanged.
struct EncoderCommand {
    QString text;
    QString program;
    QStringList arguments;
};

// The command line of the row's shape; empty for a profile index the table does not hold.
std::optional<EncoderCommand> BuildEncoderCommandLine(const EncoderJob& job,
                                                      const JobOptions& options,
                                                      ProfileTable rows = Catalogue::rows());

// A Video Bitrate of "10 MB": the bytes the file is to fit (a megabyte of 10^6); 0 for a rate
// or a quality.
qint64 targetBytesOf(const QString& videoBitrate);

// Whether the profile makes sound only (its command line drops the picture).
bool makesSoundOnly(ProfileIndex profileIndex);

// Whether the sheet's Aspect Ratio shapes the profile's picture at this Video Size: only rows
// whose command line asks for it do, and "Original" keeps the source's shape whatever it says.
bool aspectRatioApplies(ProfileIndex profileIndex, const QString& videoSize);

// The file the encoder writes its statistics to, in the given folder: "curconvert.log" for the
// first of the jobs that run at once (slot 0), "curconvert2.log" for the second and so on.
QString StatsFileName(const QString& programFolder, int slot = 0);

// Whether the profile's encoder, with this sheet's video codec, works on several cores (x264,
// x265, VP9, AV1); sound and the older video codecs use one.
bool usesSeveralCores(ProfileIndex profileIndex, const QString& videoCodec);

} // namespace vidora
