// Reading yt-dlp's answers, choosing the qualities, and a stand-in yt-dlp that is missing, does
// not start, hangs or prints garbage.
#include "download/DownloadWindow.h"
#include "download/Folders.h"
#include "download/LoopbackServer.h"
#include "support/EventLoop.h"
#include "support/Recorders.h"
#include "support/Scripts.h"
#include "webvideo/YtDlp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vidora {
namespace {

using test::LoopbackServer;
using test::ServedReply;

// A video page as a site gives it: pictures of three sizes without sound, two sounds, one
// small picture with sound, and a storyboard.
const char kSiteInfo[] = R"({
  "id": "abc123", "title": "A \"quoted\" / title", "uploader": "Someone",
  "upload_date": "20230304", "categories": ["Music"], "description": "Two\nlines",
  "duration": 212.5, "like_count": 42, "thumbnail": "http://127.0.0.1:1/t.jpg",
  "formats": [
    {"format_id": "sb0", "ext": "mhtml", "vcodec": "none", "acodec": "none"},
    {"format_id": "18", "ext": "mp4", "vcodec": "avc1.42001E", "acodec": "mp4a.40.2",
     "width": 640, "height": 360, "filesize": 1048576, "tbr": 500, "url": "http://v/18"},
    {"format_id": "135", "ext": "mp4", "vcodec": "avc1.4d401e", "acodec": "none",
     "width": 854, "height": 480, "tbr": 900, "url": "http://v/135"},
    {"format_id": "244", "ext": "webm", "vcodec": "vp9", "acodec": "none",
     "width": 854, "height": 480, "tbr": 950, "url": "http://v/244"},
    {"format_id": "136", "ext": "mp4", "vcodec": "avc1.4d401f", "acodec": "none",
     "width": 1280, "height": 720, "filesize": 4194304, "tbr": 2000, "url": "http://v/136"},
    {"format_id": "140", "ext": "m4a", "vcodec": "none", "acodec": "mp4a.40.2",
     "filesize": 1048576, "tbr": 128, "url": "http://v/140"},
    {"format_id": "251", "ext": "webm", "vcodec": "none", "acodec": "opus", "tbr": 160,
     "url": "http://v/251"}
  ]})";

