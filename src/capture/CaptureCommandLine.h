#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vidora {

// Where a capture device's pictures come from.
enum class CaptureSourceKind {
    V4l2,        // a Video4Linux2 capture device (a camera, a capture card)
    FireWireDv,  // a DV camera on FireWire, through FFmpeg's iec61883 input
    TestPattern, // FFmpeg's generated test picture, played in real time
};

struct CaptureSource {
    CaptureSourceKind kind = CaptureSourceKind::TestPattern;
    QString name;     // the device list's text
    QString location; // the V4L2 node, or the FireWire GUID ("auto": the first DV camera)
};

// Where the sound recorded with the picture comes from.
enum class SoundSourceKind {
    None,     // no sound (a DV camera still gives its own)
    Pulse,    // a PulseAudio or PipeWire source, through FFmpeg's pulse input
    Alsa,     // an ALSA capture device, through FFmpeg's alsa input
    TestTone, // a generated tone that beeps once a second, played in real time
};

struct SoundSource {
    SoundSourceKind kind = SoundSourceKind::None;
    QString name;     // the sound list's text
    QString location; // the source's name for FFmpeg ("default": the system's default input)
};

// How the sound is stored in the AVI.
enum class SoundFormat { Pcm, Mp3 };

// What one FFmpeg run of a capture device writes.
struct CaptureOutputs {
    // The Matroska file to record into; empty: none (the live picture only). Matroska stays
    // readable when the recording is cut off; the AVI is made from it afterwards.
    QString recordingFile;
    // The pipe descriptor of the live picture, a small raw picture stream in NUT; -1: none.
    int livePictureDescriptor = -1;
    bool mirrorLivePicture = false;
    SoundSource sound;
    SoundFormat soundFormat = SoundFormat::Pcm;
    // The pipe descriptor the sound's level report is written to; -1: none.
    int soundReportDescriptor = -1;
    // The inputs end after this many seconds, so FFmpeg ends by itself; 0: never.
    qint64 stopAfterSeconds = 0;
};

// The size of the live picture stream; the player scales it to its host.
constexpr int kLivePictureWidth = 320;
// The sound is recorded at this rate and reported in blocks of this many samples (20 a second).
constexpr int kSoundSampleRate = 48000;
constexpr int kSoundReportSamples = 2400;

// FFmpeg's arguments for one run of the device: it owns the device (and the sound source),
// reports its progress on its standard output ("-progress pipe:1") and stops cleanly on "q" on
// its standard input. With a recording and a live picture both go through the tee muxer, and the
// live picture's output may fail (its player ended) without ending the recording. A V4L2 source
// and the test pattern are recorded as MJPEG (DV video accepts only DV sizes and rates); DV from
// FireWire is copied as it comes, with its own sound unless another sound source is chosen.
// Sound is resampled to follow its timestamps (the AVI keeps no timestamps for sound, only its
// samples), stored as PCM or MP3, and reported as level lines (see CaptureSoundReport).
QStringList BuildCaptureArguments(const CaptureSource& source, const CaptureOutputs& outputs);

// FFmpeg's arguments that make the AVI from a Matroska recording by copying its streams. The
// frame rate ("25/1") gives the AVI its picture clock; a picture that came late keeps its place
// (the AVI gets empty frames for the gap). Empty rate: FFmpeg's own guess.
QStringList BuildRemuxArguments(const QString& matroska, const QString& avi,
                                const QString& frameRate);

// ffprobe's arguments that print the first picture stream's average frame rate ("25/1").
QStringList BuildFrameRateProbeArguments(const QString& file);
// The rate ffprobe printed, when it is a positive fraction; empty otherwise.
QString ParseFrameRate(const QByteArray& output);

// A text as one item of the tee muxer's output list: every ASCII character that is not a
// letter or a digit gets a backslash, so FFmpeg reads the text back unchanged whatever it holds.
QString EscapeTeeItem(const QString& text);

} // namespace vidora
