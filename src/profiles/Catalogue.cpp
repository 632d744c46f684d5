/*
 * Defines the fixed conversion catalogue, an ordered table of group header rows and profile rows.
 * Each row pairs a caption with a command shape, which is a Shape kind plus FFmpeg option text,
 * and with an option set of seven slots. The builders below fill those slots for the
 * quality-based, copying, sound-only and size-fitting rows, while the older device and
 * common-format rows spell their sets out. table() builds the table once on its first call.
 * Catalogue's members read it to find a row by ProfileIndex, to convert between 1-based item
 * numbers and 0-based positions, and to derive a row's output extension from its extension field
 * or its caption.
 */
#include "profiles/Catalogue.h"

namespace vidora {

namespace {

// Pairs a Shape kind with option text. Only string literals are passed in, and those live for the
// whole program.
constexpr CommandShape videoAudio(const char* text) {
    return {Shape::VideoAudio, text};
}
// Used at positions 59, 60, 89 and 90; apart from its Shape it is the same as videoAudio.
constexpr CommandShape videoAudioNoAspect(const char* text) {
    return {Shape::VideoAudioNoAspect, text};
}
// Used only at positions 86 to 88, whose text carries the -target preset for NTSC or PAL.
constexpr CommandShape dvd(const char* text) {
    return {Shape::Dvd, text};
}
// Used by the sound-only rows at positions 94 to 98 and 100; their text starts with -vn.
constexpr CommandShape audioOnly(const char* text) {
    return {Shape::AudioOnly, text};
}
// The shapes below carry empty text, so for them the catalogue records only the Shape kind;
// kContainerVideo serves positions 81 to 83.
constexpr CommandShape kContainerVideo{Shape::ContainerVideo, ""};
// The WMV and WMA device rows use this; only position 92 uses the Aspect kind below.
constexpr CommandShape kWindowsMedia{Shape::WindowsMedia, ""};
constexpr CommandShape kWindowsMediaAspect{Shape::WindowsMediaAspect, ""};
// Positions 69 and 70 use kThreeGp; position 71 uses kThreeG2.
constexpr CommandShape kThreeGp{Shape::ThreeGp, ""};
constexpr CommandShape kThreeG2{Shape::ThreeG2, ""};
// Used only by the WMA audio row at position 99.
constexpr CommandShape kWma{Shape::Wma, ""};

// Choice lists used by more than one row.
const Choices kXvidMpeg4X264{"xvid", "mpeg4", "x264"};
// Offered at positions 15 and 16, both of which propose xvid.
const Choices kXvidMpeg4{"xvid", "mpeg4"};
// Offered at positions 18 to 23, which all propose x264 although it is second in the list.
const Choices kXvidX264Mpeg4{"xvid", "x264", "mpeg4"};
// Offered at positions 37, 39, 47 to 58, 72, 73, 76 and 77; every one of them proposes mpeg4.
const Choices kMpeg4Xvid{"mpeg4", "xvid"};
// A one-entry list for positions 24, 25, 59, 60, 62, 65, 74 and 75.
const Choices kMpeg4{"mpeg4"};
// The x264-only rows are positions 17, 26, 27 to 30 and 33.
const Choices kX264{"x264"};
// Used by both DVD rows, their header and the MPEG-II row at position 90.
const Choices kMpeg2Video{"mpeg2video"};
// Most rows that offer this list propose WMV V9; positions 63 and 64 propose WMV V8 from it.
const Choices kWmvV9V8{"WMV V9", "WMV V8"};
// Rows with only WMV V9 on offer are positions 34, 40 to 46, 84 and 85.
const Choices kWmvV9{"WMV V9"};
// FFmpeg has no WMV 9 encoder: the rows that name it make WMV 8, which their players also read.
constexpr char kWmv8Note[] = "Encoded as WMV 8, which these players also read.";
// Positions 69 to 71 propose h263 from this list.
const Choices kH263Mpeg4{"h263", "mpeg4"};
// Paired with kPcm sound at positions 67 and 68.
const Choices kMjpeg{"mjpeg"};
// Used at positions 81 and 82; position 83 offers its own one-entry SWF list.
const Choices kFlv{"FLV"};

// A one-entry list passed by every row whose proposed sound codec is aac.
const Choices kAac{"aac"};
// Used at positions 47 to 58, 65, 81 to 83, 94 and 95.
const Choices kMp3{"mp3"};
// Every WMA9 row uses this, including the WMA audio row at position 99.
const Choices kWma9{"WMA9"};
// The DVD rows at positions 86 to 88 offer only ac3.
const Choices kAc3{"ac3"};
// Only positions 67 and 68 use this.
const Choices kPcm{"pcm"};
// Positions 69 to 71 propose amr_nb from it, together with fixed audio bit rate and sample rate
// values.
const Choices kAmrNbFaac{"amr_nb", "faac"};

// Positions 0, 1, 2 and 4 share this list but propose different entries: 1024x768, 640x480 and
// 1280x720. Position 3 has its own list with 720x576 in front.
const Choices kIPadSizes{"480x320", "640x480", "1024x768", "1280x720"};
// Positions 5 to 7 and 10 propose 320x240 from it; positions 8 and 9 offer only 640x480 instead.
const Choices kIPodSizes{"320x240", "480x270", "480x320", "640x480"};
// Used at positions 11 to 14; positions 13 and 14 both propose 640x480.
const Choices kIPhoneSizes{"480x320", "480x270", "720x405", "640x480"};
// Used at positions 15 and 16. Position 17 has its own longer list, which proposes 768x576.
const Choices kAppleTvSizes{"320x240", "480x320", "480x270", "720x432", "640x480"};
// Used at positions 18 and 19, which propose 480x320.
const Choices kAndroidSizes{"480x320", "480x270", "720x405", "640x480"};
// The kAndroidSizes list plus 800x480, which positions 20 and 22 propose.
const Choices kAndroidWideSizes{"480x320", "480x270", "720x405", "640x480", "800x480"};
// Used at positions 24, 25 and 62. Position 26 has its own list, which adds 480x272.
const Choices kPspSizes{"368x208", "320x240", "160x112"};
// Used at positions 27 and 28; positions 29 and 30 have their own lists.
const Choices kPs3Sizes{"480x272", "640x480", "720x480", "720x576"};
// Used at positions 31 to 33, 47, 48, 50, 54 and 55. Position 54 proposes 220x176, and the others
// propose 320x240.
const Choices kPocketSizes{"320x240", "220x176", "176x144", "160x112"};
// A one-entry list for positions 34 to 37, 84 and 85.
const Choices kSize320x240{"320x240"};
// Positions 38 and 39 propose 480x272 from it.
const Choices kZuneHdSizes{"320x240", "480x272", "720x480", "720x576", "1280x720"};
// Only positions 40 and 41 use it.
const Choices kSize160x128{"160x128"};
// Positions 44 to 46 propose 800x480, its last entry.
const Choices kArchosWideSizes{"320x240", "160x128", "480x272", "640x480", "720x576", "800x480"};
// Only positions 52 and 53 use it.
const Choices kSize128x128{"128x128"};
// Used at positions 59 to 61, which propose 320x240; position 62 uses kPspSizes instead.
const Choices kSansaSizes{"640x480", "512x384", "480x576", "480x480",
                          "480x320", "320x240", "224x176", "160x112"};
// Positions 63, 64 and 66 propose 1280x720 from it; position 65 has its own list.
const Choices kXboxSizes{"320x240",  "640x480",   "720x480",  "720x576",  "1024x768",
                         "1280x720", "1280x1024", "1366x768", "1920x1080"};
// Positions 67 and 68 propose 720x480, its third entry.
const Choices kWiiSizes{"848x480", "720x576", "720x480", "640x480", "512x384", "480x576", "480x480",
                        "480x320", "480x272", "368x208", "320x240", "352x288", "352x240"};
// Positions 69 to 71 propose 176x144 from it.
const Choices kPhone3gpSizes{"128x96", "176x144", "352x288", "704x576", "1408x1152"};
// Positions 74 and 75 propose 320x240, its fourth entry.
const Choices kBlackBerrySizes{"480x360", "480x320", "160x112", "320x240"};
// Positions 76 and 77 propose 320x176. Position 73 has its own, longer list.
const Choices kNokiaSizes{"128x96",  "176x144", "220x176", "320x176",
                          "320x240", "352x288", "640x480"};
// Used at positions 78 and 79; position 80 has its own twelve-entry list.
const Choices kPalmSizes{"320x240", "720x576", "640x480"};
// Used at positions 81 to 83. The last entry, "Original", keeps the source's size.
const Choices kFlashSizes{"128x96",  "176x144", "220x176", "320x240",
                          "704x576", "640x480", "Original"};
// Used at positions 86 and 87; the PAL row at position 88 has its own list.
const Choices kNtscDvdSizes{"720x480", "704x480", "352x480", "352x240"};

// Passed to append, not replace, together with the proposed 2000 at positions 27 to 30.
const Choices kPs3BitrateAdditions{"2000", "2500", "3000"};
// Passed to append with 384 at positions 78 and 79, and with 768 at position 80.
const Choices kPocketPcBitrateAdditions{"384"};
// Positions 84 and 85 propose 512, its second entry.
const Choices kGigabeatBitrates{"768", "512", "384", "256"};
// The DVD rows at positions 86 to 88 propose 8000 from it.
const Choices kDvdBitrates{"8000", "5000", "2000"};
// The DVD rows propose 128 from it.
const Choices kDvdAudioBitrates{"128", "192"};

// The long size list of the customisable formats; 720x480 and 720x576 are in it twice.
const Choices kLongSizes{"128x96",   "176x144",   "352x240",   "352x288", "480x272",
                         "480x480",  "480x576",   "640x480",   "720x480", "720x576",
                         "704x576",  "320x240",   "720x480",   "720x576", "1080x720",
                         "1280x720", "1440x1080", "1920x1080", "Original"};
// The MPEG-1 list: the first twelve of the long list, and the source's own size.
const Choices kShortSizes = [] {
    // kLongSizes is defined earlier in this same file, so it is already built when this lambda
    // runs during static initialisation. The copy takes indices 0 to 11, ending at 320x240, so the
    // second 720x480 and 720x576 at indices 12 and 13 are left out.
    Choices sizes(kLongSizes.begin(), kLongSizes.begin() + 12);
    // back() is "Original", the long list's last entry, so the result has 13 entries; position 89
    // proposes 352x240 from it.
    sizes.push_back(kLongSizes.back());
    return sizes;
}();
// Positions 91 and 92 propose 768, its first entry.
const Choices kCustomisedBitrates{"768", "2000", "4000", "5000", "6000", "8000", "10000", "12000"};

// Today's formats. Their rows encode by quality: the Video Bitrate item holds "CRF n" (x264's
// and its followers' constant rate factor, lower is better) where the older rows hold kbit/s;
// a number there still asks for that bit rate. A size is the largest box the picture is scaled
// into, keeping its shape and never enlarged; "Original" keeps the source's.
const Choices kBoxSizes{"Original", "3840x2160", "2560x1440", "1920x1080",
                        "1280x720", "854x480",   "640x360"};
// "Original" comes first, and qualitySet and fitsSet both propose it.
const Choices kSourceRates{"Original", "60", "50", "30", "29.970", "25", "24"};
// h264AacSet proposes CRF 23, the middle of the five entries; position 111 proposes CRF 18.
const Choices kX264Qualities{"CRF 18", "CRF 20", "CRF 23", "CRF 26", "CRF 28"};
// Positions 105 and 106 propose CRF 26, the middle entry.
const Choices kX265Qualities{"CRF 22", "CRF 24", "CRF 26", "CRF 28", "CRF 30"};
// Position 107 proposes CRF 31, the middle entry.
const Choices kVp9Qualities{"CRF 24", "CRF 28", "CRF 31", "CRF 36", "CRF 40"};
// Position 108 proposes CRF 35, the middle entry.
const Choices kAv1Qualities{"CRF 25", "CRF 30", "CRF 35", "CRF 40", "CRF 45"};
// h264AacSet and copiedVideoSet propose 160, fitsSet proposes 128, and position 111 proposes 192.
const Choices kAacBitrates{"96", "128", "160", "192", "256"};
// Positions 106 to 108 and 115 propose 128 from it.
const Choices kOpusBitrates{"64", "96", "128", "160", "192"};
// qualitySet and copiedVideoSet propose front(), so 48000 is the default; position 111 passes its
// own one-entry 48000 list.
const Choices kAacRates{"48000", "44100"};
// Opus rows get 48000 as both proposal and only choice.
const Choices kOpusRates{"48000"};
// The copying rows get one-entry lists, so nothing else can be chosen in these slots.
const Choices kCopied{"Copy"};
const Choices kOriginal{"Original"};

// The sheet for a row that encodes the picture by quality.
OptionSet qualitySet(const char* codec, const char* size, const char* quality,
                     const Choices& qualities, const char* audioCodec, const char* audioBitrate,
                     const Choices& audioBitrates, const Choices& sampleRates) {
    // The slots go in this order: codec, size, quality (the Video Bitrate item), frame rate, audio
    // codec, audio bit rate and sample rate. Both codecs become one-entry lists of themselves, the
    // frame rate is always Original, and the sample rate proposes sampleRates.front(), so
    // sampleRates must not be empty. Position 105, for example, gives H.265, Original, CRF 26,
    // Original, AAC, 160 and 48000.
    return commonFormatSet({replace(codec, {codec}), replace(size, kBoxSizes),
                            replace(quality, qualities), replace("Original", kSourceRates),
                            replace(audioCodec, {audioCodec}), replace(audioBitrate, audioBitrates),
                            replace(sampleRates.front(), sampleRates)});
}

// For example, h264AacSet("1280x720") at position 104 gives H.264, 1280x720, CRF 23, Original,
// AAC, 160 and 48000.
OptionSet h264AacSet(const char* size, const char* quality = "CRF 23",
                     const char* audioBitrate = "160") {
    return qualitySet("H.264", size, quality, kX264Qualities, "AAC", audioBitrate, kAacBitrates,
                      kAacRates);
}

// A row that keeps the source's video shows no choices for it. The sound's bit rate stays a
// number where the sound is copied too: it is not used.
OptionSet copiedVideoSet(const char* audioCodec, const Choices& audioBitrates,
                         const Choices& sampleRates) {
    // With a null audioCodec (positions 112 and 113), every slot is Copy or Original and the audio
    // bit rate stays kUnchanged. Each ternary evaluates only its chosen branch, so front() is
    // never called on the empty lists those rows pass. With "AAC" (position 114), the sound slots
    // become AAC, 160 and 48000.
    return commonFormatSet(
        {replace("Copy", kCopied), replace("Original", kOriginal), replace("Copy", kCopied),
         replace("Original", kOriginal),
         audioCodec ? replace(audioCodec, {audioCodec}) : replace("Copy", kCopied),
         audioCodec ? replace("160", audioBitrates) : kUnchanged,
         audioCodec ? replace(sampleRates.front(), sampleRates) : replace("Original", kOriginal)});
}

OptionSet soundSet(const char* audioCodec, const char* audioBitrate, const Choices& audioBitrates,
                   const Choices& sampleRates) {
    // The four video slots stay kUnchanged. Position 115, for example, gives Opus, 128 from
    // kOpusBitrates, and 48000, the only entry of kOpusRates.
    return commonFormatSet({kUnchanged, kUnchanged, kUnchanged, kUnchanged,
                            replace(audioCodec, {audioCodec}), replace(audioBitrate, audioBitrates),
                            replace(sampleRates.front(), sampleRates)});
}

// A row that fits a size: the Video Bitrate item holds the size in megabytes (of 10^6 bytes).
OptionSet fitsSet(const char* megabytes) {
    // Every part is fixed except the proposed size, which is "10 MB" at position 118 and "25 MB"
    // at position 119, both in the five-entry list. The rest is H.264, Original size and rate, AAC
    // 128 and 48000.
    return commonFormatSet({replace("H.264", {"H.264"}), replace("Original", kBoxSizes),
                            replace(megabytes, {"8 MB", "10 MB", "25 MB", "50 MB", "100 MB"}),
                            replace("Original", kSourceRates), replace("AAC", {"AAC"}),
                            replace("128", kAacBitrates), replace("48000", kAacRates)});
}

// A lossless encoder takes no bit rate: the item is left as it is and not used.
OptionSet losslessSoundSet(const char* audioCodec) {
    // Only the codec and the sample rate are set. Position 116 proposes FLAC at 48000, with 44100
    // and 96000 also on offer.
    return commonFormatSet({kUnchanged, kUnchanged, kUnchanged, kUnchanged,
                            replace(audioCodec, {audioCodec}), kUnchanged,
                            replace("48000", {"48000", "44100", "96000"})});
}

// x264's settings for every player: 8-bit 4:2:0 High profile, the index at the front of the
// file so that it plays while it downloads.
#define VIDORA_MP4_H264 " -f mp4 -c:v libx264 -preset medium -pix_fmt yuv420p"
#define VIDORA_FAST_START " -c:a aac -movflags +faststart"
// Expands to " -f mp4 -c:v libx264 -preset medium -pix_fmt yuv420p -profile:v high -c:a aac
// -movflags +faststart". Positions 101 to 104, 118 and 119 use it, while positions 109 to 111
// build their own texts from the same macros.
constexpr CommandShape kMp4H264{Shape::EncodedVideo,
                                VIDORA_MP4_H264 " -profile:v high" VIDORA_FAST_START};

// The catalogue in chooser order; the position in this table is the profile index. A new
// profile is one more row at the end.
const std::vector<ProfileRow>& table() {
    // A function-local static is built on the first call, and C++ makes that initialisation
    // thread-safe; it is never rebuilt or changed afterwards. Header rows take positions just like
    // profiles, and positions are profile indices, so a row inserted in the middle would shift
    // every later index.
    static const std::vector<ProfileRow> rows{
        // The device families. A group header row gets the set of its first entry, except
        // "Apple iPod", whose header proposes an audio bitrate of 128 where its first entry
        // proposes 64.
        // 0
        header("Apple iPad", 44, videoAudio(" -f mp4 -vcodec  "),
               deviceSet({replace("x264", kXvidMpeg4X264), replace("1024x768", kIPadSizes),
                          value("768"), value("25"), replace("aac", kAac), value("128"),
                          value("44100")})),
        // 1
        profile("Apple iPad MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("x264", kXvidMpeg4X264), replace("1024x768", kIPadSizes),
                           value("768"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 2
        profile("Apple iPod Movie for 480p TV Out(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("x264", kXvidMpeg4X264), replace("640x480", kIPadSizes),
                           value("768"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 3
        profile(
            "Apple iPod Movie for 576p TV Out(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
            deviceSet(
                {replace("x264", kXvidMpeg4X264),
                 replace("720x576", {"720x576", "480x320", "640x480", "1024x768", "1280x720"}),
                 value("768"), value("25"), replace("aac", kAac), value("128"), value("44100")})),
        // 4
        profile("Apple iPod Movie for 720p TV Out(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("x264", kXvidMpeg4X264), replace("1280x720", kIPadSizes),
                           value("768"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),

        // 5
        header("Apple iPod", 1, videoAudio(" -f mp4 -vcodec  "),
               deviceSet({replace("xvid", kXvidMpeg4X264), replace("320x240", kIPodSizes),
                          value("512"), value("25"), replace("aac", kAac), value("128"),
                          value("44100")})),
        // 6
        profile("Apple iPod Video MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("xvid", kXvidMpeg4X264), replace("320x240", kIPodSizes),
                           value("512"), value("25"), replace("aac", kAac), value("64"),
                           value("44100")})),
        // 7
        profile("Apple iPod Nano/Classic MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("xvid", kXvidMpeg4X264), replace("320x240", kIPodSizes),
                           value("512"), value("25"), replace("aac", kAac), value("160"),
                           value("44100")})),
        // 8
        profile("Apple iPod Movie for 480p TV Out(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("xvid", kXvidMpeg4X264), replace("640x480", {"640x480"}),
                           value("512"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 9
        profile("Apple iPod Movie for 576p TV Out(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("xvid", kXvidMpeg4X264), replace("640x480", {"640x480"}),
                           value("512"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 10
        profile("Apple iPod Touch MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("xvid", kXvidMpeg4X264), replace("320x240", kIPodSizes),
                           value("768"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),

        // 11
        header("Apple iPhone", 10, videoAudio(" -f mp4 -vcodec  "),
               deviceSet({replace("x264", kXvidMpeg4X264), replace("480x320", kIPhoneSizes),
                          value("768"), value("25"), replace("aac", kAac), value("128"),
                          value("44100")})),
        // 12
        profile("Apple iPhone MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("x264", kXvidMpeg4X264), replace("480x320", kIPhoneSizes),
                           value("768"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 13
        profile("Apple iPhone Movie for 480p TV Out(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("x264", kXvidMpeg4X264), replace("640x480", kIPhoneSizes),
                           value("768"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 14
        profile("Apple iPhone Movie for 576p TV Out(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("x264", kXvidMpeg4X264), replace("640x480", kIPhoneSizes),
                           value("768"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),

        // 15
        header(
            "Apple TV", 2, videoAudio(" -f mp4 -vcodec  "),
            deviceSet({replace("xvid", kXvidMpeg4), replace("720x432", kAppleTvSizes), value("512"),
                       value("25"), replace("aac", kAac), value("128"), value("44100")})),
        // 16
        profile(
            "Apple TV MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
            deviceSet({replace("xvid", kXvidMpeg4), replace("720x432", kAppleTvSizes), value("512"),
                       value("25"), replace("aac", kAac), value("128"), value("44100")})),
        // 17
        profile("Apple TV MPEG-4 AVC Movie(*.mp4)", videoAudio(" -f mp4 -vcodec  "),
                deviceSet({replace("x264", kX264),
                           replace("768x576", {"320x240", "480x320", "480x270", "720x432",
                                               "640x480", "768x576", "960x540", "1280x720"}),
                           value("1500"), value("24"), replace("aac", kAac), value("64"),
                           value("44100")})),

        // 18
        header("Google Android", 9, videoAudio("  -vcodec  "),
               deviceSet({replace("x264", kXvidX264Mpeg4), replace("480x320", kAndroidSizes),
                          value("768"), value("25"), replace("aac", kAac), value("128"),
                          value("44100")})),
        // 19
        profile("Google Android MPEG-4 Movie(*.mp4)", videoAudio("  -vcodec  "),
                deviceSet({replace("x264", kXvidX264Mpeg4), replace("480x320", kAndroidSizes),
                           value("768"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 20
        profile("Google Nexus One MPEG-4 Movie(*.mp4)", videoAudio("  -vcodec  "),
                deviceSet({replace("x264", kXvidX264Mpeg4), replace("800x480", kAndroidWideSizes),
                           value("1200"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 21
        profile("Sony Ericsson Xperia MPEG-4 Movie(*.mp4)", videoAudio("  -vcodec  "),
                deviceSet({replace("x264", kXvidX264Mpeg4),
                           replace("854x480", {"480x320", "640x480", "800x480", "854x480"}),
                           value("1200"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 22
        profile("HTC Desire MPEG-4 Movie(*.mp4)", videoAudio("  -vcodec  "),
                deviceSet({replace("x264", kXvidX264Mpeg4), replace("800x480", kAndroidWideSizes),
                           value("1200"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),
        // 23
        profile("IS01 MPEG-4 Movie(*.mp4)", videoAudio("  -vcodec  "),
                deviceSet({replace("x264", kXvidX264Mpeg4),
                           replace("960x480", {"320x240", "640x480", "800x480", "960x480"}),
                           value("1200"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),

        // 24
        header("Sony PSP", 15, videoAudio(" -f psp -vcodec   "),
               deviceSet({replace("mpeg4", kMpeg4), replace("368x208", kPspSizes), value("512"),
                          value("29.97"), replace("aac", kAac), value("64"), value("24000")})),
        // 25
        profile("Sony PSP MPEG-4 Movie(*.mp4)", videoAudio(" -f psp -vcodec   "),
                deviceSet({replace("mpeg4", kMpeg4), replace("368x208", kPspSizes), value("512"),
                           value("29.97"), replace("aac", kAac), value("64"), value("24000")})),
        // 26
        profile("Sony PSP MPEG-4 AVC Movie(*.mp4)", videoAudio(" -f psp -vcodec   "),
                deviceSet({replace("x264", kX264),
                           replace("368x208", {"368x208", "320x240", "160x112", "480x272"}),
                           value("512"), value("29.97"), replace("aac", kAac), value("64"),
                           value("48000")})),

        // 27
        header("Sony PS3", 38, videoAudio("  -vcodec   "),
               deviceSet({replace("x264", kX264), replace("720x480", kPs3Sizes),
                          append("2000", kPs3BitrateAdditions), value("29.976"),
                          replace("aac", kAac), value("96"), value("48000")})),
        // 28
        profile("Sony PS3 MPEG-4 AVC Movie(480p)(*.mp4)", videoAudio("  -vcodec   "),
                deviceSet({replace("x264", kX264), replace("720x480", kPs3Sizes),
                           append("2000", kPs3BitrateAdditions), value("29.976"),
                           replace("aac", kAac), value("96"), value("48000")})),
        // 29
        profile(
            "Sony PS3 MPEG-4 AVC Movie(720p)(*.mp4)", videoAudio("  -vcodec   "),
            deviceSet({replace("x264", kX264),
                       replace("720x576", {"480x272", "640x480", "720x480", "720x576", "1280x720"}),
                       append("2000", kPs3BitrateAdditions), value("29.976"), replace("aac", kAac),
                       value("128"), value("48000")})),
        // 30
        profile("Sony PS3 MPEG-4 AVC Movie(1080p)(*.mp4)", videoAudio("  -vcodec   "),
                deviceSet({replace("x264", kX264),
                           replace("1440x1080", {"480x272", "640x480", "720x480", "720x576",
                                                 "1280x720", "1440x1080", "1920x1080"}),
                           append("2000", kPs3BitrateAdditions), value("23.976"),
                           replace("aac", kAac), value("128"), value("48000")})),

        // 31
        header(
            "Sony Walkman", 17, videoAudio("  -vcodec   "),
            deviceSet({replace("xvid", kXvidMpeg4), replace("320x240", kPocketSizes), value("768"),
                       value("25"), replace("aac", kAac), value("128"), value("44100")})),
        // 32
        profile(
            "Sony Walkman MPEG-4 Movie(*.mp4)", videoAudio("  -vcodec   "),
            deviceSet({replace("xvid", kXvidMpeg4), replace("320x240", kPocketSizes), value("768"),
                       value("25"), replace("aac", kAac), value("128"), value("44100")})),
        // 33
        profile("Sony Walkman MPEG-4 AVC Movie(*.mp4)", videoAudio("  -vcodec   "),
                deviceSet({replace("x264", kX264), replace("320x240", kPocketSizes), value("512"),
                           value("25"), replace("aac", kAac), value("128"), value("44100")})),
        // 34
        profile(
            "Sony Walkman WMV9 Movie(*.wmv)", kWindowsMedia,
            deviceSet({replace("WMV V9", kWmvV9), replace("320x240", kSize320x240), value("768"),
                       kUnchanged, replace("WMA9", kWma9), value("128"), value("44100")}),
            kWmv8Note),

        // 35
        header(
            "Microsoft Zune", 22, kWindowsMedia,
            deviceSet({replace("WMV V9", kWmvV9V8), replace("320x240", kSize320x240), value("768"),
                       kUnchanged, replace("WMA9", kWma9), kUnchanged, kUnchanged})),
        // 36
        profile(
            "Microsoft Zune WMV Movie(*.wmv)", kWindowsMedia,
            deviceSet({replace("WMV V9", kWmvV9V8), replace("320x240", kSize320x240), value("768"),
                       kUnchanged, replace("WMA9", kWma9), kUnchanged, kUnchanged}),
            kWmv8Note),
        // 37
        profile(
            "Microsoft Zune MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4  -vcodec  "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("320x240", kSize320x240), value("512"),
                       value("25"), replace("aac", kAac), value("128"), value("44100")})),
        // 38
        profile(
            "Microsoft Zune HD WMV Movie(*.wmv)", kWindowsMedia,
            deviceSet({replace("WMV V9", kWmvV9V8), replace("480x272", kZuneHdSizes), value("1500"),
                       kUnchanged, replace("WMA9", kWma9), kUnchanged, kUnchanged}),
            kWmv8Note),
        // 39
        profile("Microsoft Zune HD MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4  -vcodec  "),
                deviceSet({replace("mpeg4", kMpeg4Xvid), replace("480x272", kZuneHdSizes),
                           value("1500"), value("25"), replace("aac", kAac), value("128"),
                           value("44100")})),

        // 40
        header("Archos", 3, kWindowsMedia,
               deviceSet({replace("WMV V9", kWmvV9), replace("160x128", kSize160x128), value("256"),
                          value("25"), replace("WMA9", kWma9), value("128"), value("44100")})),
        // 41
        profile(
            "Archos 105 Movie(*.wmv)", kWindowsMedia,
            deviceSet({replace("WMV V9", kWmvV9), replace("160x128", kSize160x128), value("256"),
                       value("25"), replace("WMA9", kWma9), value("128"), value("44100")})),
        // 42
        profile("Archos 404/405 Movie(*.wmv)", kWindowsMedia,
                deviceSet({replace("WMV V9", kWmvV9),
                           replace("320x240", {"320x240", "160x128", "640x480", "720x576"}),
                           value("256"), value("25"), replace("WMA9", kWma9), value("128"),
                           value("44100")})),
        // 43
        profile(
            "Archos 504/604 Movie(*.wmv)", kWindowsMedia,
            deviceSet({replace("WMV V9", kWmvV9),
                       replace("480x272", {"320x240", "160x128", "480x272", "640x480", "720x576"}),
                       value("512"), value("25"), replace("WMA9", kWma9), value("128"),
                       value("44100")})),
        // 44
        profile("Archos 605/705/TV+ Movie(*.wmv)", kWindowsMedia,
                deviceSet({replace("WMV V9", kWmvV9), replace("800x480", kArchosWideSizes),
                           value("512"), value("25"), replace("WMA9", kWma9), value("128"),
                           value("44100")})),
        // 45
        profile("Archos AV500 Movie(*.wmv)", kWindowsMedia,
                deviceSet({replace("WMV V9", kWmvV9), replace("800x480", kArchosWideSizes),
                           value("512"), value("25"), replace("WMA9", kWma9), value("128"),
                           value("44100")})),
        // 46
        profile("Archos AV700 Movie(*.wmv)", kWindowsMedia,
                deviceSet({replace("WMV V9", kWmvV9), replace("800x480", kArchosWideSizes),
                           value("512"), value("25"), replace("WMA9", kWma9), value("128"),
                           value("44100")})),

        // 47
        header(
            "Creative Zen", 21, videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("320x240", kPocketSizes), value("384"),
                       value("25"), replace("mp3", kMp3), value("96"), value("44100")})),
        // 48
        profile(
            "Creative Zen X-Fi Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("320x240", kPocketSizes), value("384"),
                       value("25"), replace("mp3", kMp3), value("96"), value("44100")})),
        // 49
        profile(
            "Creative Zen Vison Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid),
                       replace("320x240", {"320x240", "220x176", "176x144", "160x112", "640x480"}),
                       value("384"), value("25"), replace("mp3", kMp3), value("96"),
                       value("44100")})),
        // 50
        profile(
            "Creative Zen Vison M Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("320x240", kPocketSizes), value("384"),
                       value("25"), replace("mp3", kMp3), value("96"), value("44100")})),
        // 51
        profile(
            "Creative Zen Vison W Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid),
                       replace("480x272", {"320x240", "220x176", "176x144", "160x112", "480x272"}),
                       value("384"), value("25"), replace("mp3", kMp3), value("96"),
                       value("44100")})),

        // 52
        header(
            "iRiver", 31, videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("128x128", kSize128x128), value("256"),
                       value("15"), replace("mp3", kMp3), value("128"), value("44100")})),
        // 53
        profile(
            "iRiver E10 Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("128x128", kSize128x128), value("256"),
                       value("15"), replace("mp3", kMp3), value("128"), value("44100")})),
        // 54
        profile(
            "iRiver U10/Clix Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("220x176", kPocketSizes), value("256"),
                       value("15"), replace("mp3", kMp3), value("128"), value("44100")})),
        // 55
        profile(
            "iRiver B20/X20/Clix 2/E100/Lplayer Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("320x240", kPocketSizes), value("384"),
                       value("15"), replace("mp3", kMp3), value("96"), value("44100")})),
        // 56
        profile(
            "iRiver Spinn/D28/DICPLE D30 Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
            deviceSet({replace("mpeg4", kMpeg4Xvid),
                       replace("480x270", {"480x270", "320x240", "220x176", "176x144", "160x112"}),
                       value("384"), value("15"), replace("mp3", kMp3), value("96"),
                       value("44100")})),
        // 57
        profile("iRiver P10/P20 Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
                deviceSet({replace("mpeg4", kMpeg4Xvid),
                           replace("640x272", {"640x480", "640x368", "640x272", "480x360",
                                               "320x240", "220x176", "176x144", "160x112"}),
                           value("512"), value("25"), replace("mp3", kMp3), value("128"),
                           value("44100")})),
        // 58
        profile("iRiver PMP-120/140/IMP-1000/1100 Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
                deviceSet({replace("mpeg4", kMpeg4Xvid),
                           replace("640x480", {"720x480", "640x480", "640x368", "640x272",
                                               "480x360", "320x240"}),
                           value("512"), value("25"), replace("mp3", kMp3), value("128"),
                           value("44100")})),

        // 59
        header("Sandisk Sansa", 16, videoAudioNoAspect(" -f avi  -vcodec "),
               deviceSet({replace("mpeg4", kMpeg4), replace("320x240", kSansaSizes), value("512"),
                          value("20"), replace("aac", kAac), value("64"), value("24000")})),
        // 60
        profile("Sandisk Sansa AVI Movie(*.avi)", videoAudioNoAspect(" -f avi  -vcodec "),
                deviceSet({replace("mpeg4", kMpeg4), replace("320x240", kSansaSizes), value("512"),
                           value("20"), replace("aac", kAac), value("64"), value("24000")})),
        // 61
        profile(
            "Sandisk Sansa WMV Movie(*.wmv)", kWindowsMedia,
            deviceSet({replace("WMV V9", kWmvV9V8), replace("320x240", kSansaSizes), value("768"),
                       kUnchanged, replace("WMA9", kWma9), value("64"), value("24000")})),
        // 62
        profile("Sandisk Sansa MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4  -vcodec  "),
                deviceSet({replace("mpeg4", kMpeg4), replace("368x208", kPspSizes), value("512"),
                           value("24"), replace("aac", kAac), value("64"), value("24000")})),

        // 63
        header(
            "Microsoft Xbox 360", 20, kWindowsMedia,
            deviceSet({replace("WMV V8", kWmvV9V8), replace("1280x720", kXboxSizes), value("768"),
                       value("30"), replace("WMA9", kWma9), value("128"), kUnchanged})),
        // 64
        profile(
            "Xbox WMV Movie(*.wmv)", kWindowsMedia,
            deviceSet({replace("WMV V8", kWmvV9V8), replace("1280x720", kXboxSizes), value("768"),
                       value("30"), replace("WMA9", kWma9), value("128"), kUnchanged})),
        // 65
        profile("Xbox AVI Movie(*.avi)", videoAudio(" -f avi  -vcodec "),
                deviceSet({replace("mpeg4", kMpeg4),
                           replace("720x576", {"320x240", "512x384", "640x480", "720x480",
                                               "720x576", "1024x768", "1280x720"}),
                           value("1024"), value("30"), replace("mp3", kMp3), value("128"),
                           value("44100")})),
        // 66
        profile("Xbox MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4  -vcodec "),
                deviceSet({replace("mpeg4", kXvidMpeg4X264), replace("1280x720", kXboxSizes),
                           value("1500"), value("30"), replace("aac", kAac), value("128"),
                           value("48000")})),

        // 67
        header("Nintendo Wii", 18, videoAudio("   -vcodec "),
               deviceSet({replace("mjpeg", kMjpeg), replace("720x480", kWiiSizes), value("768"),
                          value("25"), replace("pcm", kPcm), value("128"), kUnchanged})),
        // 68
        profile("Nintendo Wii AVI Movie(*.avi)", videoAudio("   -vcodec "),
                deviceSet({replace("mjpeg", kMjpeg), replace("720x480", kWiiSizes), value("768"),
                           value("25"), replace("pcm", kPcm), value("128"), kUnchanged})),

        // 69
        header(
            "Mobile Phone", 12, kThreeGp,
            deviceSet({replace("h263", kH263Mpeg4), replace("176x144", kPhone3gpSizes), value("64"),
                       value("15"), replace("amr_nb", kAmrNbFaac), value("12.2"), value("8000")})),
        // 70
        profile(
            "Mobile Phone 3GP Movie(*.3gp)", kThreeGp,
            deviceSet({replace("h263", kH263Mpeg4), replace("176x144", kPhone3gpSizes), value("64"),
                       value("15"), replace("amr_nb", kAmrNbFaac), value("12.2"), value("8000")})),
        // 71
        profile(
            "Mobile Phone 3GP2 Movie(*.3g2)", kThreeG2,
            deviceSet({replace("h263", kH263Mpeg4), replace("176x144", kPhone3gpSizes), value("64"),
                       value("15"), replace("amr_nb", kAmrNbFaac), value("12.2"), value("8000")})),
        // 72
        profile("Mobile Phone MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4  -vcodec   "),
                deviceSet({replace("mpeg4", kMpeg4Xvid),
                           replace("176x144", {"128x96", "160x120", "176x144", "220x176", "320x240",
                                               "352x288", "640x480"}),
                           value("128"), value("15"), replace("aac", kAac), value("64"),
                           value("11025")})),
        // 73
        profile("Nokia N-series MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4  -vcodec   "),
                deviceSet({replace("mpeg4", kMpeg4Xvid),
                           replace("320x176",
                                   {"128x96", "160x120", "176x144", "220x176", "320x176", "352x288",
                                    "240x180", "320x240", "640x360", "640x480", "800x480"}),
                           value("128"), value("15"), replace("aac", kAac), value("64"),
                           value("24000")})),

        // 74
        header(
            "BlackBerry", 11, videoAudio(" -f mp4  -vcodec   "),
            deviceSet({replace("mpeg4", kMpeg4), replace("320x240", kBlackBerrySizes), value("512"),
                       value("24"), replace("aac", kAac), value("64"), value("44100")})),
        // 75
        profile(
            "BlackBerry MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4  -vcodec   "),
            deviceSet({replace("mpeg4", kMpeg4), replace("320x240", kBlackBerrySizes), value("512"),
                       value("24"), replace("aac", kAac), value("64"), value("44100")})),

        // 76
        header(
            "Nokia", 30, videoAudio(" -f mp4  -vcodec   "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("320x176", kNokiaSizes), value("128"),
                       kUnchanged, replace("aac", kAac), value("64"), kUnchanged})),
        // 77
        profile(
            "Nokia N-Series MPEG-4 Movie(*.mp4)", videoAudio(" -f mp4  -vcodec   "),
            deviceSet({replace("mpeg4", kMpeg4Xvid), replace("320x176", kNokiaSizes), value("128"),
                       kUnchanged, replace("aac", kAac), value("64"), kUnchanged})),

        // 78
        header("Windows Mobile", 31, kWindowsMedia,
               deviceSet({replace("WMV V9", kWmvV9V8), replace("320x240", kPalmSizes),
                          append("384", kPocketPcBitrateAdditions), kUnchanged,
                          replace("WMA9", kWma9), value("64"), kUnchanged})),
        // 79
        profile("Palm Treo Series Movie(*.wmv)", kWindowsMedia,
                deviceSet({replace("WMV V9", kWmvV9V8), replace("320x240", kPalmSizes),
                           append("384", kPocketPcBitrateAdditions), kUnchanged,
                           replace("WMA9", kWma9), value("64"), kUnchanged})),
        // 80
        profile("General Pocket PC Movie(*.wmv)", kWindowsMedia,
                deviceSet({replace("WMV V9", kWmvV9V8),
                           replace("320x240", {"320x240", "720x576", "720x480", "640x480",
                                               "512x384", "480x576", "480x480", "480x320",
                                               "480x272", "368x208", "352x288", "352x240"}),
                           append("768", kPocketPcBitrateAdditions), kUnchanged,
                           replace("WMA9", kWma9), value("64"), kUnchanged})),

        // 81
        header("Flash Video", 5, kContainerVideo,
               deviceSet({replace("FLV", kFlv), replace("320x240", kFlashSizes), value("512"),
                          value("25"), replace("mp3", kMp3), value("64"), value("44100")})),
        // 82
        profile("Flash Video Movie(*.flv)", kContainerVideo,
                deviceSet({replace("FLV", kFlv), replace("320x240", kFlashSizes), value("512"),
                           value("25"), replace("mp3", kMp3), value("64"), value("44100")})),
        // 83
        profile("Flash SWF(*.swf)", kContainerVideo,
                deviceSet({replace("SWF", {"SWF"}), replace("320x240", kFlashSizes), value("512"),
                           value("25"), replace("mp3", kMp3), value("64"), value("44100")})),

        // 84
        header("Toshiba Gigabeat", 8, kWindowsMedia,
               deviceSet({replace("WMV V9", kWmvV9), replace("320x240", kSize320x240),
                          replace("512", kGigabeatBitrates), kUnchanged, replace("WMA9", kWma9),
                          value("64"), kUnchanged})),
        // 85
        profile("Toshiba Gigabeat WMV Movie(*.wmv)", kWindowsMedia,
                deviceSet({replace("WMV V9", kWmvV9), replace("320x240", kSize320x240),
                           replace("512", kGigabeatBitrates), kUnchanged, replace("WMA9", kWma9),
                           value("64"), kUnchanged})),

        // The common formats. Each group header gets the set of its first entry; the audio
        // formats leave the four video items as the previous row left them.
        // 86
        header("Common Used Video Formats", 41, dvd(" -target ntsc-dvd "),
               commonFormatSet({replace("mpeg2video", kMpeg2Video),
                                replace("720x480", kNtscDvdSizes), replace("8000", kDvdBitrates),
                                replace("29.97", {"29.97"}), replace("ac3", kAc3),
                                replace("128", kDvdAudioBitrates), value("48000")})),
        // 87
        profile("DVD Video NTSC Movie(*.mpg)", dvd(" -target ntsc-dvd "),
                commonFormatSet({replace("mpeg2video", kMpeg2Video),
                                 replace("720x480", kNtscDvdSizes), replace("8000", kDvdBitrates),
                                 replace("29.97", {"29.97"}), replace("ac3", kAc3),
                                 replace("128", kDvdAudioBitrates), value("48000")})),
        // 88
        profile("DVD Video PAL Movie(*.mpg)", dvd(" -target pal-dvd "),
                commonFormatSet({replace("mpeg2video", kMpeg2Video),
                                 replace("720x576", {"720x576", "704x576", "352x576", "352x288"}),
                                 replace("8000", kDvdBitrates), value("25"), replace("ac3", kAc3),
                                 replace("128", kDvdAudioBitrates), value("48000")})),
        // 89
        profile("MPEG-I Movie(*.mpg)", videoAudioNoAspect("   -vcodec "),
                commonFormatSet({replace("mpeg1video", {"mpeg1video"}),
                                 replace("352x240", kShortSizes), value("1152"), value("29.970"),
                                 replace("mp2", {"mp2"}), value("224"), value("44100")})),
        // 90
        profile("MPEG-II Movie(*.mpg)", videoAudioNoAspect("   -vcodec "),
                commonFormatSet({replace("mpeg2video", kMpeg2Video), replace("720x480", kLongSizes),
                                 append("1800", {"1800"}), value("29.970"),
                                 replace("mp2", {"ac3", "mp2"}), value("128"), value("44100")})),
        // 91
        profile(
            "Customized AVI Movie(*.avi)", videoAudio(" -f avi   -vcodec   "),
            commonFormatSet(
                {replace("xvid", {"xvid", "mpeg4", "msmpeg4", "msmpeg4v2", "mjpeg", "wmv1", "wmv2",
                                  "mpeg2", "mpeg1", "h263p", "x264", "huffyuv", "ffv1"}),
                 replace("720x480", kLongSizes), replace("768", kCustomisedBitrates), value("25"),
                 replace("mp3", {"ac3", "mp3", "mp2", "aac"}), value("128"), value("44100")})),
        // 92
        profile("Customized WMV Movie(*.wmv)", kWindowsMediaAspect,
                commonFormatSet({replace("WMV V9", kWmvV9V8), replace("720x480", kLongSizes),
                                 replace("768", kCustomisedBitrates), kUnchanged,
                                 replace("WMA", {"WMA"}), value("128"), kUnchanged})),
        // 93
        profile("Customized MP4 Movie(*.mp4)", videoAudio(" -f mp4  -vcodec    "),
                commonFormatSet({replace("x264", {"x264", "mpeg4", "xvid"}),
                                 replace("320x240", kLongSizes), value("768"), value("25"),
                                 replace("aac", kAac), value("128"), value("44100")})),

        // 94
        header("Common Used Audio Formats", 6, audioOnly("  -vn -f  mp3  -acodec  libmp3lame "),
               commonFormatSet({kUnchanged, kUnchanged, kUnchanged, kUnchanged,
                                replace("mp3", kMp3), value("128"), value("44100")})),
        // 95
        profile("MP3 Audio(*.mp3)", audioOnly("  -vn -f  mp3  -acodec  libmp3lame "),
                commonFormatSet({kUnchanged, kUnchanged, kUnchanged, kUnchanged,
                                 replace("mp3", kMp3), value("128"), value("44100")})),
        // 96
        profile("OGG Vorbis Audio(*.ogg)", audioOnly("  -vn -f  ogg -acodec  libvorbis "),
                commonFormatSet({kUnchanged, kUnchanged, kUnchanged, kUnchanged,
                                 replace("ogg", {"ogg"}), value("128"), value("44100")})),
        // 97
        profile("WAVE Audio(*.wav)", audioOnly("  -vn -f  wav -acodec  pcm_s16le "),
                commonFormatSet({kUnchanged, kUnchanged, kUnchanged, kUnchanged,
                                 replace("wav", {"wav"}), value("128"), value("44100")})),
        // 98
        profile("AAC Audio(*.aac)", audioOnly("  -vn -acodec  libfaac "),
                commonFormatSet({kUnchanged, kUnchanged, kUnchanged, kUnchanged,
                                 replace("aac", kAac), value("128"), value("44100")})),
        // 99
        profile("WMA Audio(*.wma)", kWma,
                commonFormatSet({kUnchanged, kUnchanged, kUnchanged, kUnchanged,
                                 replace("WMA9", kWma9), kUnchanged, kUnchanged})),
        // 100
        profile("M4A Audio(*.m4a)", audioOnly("  -vn -acodec  libfaac "),
                commonFormatSet({kUnchanged, kUnchanged, kUnchanged, kUnchanged,
                                 replace("aac", kAac), value("128"), value("44100")})),

        // Today's formats and devices.
        // 101
        header("Formats and Devices of Today", 45, kMp4H264, h264AacSet("Original")),
        // 102
        profileWithExtension("MP4 H.264/AAC Movie, Original Size", ".mp4", kMp4H264,
                             h264AacSet("Original")),
        // 103
        profileWithExtension("MP4 H.264/AAC Movie, 1080p", ".mp4", kMp4H264,
                             h264AacSet("1920x1080")),
        // 104
        profileWithExtension("MP4 H.264/AAC Movie, 720p", ".mp4", kMp4H264, h264AacSet("1280x720")),
        // 105
        profileWithExtension(
            "MP4 H.265/AAC Movie (plays on Apple devices)", ".mp4",
            CommandShape{Shape::EncodedVideo,
                         " -f mp4 -c:v libx265 -preset fast -pix_fmt yuv420p -tag:v hvc1"
                         " -x265-params log-level=error" VIDORA_FAST_START},
            qualitySet("H.265", "Original", "CRF 26", kX265Qualities, "AAC", "160", kAacBitrates,
                       kAacRates)),
        // 106
        profileWithExtension("MKV H.265/Opus Movie", ".mkv",
                             CommandShape{Shape::EncodedVideo,
                                          " -f matroska -c:v libx265 -preset fast -pix_fmt yuv420p"
                                          " -x265-params log-level=error -c:a libopus"},
                             qualitySet("H.265", "Original", "CRF 26", kX265Qualities, "Opus",
                                        "128", kOpusBitrates, kOpusRates)),
        // 107
        profileWithExtension(
            "WebM VP9/Opus Movie (plays in every browser)", ".webm",
            CommandShape{Shape::EncodedVideo,
                         " -f webm -c:v libvpx-vp9 -b:v 0 -deadline good -cpu-used 4 -row-mt 1"
                         " -pix_fmt yuv420p -c:a libopus"},
            qualitySet("VP9", "Original", "CRF 31", kVp9Qualities, "Opus", "128", kOpusBitrates,
                       kOpusRates)),
        // 108
        profileWithExtension("WebM AV1/Opus Movie", ".webm",
                             CommandShape{Shape::EncodedVideo,
                                          " -f webm -c:v libsvtav1 -preset 8 -pix_fmt yuv420p"
                                          " -c:a libopus"},
                             qualitySet("AV1", "Original", "CRF 35", kAv1Qualities, "Opus", "128",
                                        kOpusBitrates, kOpusRates)),
        // 109: H.264 High profile level 4.2, as Apple lists for iPhone and iPad: 1080p at up to
        // 60 frames a second.
        profileWithExtension("iPhone and iPad Movie, H.264 1080p", ".mp4",
                             CommandShape{Shape::EncodedVideo, VIDORA_MP4_H264
                                          " -profile:v high -level:v 4.2 -maxrate 20M -bufsize 40M"
                                          " -fpsmax 60" VIDORA_FAST_START},
                             h264AacSet("1920x1080")),
        // 110: H.264 Main profile level 4.1, which every Android device plays: 720p at up to 60
        // frames a second.
        profileWithExtension("Android Phone and Tablet Movie, H.264 720p", ".mp4",
                             CommandShape{Shape::EncodedVideo, VIDORA_MP4_H264
                                          " -profile:v main -level:v 4.1 -maxrate 10M -bufsize 20M"
                                          " -fpsmax 60" VIDORA_FAST_START},
                             h264AacSet("1280x720")),
        // 111
        profileWithExtension("Video Site Upload, 1080p", ".mp4",
                             CommandShape{Shape::EncodedVideo, VIDORA_MP4_H264
                                          " -profile:v high -bf 2 -g 60" VIDORA_FAST_START},
                             qualitySet("H.264", "1920x1080", "CRF 18", kX264Qualities, "AAC",
                                        "192", kAacBitrates, {"48000"})),
        // 112
        profileWithExtension(
            "Copy Streams to MP4 (no re-encoding)", ".mp4",
            CommandShape{Shape::CopiedStreams, " -f mp4 -c copy -sn -dn -movflags +faststart"},
            copiedVideoSet(nullptr, {}, {})),
        // 113
        profileWithExtension("Copy Streams to MKV (no re-encoding)", ".mkv",
                             CommandShape{Shape::CopiedStreams, " -f matroska -c copy"},
                             copiedVideoSet(nullptr, {}, {})),
        // 114
        profileWithExtension(
            "Copy the Video, Re-encode the Sound to AAC", ".mp4",
            CommandShape{Shape::CopiedVideo, " -f mp4 -c:v copy -sn -dn" VIDORA_FAST_START},
            copiedVideoSet("AAC", kAacBitrates, kAacRates)),
        // 115
        profileWithExtension("Opus Audio", ".opus",
                             CommandShape{Shape::EncodedSound, " -f opus -c:a libopus"},
                             soundSet("Opus", "128", kOpusBitrates, kOpusRates)),
        // 116
        profileWithExtension("FLAC Audio (lossless)", ".flac",
                             CommandShape{Shape::EncodedSound, " -f flac -c:a flac"},
                             losslessSoundSet("FLAC")),
        // 117
        profileWithExtension("Apple Lossless Audio", ".m4a",
                             CommandShape{Shape::EncodedSound, " -f ipod -c:a alac"},
                             losslessSoundSet("ALAC")),
        // 118: a size for sharing: the video's bit rate is worked out from the clip's length,
        // in two passes (fp.dll).
        profileWithExtension("Fits in 10 MB, for Chat Apps", ".mp4", kMp4H264, fitsSet("10 MB")),
        // 119
        profileWithExtension("Fits in 25 MB, for E-mail", ".mp4", kMp4H264, fitsSet("25 MB")),
    };
    // Every call returns this same object.
    return rows;
}

} // namespace

// Only header rows receive a picture number; the aggregate fills caption, kind, picture, shape and
// options in that order and leaves any later fields at their defaults.
ProfileRow header(const char* caption, int picture, CommandShape shape, OptionSet options) {
    return {caption, RowKind::Header, picture, shape, std::move(options)};
}

// Profile rows always get picture 0, and the note is passed through, as with kWmv8Note at
// positions 34, 36 and 38.
ProfileRow profile(const char* caption, CommandShape shape, OptionSet options, const char* note) {
    return {caption, RowKind::Profile, 0, shape, std::move(options), note};
}

// The row is built through profile() and then given its extension, which outputExtension(row)
// prefers over the caption.
ProfileRow profileWithExtension(const char* caption, const char* extension, CommandShape shape,
                                OptionSet options, const char* note) {
    ProfileRow row = profile(caption, shape, std::move(options), note);
    row.extension = extension;
    return row;
}

ProfileTable Catalogue::rows() {
    // Gives callers the same static table that every other member here reads.
    return table();
}

int Catalogue::rowCount() {
    // Header rows count too, so valid positions run from 0 to rowCount() - 1.
    return static_cast<int>(table().size());
}

const ProfileRow* Catalogue::row(ProfileIndex profileIndex, ProfileTable rows) {
    const int position = profileIndex.position();
    // || short-circuits, so the cast to std::size_t never sees a negative value. A position of -1,
    // or one equal to the size, gives null.
    if (position < 0 || static_cast<std::size_t>(position) >= rows.size())
        return nullptr;
    // Otherwise the result is the address of that entry in the rows passed in.
    return &rows[static_cast<std::size_t>(position)];
}

int Catalogue::itemNumber(ProfileIndex profileIndex) {
    // Item numbers start at 1: position 0 is item 1 and position 119 is item 120.
    // profileIndex(int) is the inverse.
    return profileIndex.position() + 1;
}

ProfileIndex Catalogue::profileIndex(int itemNumber) {
    // Item 0 maps to position -1, which row() rejects.
    return ProfileIndex(itemNumber - 1);
}

QString Catalogue::outputExtension(QStringView caption) {
    // The first dot in the caption is taken as the start of the extension. In "MP3 Audio(*.mp3)"
    // the dot is at index 11, which gives ".mp3".
    const qsizetype dot = caption.indexOf(u'.');
    // A caption without a dot, such as a header caption, gives an empty string.
    if (dot < 0)
        return {};
    // mid keeps at most four characters, the dot and three more, so ".webm" would come out as
    // ".web"; the rows with longer extensions carry them in their extension field instead.
    return caption.mid(dot, 4).toString();
}

QString Catalogue::outputExtension(const ProfileRow& row) {
    // An extension set by profileWithExtension wins; otherwise the caption is parsed.
    if (*row.extension != '\0')
        return QString::fromLatin1(row.extension);
    return outputExtension(QString::fromLatin1(row.caption));
}

QString Catalogue::pictureFileName(int number) {
    // The number is padded to at least two digits: 5 gives "05.png", 44 gives "44.png" and 123
    // gives "123.png".
    return QStringLiteral("%1.png").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace vidora