// ParseVideoInfo takes yt-dlp's JSON text and an error string it fills on failure; every field
// checked below comes from one call on kSiteInfo.
TEST(YtDlpAnswers, AVideosInformationIsReadWhole) {
    QString error;
    const std::optional<VideoInfo> info = ParseVideoInfo(kSiteInfo, error);
    ASSERT_TRUE(info) << error.toStdString();
    EXPECT_EQ(info->id, QStringLiteral("abc123"));
    EXPECT_EQ(info->title, QStringLiteral("A \"quoted\" / title"));
    EXPECT_EQ(info->uploader, QStringLiteral("Someone"));
    // upload_date arrives as eight digits, 20230304, and must come back split with dashes.
    EXPECT_EQ(info->uploadDate, QStringLiteral("2023-03-04"));
    EXPECT_EQ(info->category, QStringLiteral("Music"));
    EXPECT_EQ(info->description, QStringLiteral("Two\nlines"));
    // The duration keeps its fraction here; the window test further down shows the same 212.5 as
    // whole seconds.
    EXPECT_DOUBLE_EQ(info->durationSeconds, 212.5);
    // like_count is a number, 42, and the rating is text built from it with " likes" after it.
    EXPECT_EQ(info->rating, QStringLiteral("42 likes"));
    // kSiteInfo lists seven formats; dropping sb0, which names neither a video nor a sound codec,
    // leaves six.
    EXPECT_EQ(info->formats.size(), 6); // the storyboard is no video

    // A playlist page gives its first video; garbage and empty answers give a reason.
    const std::optional<VideoInfo> first = ParseVideoInfo(
        R"({"_type": "playlist", "entries": [{"id": "x", "title": "First", "url": "http://v/x",
            "ext": "mp4", "format_id": "0"}]})",
        error);
    // Only entries[0] is read; that entry has its own url and format_id but no formats array.
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title, QStringLiteral("First"));
    // The entry's own url becomes its single format, so a flat entry still gives something to
    // download.
    ASSERT_EQ(first->formats.size(), 1);
    EXPECT_EQ(first->formats[0].url, QStringLiteral("http://v/x"));
    // The five answers are empty text, text that is not JSON, a JSON array, a playlist with no
    // entries and a video whose formats list is empty; each must give nullopt.
    for (const char* bad : {"", "not json {", "[1, 2]", R"({"_type": "playlist", "entries": []})",
                            R"({"id": "x", "formats": []})"}) {
        // Cleared on each pass so that a reason left by the previous answer cannot satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(ParseVideoInfo(bad, error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

// ChooseQuality gives one QualityChoice per Quality: whether it is offered, the selector for
// yt-dlp's -f, the address used to stream it, and a text describing it.
TEST(YtDlpAnswers, EachButtonStandsForAQuality) {
    QString error;
    const VideoInfo info = *ParseVideoInfo(kSiteInfo, error);
    const QualityChoice mp4 = ChooseQuality(info, Quality::Mp4);
    ASSERT_TRUE(mp4.offered);
    // The best MP4 picture of at most 480 lines, joined with the MP4 sound.
    EXPECT_EQ(mp4.selector, QStringLiteral("135+140"));
    // Of 135 and 244, both 854x480, the MP4 one is taken though 244's rate, 950, is higher; 18
    // qualifies too but has only 360 lines. The stream address is the picture part alone.
    EXPECT_EQ(mp4.streamUrl, QStringLiteral("http://v/135"));
    EXPECT_TRUE(mp4.description.contains(u"854x480")) << mp4.description.toStdString();
    // Codec names are cut at their first dot, avc1.4d401e to avc1 and mp4a.40.2 to mp4a; 135
    // carries no filesize and this text ends without a size.
    EXPECT_EQ(mp4.description, QStringLiteral("MP4, at most 480 lines: 854x480, avc1 + mp4a, MP4"));
    const QualityChoice hdLow = ChooseQuality(info, Quality::HdLow);
    ASSERT_TRUE(hdLow.offered);
    EXPECT_EQ(hdLow.selector, QStringLiteral("136+140"));
    // Both parts' sizes are added: 136's 4194304 bytes plus 140's 1048576 make 5242880, which is
    // 5.0 MB in units of 1048576 bytes.
    EXPECT_TRUE(hdLow.description.endsWith(u"5.0 MB")) << hdLow.description.toStdString();
    // Nothing above 720 lines: no 1080p.
    EXPECT_FALSE(ChooseQuality(info, Quality::HdHigh).offered);
    const QualityChoice sound = ChooseQuality(info, Quality::Sound);
    ASSERT_TRUE(sound.offered);
    // 251 has the higher rate, 160 against 128, yet the MP4 sound 140 is chosen.
    EXPECT_EQ(sound.selector, QStringLiteral("140"));

    // A page of one stream of unknown size: it is the MP4 button's, and only its.
    const VideoInfo single = *ParseVideoInfo(
        R"({"id": "p", "title": "T", "formats": [{"format_id": "0", "ext": "mp4",
            "vcodec": null, "url": "http://v/clip.mp4"}]})",
        error);
    // The one format has a null vcodec, no acodec and no height.
    const QualityChoice only = ChooseQuality(single, Quality::Mp4);
    EXPECT_TRUE(only.offered);
    EXPECT_EQ(only.selector, QStringLiteral("0"));
    // A null vcodec is not read as "none", so the stream is not taken as sound alone, and neither
    // HD quality offers it.
    for (const Quality q : {Quality::HdLow, Quality::HdHigh, Quality::Sound})
        EXPECT_FALSE(ChooseQuality(single, q).offered);
}

// A progress line is the word vidora-progress and seven fields, NA where a value is unknown,
// optionally followed by a state word.
TEST(YtDlpAnswers, ProgressLinesAndFailures) {
    const std::optional<YtDlpProgress> bytes =
        ParseYtDlpProgress("vidora-progress 2500 10000 NA 1048576.5 7 NA NA downloading\n");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->percent, 25);
    EXPECT_TRUE(bytes->downloading);
    // The state word finished turns downloading off, whatever the numbers say.
    EXPECT_FALSE(ParseYtDlpProgress("vidora-progress 1 1 NA NA NA NA NA finished")->downloading);
    EXPECT_EQ(bytes->secondsLeft, 7);
    // 1048576.5 bytes a second is shown as 1.0 MB/s and 7 seconds as 0:00:07, two blanks between
    // the parts.
    EXPECT_EQ(ProgressStatusText(*bytes), QStringLiteral("25 %  1.0 MB/s  0:00:07 left"));
    // Fragments of a playlist count where the bytes have no total.
    const std::optional<YtDlpProgress> fragments =
        ParseYtDlpProgress("vidora-progress 153972 NA NA NA NA 3 6");
    ASSERT_TRUE(fragments);
    EXPECT_EQ(fragments->percent, 50);
    // With both byte fields known, 1 of 2 gives 50 % without the fragment fields; a line without a
    // state word still parses.
    EXPECT_EQ(ParseYtDlpProgress("vidora-progress 1 2 3 4 5 NA NA")->percent, 50);
    EXPECT_FALSE(ParseYtDlpProgress("[download] 50% of 10MiB"));
    // Fewer than seven fields are refused.
    EXPECT_FALSE(ParseYtDlpProgress("vidora-progress 1 2"));

    // YtDlpFailureText takes yt-dlp's error output and exit code; the WARNING line is skipped and
    // the kept line loses its ERROR: prefix and newline.
    EXPECT_EQ(YtDlpFailureText("WARNING: x\nERROR: [generic] Unable to download: 404\n", 1),
              QStringLiteral("[generic] Unable to download: 404"));
    // An unsupported address gets a hint that yt-dlp is out of date added to it.
    const QString outdated = YtDlpFailureText("ERROR: Unsupported URL: http://x/\n", 1);
    EXPECT_TRUE(outdated.contains(u"out of date")) << outdated.toStdString();
    EXPECT_TRUE(YtDlpFailureText("ERROR: [youtube] x: Sign in to confirm you're not a bot", 1)
                    .contains(u"update it"));
    // With no error output at all, the exit code is the only reason given.
    EXPECT_EQ(YtDlpFailureText("", 2), QStringLiteral("yt-dlp ended with exit code 2"));
}

// YtDlpDownloadArguments takes the address, the -f selector, the working folder, an optional
// section in seconds and the socket timeout.
TEST(YtDlpAnswers, TheDownloadsArgumentsKeepTheAddressAnAddress) {
    const QStringList arguments =
        YtDlpDownloadArguments(QStringLiteral("-x http://h/v"), QStringLiteral("135+140"),
                               QStringLiteral("/d/.vidora-download-a"), VideoSection{2, 4}, 30);
    ASSERT_GE(arguments.size(), 2);
    // The address follows "--", so one starting with -x stays an address and is never read as an
    // option.
    EXPECT_EQ(arguments.at(arguments.size() - 2), QStringLiteral("--"));
    EXPECT_EQ(arguments.last(), QStringLiteral("-x http://h/v"));
    EXPECT_TRUE(arguments.contains(QStringLiteral("--ignore-config")));
    EXPECT_EQ(arguments.at(arguments.indexOf(QStringLiteral("-f")) + 1), QStringLiteral("135+140"));
    // home: and temp: both name the working folder, so part files and the finished file land in
    // one place.
    EXPECT_TRUE(arguments.contains(QStringLiteral("home:/d/.vidora-download-a")));
    EXPECT_TRUE(arguments.contains(QStringLiteral("temp:/d/.vidora-download-a")));
    // Section {2, 4} is written as the range *0:00:02-0:00:04, each bound as H:MM:SS.
    EXPECT_EQ(arguments.at(arguments.indexOf(QStringLiteral("--download-sections")) + 1),
              QStringLiteral("*0:00:02-0:00:04"));
    EXPECT_EQ(arguments.at(arguments.indexOf(QStringLiteral("--socket-timeout")) + 1),
              QStringLiteral("30"));
    const QStringList whole = YtDlpDownloadArguments(
        QStringLiteral("http://h/v"), QStringLiteral("18"), QStringLiteral("/d"), std::nullopt, 30);
    EXPECT_FALSE(whole.contains(QStringLiteral("--download-sections")));
    // Nothing is written before a button is pressed: not even yt-dlp's cache.
    EXPECT_EQ(YtDlpInfoArguments(QStringLiteral("http://h/v"), 30).mid(0, 4),
              (QStringList{"--ignore-config", "--no-cache-dir", "-J", "--no-playlist"}));
    EXPECT_TRUE(whole.contains(QStringLiteral("--no-cache-dir")));
}

// The window with a stand-in yt-dlp, on a loopback page that has no format map.
class YtDlpStandIn : public ::testing::Test {
protected:
    // Each test gets fresh folders and its own server; /page is plain HTML with a title and no
    // format map.
    void SetUp() override {
        ASSERT_TRUE(m_folders.isValid());
        ASSERT_TRUE(m_server.start());
        ServedReply page;
        page.body = "<html><title>No map here</title></html>";
        m_server.serve(QStringLiteral("/page"), page);
    }
    // The program override outlives the fixture, so it is reset to empty; otherwise the next test
    // would still run this test's script.
    void TearDown() override { YtDlp::setProgramForTesting({}); }
    // Writes the body as an executable named yt-dlp in the test folder and makes YtDlp run it; a
    // later call overwrites the same file, replacing the script.
    void standIn(const QByteArray& body) {
        const QString path = m_folders.path(QStringLiteral("yt-dlp"));
        test::writeExecutable(path, body);
        YtDlp::setProgramForTesting(path);
    }
    // findChild returns null for an unknown name, and callers use the result unchecked.
    QPushButton* button(DownloadWindow& window, const char* name) {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // "Get Direct Link" on the page; the one message it gave.
    QString getDirectLink(DownloadWindow& window) {
        // Cleared first so the result holds only what this click showed.
        m_messages.shown.clear();
        auto* address = window.findChild<QLineEdit*>(QStringLiteral("txtWatchUrl"));
        address->setText(m_server.url(QStringLiteral("/page")));
        QTest::mouseClick(button(window, "cmdG"), Qt::LeftButton);
        // One message is returned as is; none or several are joined with | and marked, so no
        // message at all gives just "<not one>".
        return m_messages.shown.size() == 1 ? m_messages.shown[0]
                                            : m_messages.shown.join(u'|') + u"<not one>";
    }
    // The window is still usable: the address can be changed and read again, no format is
    // offered.
    void expectUsable(DownloadWindow& window) {
        // After a failure none of the four quality buttons may stay enabled, while Preview does.
        for (const char* name : {"getMp4", "getHDH", "getHDL", "getFlv"})
            EXPECT_FALSE(button(window, name)->isEnabled()) << name;
        EXPECT_TRUE(button(window, "cmdPR")->isEnabled());
        auto* address = window.findChild<QLineEdit*>(QStringLiteral("txtWatchUrl"));
        EXPECT_TRUE(address->isEnabled());
        // Editing the address must leave Get Direct Link enabled for another try.
        address->setText(address->text() + QStringLiteral("?again"));
        EXPECT_TRUE(button(window, "cmdG")->isEnabled());
    }

    test::DownloadFolders m_folders;
    LoopbackServer m_server;
    // Collects every message the window shows; tests read it after each action.
    test::MessageRecorder m_messages;
};

TEST_F(YtDlpStandIn, MissingOrUnstartableGivesAClearMessage) {
    YtDlp::setProgramForTesting(m_folders.path(QStringLiteral("no-such-yt-dlp")));
    DownloadWindow window;
    window.show();
    QString shown = getDirectLink(window);
    EXPECT_TRUE(shown.startsWith(u"error: Something Went Wrong\nyt-dlp is not installed"))
        << shown.toStdString();
    expectUsable(window);

    // It is there but cannot run (its interpreter is missing).
    standIn("#!/no/such/interpreter\n");
    // The file exists and is executable but cannot run, since the interpreter in its first line is
    // missing; this is told apart from a missing program.
    shown = getDirectLink(window);
    EXPECT_TRUE(shown.contains(u"could not be started")) << shown.toStdString();
    expectUsable(window);
}

TEST_F(YtDlpStandIn, FailuresAndGarbageGiveTheirReason) {
    // The script prints an unsupported-address error naming its eighth argument and exits 1; the
    // check below holds only while the address is the eighth argument of the information call.
    standIn("#!/bin/sh\necho 'ERROR: Unsupported URL: '\"$8\" >&2\nexit 1\n");
    DownloadWindow window;
    window.show();
    QString shown = getDirectLink(window);
    EXPECT_TRUE(shown.contains(u"Unsupported URL: " + m_server.url(QStringLiteral("/page"))))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"out of date")) << shown.toStdString();
    expectUsable(window);

    // The output starts like JSON and breaks off with exit code 0, so only the parse can tell it
    // failed.
    standIn("#!/bin/sh\necho '{\"id\": \"x\", \"title\": garbage'\nexit 0\n");
    shown = getDirectLink(window);
    EXPECT_TRUE(shown.contains(u"no readable information")) << shown.toStdString();
    expectUsable(window);

    // Endless output is not kept.
    standIn("#!/bin/sh\nexec yes '{\"id\": \"x\"}'\n");
    // The 100000-byte cap is met long before the 20000 ms limit; ending under 10 seconds shows the
    // cap, not the timer, stops the endless output.
    window.ytDlp().setLimits({.infoMs = 20000, .maxInfoBytes = 100000});
    QElapsedTimer clock;
    clock.start();
    shown = getDirectLink(window);
    EXPECT_TRUE(shown.contains(u"more about this address than any video needs"))
        << shown.toStdString();
    EXPECT_LT(clock.elapsed(), 10000);
    expectUsable(window);
}

TEST_F(YtDlpStandIn, AHangingYtDlpIsStoppedWithWhatItStarted) {
    const QString childFile = m_folders.path(QStringLiteral("child.pid"));
    // The script starts a 600-second sleep in the background, writes that child's process id to
    // child.pid and waits for it.
    standIn("#!/bin/bash\nsleep 600 &\necho $! > '" + childFile.toUtf8() + "'\nwait\n");
    DownloadWindow window;
    window.show();
    // 1500 ms appears as 1.5 seconds in the message below.
    window.ytDlp().setLimits({.infoMs = 1500});
    QElapsedTimer clock;
    clock.start();
    const QString shown = getDirectLink(window);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(shown.contains(u"did not answer within 1.5 seconds")) << shown.toStdString();
    expectUsable(window);
    const QByteArray child = test::contentOf(childFile).trimmed();
    // An empty file would mean the script never started its child.
    ASSERT_FALSE(child.isEmpty());
    // The child it started is gone too (a zombie is no longer running).
    const auto running = [&child] {
        QFile status(QStringLiteral("/proc/") + QString::fromLatin1(child) +
                     QStringLiteral("/status"));
        // Running means the /proc entry still opens and its State line is not Z; once the process
        // is gone the open fails.
        return status.open(QIODevice::ReadOnly) && !status.readAll().contains("\nState:\tZ");
    };
    // Up to five seconds are allowed for the child to stop after the window gives up.
    EXPECT_TRUE(test::waitFor([&] { return !running(); }, 5000)) << child.toStdString();
}

TEST_F(YtDlpStandIn, ClosingTheWindowStopsYtDlp) {
    // exec makes the sleep the yt-dlp process itself.
    standIn("#!/bin/bash\nexec sleep 600\n");
    DownloadWindow window;
    window.show();
    // Closed while yt-dlp runs.
    QTimer poll;
    // The timer fires only while the click is still being handled, so the window must keep
    // processing events while yt-dlp runs; it closes as soon as isRunning turns true.
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (window.ytDlp().isRunning())
            window.close();
    });
    poll.start(20);
    QElapsedTimer clock;
    clock.start();
    getDirectLink(window);
    // Ending far short of the 600-second sleep shows closing stopped the run.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.ytDlp().isRunning());
    // A run ended by closing shows no message at all.
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
}

// Records its arguments and runs until it reads the quit key, as the player does.
const char kFakePlayer[] = R"(#!/bin/bash
printf '%s\n' "$@" > "$(dirname "$0")/player-args.txt"
while IFS= read -r -n1 key; do [ "$key" = q ] && exit 0; done
exit 0
)";

TEST_F(YtDlpStandIn, ItsAnswerFillsTheWindowAndTheButtonsStandForQualities) {
    // Previews play through a program named mp.dll in the program folder; this one only records
    // its arguments.
    test::writeExecutable(m_folders.program() + QStringLiteral("mp.dll"), kFakePlayer);
    // The stand-in answers with the site's formats, their addresses on this server.
    QByteArray info = kSiteInfo;
    info.replace("http://v/", m_server.url(QStringLiteral("/v/")).toUtf8());
    const QString answer = m_folders.path(QStringLiteral("answer.json"));
    ASSERT_TRUE(test::writeFile(answer, info));
    // The script ignores its arguments and always prints the answer file.
    standIn("#!/bin/sh\ncat '" + answer.toUtf8() + "'\n");
    DownloadWindow window;
    window.show();
    // Success shows no message, so only the marker comes back.
    EXPECT_EQ(getDirectLink(window), QStringLiteral("<not one>"));
    const auto label = [&window](const char* name) {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    EXPECT_EQ(label("lblTitle1"), QStringLiteral("A \"quoted\" / title"));
    EXPECT_EQ(label("lblAuthor"), QStringLiteral("Someone"));
    EXPECT_EQ(label("lblPublished"), QStringLiteral("2023-03-04"));
    EXPECT_EQ(label("lblCat"), QStringLiteral("Music"));
    // 212.5 seconds is shown as whole seconds, 212, with " Sec." after it.
    EXPECT_EQ(label("lblDur"), QStringLiteral("212 Sec."));
    EXPECT_EQ(label("lblRating"), QStringLiteral("42 likes"));
    EXPECT_EQ(label("lblTitle"), QStringLiteral("Complete!"));
    // Captions and places stay; what each button gets is its tooltip.
    EXPECT_EQ(button(window, "getMp4")->text(), QStringLiteral("Get MP4"));
    EXPECT_TRUE(button(window, "getMp4")->isEnabled());
    EXPECT_TRUE(button(window, "getMp4")->toolTip().contains(u"854x480"));
    EXPECT_TRUE(button(window, "getHDH")->isEnabled());
    // getHDH carries the 1280x720 stream ChooseQuality gave Quality::HdLow, and getHDL is off just
    // as Quality::HdHigh had nothing to offer.
    EXPECT_TRUE(button(window, "getHDH")->toolTip().contains(u"1280x720"));
    EXPECT_FALSE(button(window, "getHDL")->isEnabled());
    EXPECT_TRUE(button(window, "getFlv")->isEnabled());
    EXPECT_TRUE(button(window, "getFlv")->toolTip().startsWith(u"Sound alone"));

    // "Preview" plays the 480-line stream.
    QTest::mouseClick(button(window, "cmdPR"), Qt::LeftButton);
    // The player writes its arguments only once it runs, hence the waits below.
    ASSERT_TRUE(window.isPreviewPlaying());
    const QString arguments = m_folders.program() + QStringLiteral("player-args.txt");
    // The file can exist before printf has written into it, so its content is waited for
    // separately.
    ASSERT_TRUE(test::waitFor([&] { return QFileInfo::exists(arguments); }, 5000));
    EXPECT_TRUE(test::waitFor(
        [&] {
            // The last argument is 135's address, the picture part of the Mp4 choice, without
            // 140's sound.
            return test::contentOf(arguments).trimmed().endsWith(
                m_server.url(QStringLiteral("/v/135")).toUtf8());
        },
        5000))
        << test::contentOf(arguments).toStdString();
}

// Answers -J with a video whose title tries to leave the folder; a download writes the file
// into the folder it is given (-P home:) and names it, as yt-dlp does, or names another file.
const char kStandInAnswer[] = R"(#!/bin/bash
for a in "$@"; do case "$a" in home:*) folder="${a#home:}";; -J) info=1;; esac; done
if [ -n "$info" ]; then
  echo '{"id": "v1", "title": "../../escape", "formats": [{"format_id": "18", "ext": "mp4",
    "vcodec": "avc1", "acodec": "mp4a", "height": 360, "url": "http://127.0.0.1:1/v"}]}'
  exit 0
fi
)";
// Appended after kStandInAnswer, which exits when -J was given, so these lines run only for a
// download and use the folder read from home:. It reports half and then all of 1000 bytes, writes
// download.mp4 there and prints a path last: that file, or a file outside the folder when
// name-another exists beside the script.
const char kDownloadingStandIn[] = R"(
echo 'vidora-progress 500 1000 NA 2048 3 NA NA downloading'
printf 'video bytes' > "$folder/download.mp4"
echo 'vidora-progress 1000 1000 NA 2048 0 NA NA finished'
if [ -e "$(dirname "$0")/name-another" ]; then echo /etc/passwd; else echo "$folder/download.mp4"; fi
)";

TEST_F(YtDlpStandIn, AFinishedFileStaysInTheDownloadFolderWhateverTheTitleSays) {
    standIn(QByteArray(kStandInAnswer) + kDownloadingStandIn);
    DownloadWindow window;
    window.show();
    getDirectLink(window);
    ASSERT_TRUE(button(window, "getMp4")->isEnabled());
    // Records any addToJobList signal the download emits.
    QSignalSpy added(&window, &DownloadWindow::addToJobList);
    // The checks right after the click read the finished file, so the download has ended when the
    // click returns.
    QTest::mouseClick(button(window, "getMp4"), Qt::LeftButton);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    // The title ../../escape becomes .._.._escape.mp4: each slash turns into an underscore, so the
    // name cannot reach other folders.
    const QString file = m_folders.downloads() + QStringLiteral("/.._.._escape.mp4");
    EXPECT_EQ(test::contentOf(file), QByteArray("video bytes"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
              QStringLiteral("Saved as ") + file);
    // The last progress line, 1000 of 1000 bytes, leaves 100 % in Label2.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("100 % "));
    EXPECT_FALSE(QFileInfo::exists(m_folders.path(QStringLiteral("escape.mp4"))));
    // The box is not ticked: nothing goes to the job list.
    EXPECT_EQ(added.size(), 0);
    // Hidden entries are listed too, so a leftover working folder would show; the finished file is
    // the only entry.
    EXPECT_EQ(QDir(m_folders.downloads())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{".._.._escape.mp4"});

    // A yt-dlp that names a file outside its folder is not believed: nothing is moved.
    ASSERT_TRUE(test::writeFile(m_folders.path(QStringLiteral("name-another")), ""));
    QTest::mouseClick(button(window, "getMp4"), Qt::LeftButton);
    ASSERT_EQ(m_messages.shown.size(), 1) << m_messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(m_messages.shown[0].contains(u"did not say where the finished file is"));
    EXPECT_TRUE(m_messages.shown[0].contains(u"What arrived is kept in"));
    // The file the script named is left where it is, and the first download stays untouched.
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/etc/passwd")));
    EXPECT_EQ(test::contentOf(file), QByteArray("video bytes"));
}

TEST_F(YtDlpStandIn, ADownloadThatBringsTooLittleEndsAsSlowConnection) {
    // A few bytes, then nothing (and no end) from a yt-dlp that waits on a child of its own.
    standIn(QByteArray(kStandInAnswer) +
            "echo 'vidora-progress 100 100000 NA 10 NA NA NA downloading'\n"
            "printf 'some' > \"$folder/download.mp4.part\"\nsleep 600 &\nwait\n");
    DownloadWindow window;
    window.show();
    getDirectLink(window);
    // A 600 ms rate window; the message shows it as 0.6 seconds.
    window.ytDlp().setLimits({.rateWindowMs = 600});
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(button(window, "getMp4"), Qt::LeftButton);
    // At least 550 ms: the whole window must pass before the rate is judged, with some slack for
    // timers.
    EXPECT_GE(clock.elapsed(), 550);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(window.ytDlp().isRunning());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(),
              QStringLiteral("Slow Connection"));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].contains(u"Less than 1 KB/s arrived over 0.6 seconds"))
        << m_messages.shown[0].toStdString();
    EXPECT_TRUE(m_messages.shown[0].contains(u"What arrived is kept in"));
    // Nothing took the final name; the window is usable again.
    EXPECT_TRUE(QDir(m_folders.downloads()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(button(window, "getMp4")->isEnabled());
}

} // namespace
} // namespace vidora
