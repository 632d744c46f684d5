// The download window with the real yt-dlp against the test's own loopback server: an HTML5
// page with a <video> of a generated MP4, and an HLS playlist of a generated clip.
#include "download/DownloadWindow.h"
#include "download/Folders.h"
#include "download/LoopbackServer.h"
#include "platform/Settings.h"
#include "support/EventLoop.h"
#include "support/Media.h"
#include "support/Recorders.h"
#include "webvideo/PartialDownload.h"
#include "webvideo/YtDlp.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vidora {
namespace {

using test::LoopbackServer;
using test::ServedReply;

// Length in seconds of the generated clip; each test expects the duration label to read "6 Sec."
// and whole downloads to last about this long.
constexpr int kClipSeconds = 6;
// Number of HLS segment routes served, as /hls/seg0.ts to /hls/seg5.ts; the fragment test treats 0
// to 2 as the ones before the stalled segment and 3 to 5 as the rest.
constexpr int kSegments = 6;

// Each test gets its own download folders, media folder, loopback server and message recorder, and
// SetUp fills the server before the test body runs.
class YtDlpE2e : public ::testing::Test {
protected:
    // Builds every medium the tests share: one MP4 served with range support, an HTML page whose
    // <video> points at it, and an HLS copy of the same clip split into segments.
    void SetUp() override {
        if (YtDlp::program().isEmpty())
            GTEST_SKIP() << "skipped: yt-dlp is not installed (scripts/install-deps.sh installs "
                            "the Debian package yt-dlp)";
        // A fatal assertion in SetUp ends the test before its body runs, so later steps can assume
        // the folders, media directory and server all exist.
        ASSERT_TRUE(m_folders.isValid());
        ASSERT_TRUE(m_media.isValid());
        ASSERT_TRUE(m_server.start());
        // H.264 and AAC with a key frame every 10 pictures (sections cut near where asked),
        // the index at the front (the stream can be read from its start).
        const QString clip = m_media.filePath(QStringLiteral("clip.mp4"));
        // Both lavfi inputs last kClipSeconds, and -shortest ends the output with the shorter of
        // the two.
        ASSERT_TRUE(ffmpeg(sources(QStringLiteral("320x240"), kClipSeconds) +
                           QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-g", "10",
                                       "-pix_fmt", "yuv420p", "-b:v", "400k", "-c:a", "aac",
                                       "-movflags", "+faststart", "-shortest", clip}));
        // The exact bytes are kept so downloads can be compared with the source byte for byte, and
        // so the resume test can serve the same body with a stall.
        m_clip = test::contentOf(clip);
        ServedReply video;
        video.body = m_clip;
        // Range support is what lets the resume test expect a Range header on the second request.
        video.acceptsRanges = true;
        video.headers = {{"Content-Type", "video/mp4"}};
        m_server.serve(QStringLiteral("/media/clip.mp4"), video);
        ServedReply page;
        // The title "My Clip" is what the first test expects at the start of lblTitle1; the src is
        // relative, so it resolves against the page's own address on this server.
        page.body = "<html><head><title>My Clip</title></head><body>"
                    "<video src=\"/media/clip.mp4\" controls></video></body></html>";
        page.headers = {{"Content-Type", "text/html"}};
        m_server.serve(QStringLiteral("/watch/page.html"), page);

        // Stream copy keeps the codecs of clip.mp4; -hls_list_size 0 keeps every segment in the
        // playlist, and the segment names stay relative, so they resolve under /hls/.
        ASSERT_TRUE(ffmpeg({"-i", clip, "-c", "copy", "-f", "hls", "-hls_time", "1",
                            "-hls_list_size", "0", "-hls_segment_filename",
                            m_media.filePath("seg%d.ts"), m_media.filePath("clip.m3u8")}));
        ServedReply playlist;
        // The playlist is read only after ffmpeg has finished writing it.
        playlist.body = test::contentOf(m_media.filePath(QStringLiteral("clip.m3u8")));
        playlist.headers = {{"Content-Type", "application/vnd.apple.mpegurl"}};
        m_server.serve(QStringLiteral("/hls/clip.m3u8"), playlist);
        // A stallAfter of -1 is the value the tests use for a segment served whole.
        for (int i = 0; i < kSegments; ++i)
            serveSegment(i, -1);
    }
    // FFmpeg's generated picture and tone as its two inputs.
    static QStringList sources(const QString& size, int seconds) {
        return {"-f", "lavfi",
                "-i", QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size).arg(seconds),
                "-f", "lavfi",
                "-i", QStringLiteral("sine=frequency=440:duration=%1").arg(seconds)};
    }
    // Returning an AssertionResult lets ASSERT_TRUE print ffmpeg's error output; "-v error" limits
    // that output to errors, and "-y" overwrites files left by an earlier run.
    static ::testing::AssertionResult ffmpeg(const QStringList& arguments) {
        QString output;
        if (test::runProgram(QStringLiteral("ffmpeg"),
                             QStringList{"-nostdin", "-v", "error", "-y"} + arguments, 120000,
                             &output) == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << output.toStdString();
    }
    // The tests rely on a later serve of the same path replacing the earlier reply: the fragment
    // test stalls segment 3, then serves it whole.
    void serveSegment(int i, qint64 stallAfter) {
        ServedReply segment;
        segment.body = test::contentOf(m_media.filePath(QStringLiteral("seg%1.ts").arg(i)));
        segment.stallAfter = stallAfter;
        m_server.serve(QStringLiteral("/hls/seg%1.ts").arg(i), segment);
    }
    // The number of requests the server has seen for one segment, used to tell fetched fragments
    // from reused ones.
    int segmentRequests(int i) const {
        return m_server.requestCount(QStringLiteral("/hls/seg%1.ts").arg(i));
    }
    QPushButton* button(DownloadWindow& window, const char* name) {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The label is dereferenced without a check, so a wrong object name crashes the test instead
    // of failing it.
    QString text(DownloadWindow& window, const char* name) {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    void setTimes(DownloadWindow& window, const QString& from, const QString& to) {
        window.findChild<QLineEdit*>(QStringLiteral("txtFrom"))->setText(from);
        window.findChild<QLineEdit*>(QStringLiteral("txtTo"))->setText(to);
    }
    // Fills the address field and presses cmdG; the assertions that follow read the window
    // straight after the click.
    void getDirectLink(DownloadWindow& window, const QString& path) {
        window.findChild<QLineEdit*>(QStringLiteral("txtWatchUrl"))->setText(m_server.url(path));
        QTest::mouseClick(button(window, "cmdG"), Qt::LeftButton);
    }
    // The file the last download named in the status.
    QString savedFile(DownloadWindow& window) {
        // "Saved as " has 9 characters, so mid(9) is the path; any other status gives an empty
        // string, which later ASSERT_FALSE or probe checks catch.
        const QString status = text(window, "lblTitle");
        return status.startsWith(u"Saved as ") ? status.mid(9) : QString();
    }
    // The bytes of the video kept in private download folders so far.
    qint64 keptBytes() const {
        qint64 bytes = 0;
        // The walk is recursive and includes hidden entries, so partial folders below the download
        // folder and their contents are counted.
        QDirIterator files(m_folders.downloads(), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            // The folder's record of its address is no part of the video.
            if (file.path().contains(QString::fromUtf16(PartialDownload::kPartialFolderPrefix)) &&
                file.fileName() != u".link")
                bytes += file.size();
        }
        // Example: a partial folder holding 500000 bytes of video and its .link file gives 500000.
        return bytes;
    }
    // Presses the button and closes the window once the condition holds.
    void pressAndCloseWhen(DownloadWindow& window, const char* name,
                           const std::function<bool()>& condition) {
        // The timer starts before the click so it can fire while the click's download is running,
        // checking every 20 ms.
        QTimer poll;
        // The window is the receiver context, so the connection ends with the window; the lambda's
        // references stay valid because poll and condition outlive the click.
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            if (window.isVisible() && condition())
                window.close();
        });
        poll.start(20);
        QTest::mouseClick(button(window, name), Qt::LeftButton);
    }

    // Gives the download folder that savedFile results and keptBytes are checked against.
    test::DownloadFolders m_folders;
    QTemporaryDir m_media;
    QByteArray m_clip;
    LoopbackServer m_server;
    // Records the messages the window shows; most steps assert this list is still empty, and the
    // refused-times step expects exactly one.
    test::MessageRecorder m_messages;
};

TEST_F(YtDlpE2e, AnHtml5PageFillsTheWindowAndDownloadsTheVideoAndASection) {
    DownloadWindow window;
    window.show();
    getDirectLink(window, QStringLiteral("/watch/page.html"));
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    // The page title is what lblTitle1 starts with.
    EXPECT_TRUE(text(window, "lblTitle1").startsWith(u"My Clip"))
        << text(window, "lblTitle1").toStdString();
    // yt-dlp gives no length for such a page: the stream's own.
    EXPECT_EQ(text(window, "lblDur"), QStringLiteral("%1 Sec.").arg(kClipSeconds));
    // One stream of unknown size: the MP4 button's.
    EXPECT_TRUE(button(window, "getMp4")->isEnabled());
    EXPECT_FALSE(button(window, "getMp4")->toolTip().isEmpty());
    // With only one stream, the quality buttons other than MP4 stay disabled.
    for (const char* name : {"getHDH", "getHDL", "getFlv"})
        EXPECT_FALSE(button(window, name)->isEnabled()) << name;

    // "Add to the job list when done" is remembered and hands the finished file on.
    window.findChild<QCheckBox*>(QStringLiteral("chkAddToJobList"))->setChecked(true);
    // Ticking the box stores the setting at once, before any download starts.
    EXPECT_TRUE(Settings().addDownloadsToJobList());
    // The spy is attached before the click, so the single emission carrying the finished path is
    // caught.
    QSignalSpy added(&window, &DownloadWindow::addToJobList);
    QTest::mouseClick(button(window, "getMp4"), Qt::LeftButton);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    const QString whole = savedFile(window);
    ASSERT_FALSE(whole.isEmpty()) << text(window, "lblTitle").toStdString();
    // The finished file lies in the download folder itself, not in a subfolder.
    EXPECT_EQ(QFileInfo(whole).path(), m_folders.downloads());
    EXPECT_EQ(test::contentOf(whole), m_clip);
    EXPECT_EQ(text(window, "Label2"), QStringLiteral("100 % "));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0][0].toString(), whole);

    // Only 0:00:02 to 0:00:04.
    setTimes(window, QStringLiteral("0:00:02"), QStringLiteral("0:00:04"));
    QTest::mouseClick(button(window, "getMp4"), Qt::LeftButton);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    const QString section = savedFile(window);
    ASSERT_FALSE(section.isEmpty());
    // The section is saved under a name of its own and does not overwrite the whole file.
    EXPECT_NE(section, whole);
    const test::MediaInfo part = test::probeMedia(section);
    // The 0.5 s tolerance covers cutting at key frames: -g 10 at 25 pictures a second puts one
    // every 0.4 s.
    EXPECT_NEAR(part.duration, 2.0, 0.5);
    EXPECT_EQ(part.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(part.audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(part.width, 320);
    // Nothing is left behind in the download folder.
    EXPECT_EQ(QDir(m_folders.downloads())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              2);

    // Times that are no times are refused before anything starts.
    setTimes(window, QStringLiteral("0:00:04"), QStringLiteral("0:00:02"));
    QTest::mouseClick(button(window, "getMp4"), Qt::LeftButton);
    // The recorder was empty until now, so one message means the reversed times alone were
    // refused.
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].contains(u"From comes before To"));
}

TEST_F(YtDlpE2e, AnHlsPlaylistDownloadsWithItsStreamsAndASection) {
    DownloadWindow window;
    window.show();
    getDirectLink(window, QStringLiteral("/hls/clip.m3u8"));
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    // A playlist has no page title, so only a non-empty title is required.
    EXPECT_FALSE(text(window, "lblTitle1").isEmpty());
    EXPECT_EQ(text(window, "lblDur"), QStringLiteral("%1 Sec.").arg(kClipSeconds));
    ASSERT_TRUE(button(window, "getMp4")->isEnabled());
    QTest::mouseClick(button(window, "getMp4"), Qt::LeftButton);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    // The HLS result is compared with a probe of the source clip, since the segments were made by
    // stream copy.
    const test::MediaInfo source = test::probeMedia(m_media.filePath(QStringLiteral("clip.mp4")));
    const test::MediaInfo got = test::probeMedia(savedFile(window));
    ASSERT_TRUE(got.readable) << savedFile(window).toStdString();
    EXPECT_EQ(got.videoCodec, source.videoCodec);
    EXPECT_EQ(got.audioCodec, source.audioCodec);
    EXPECT_EQ(got.width, source.width);
    EXPECT_EQ(got.height, source.height);
    EXPECT_NEAR(got.duration, source.duration, 0.5);

    setTimes(window, QStringLiteral("0:00:02"), QStringLiteral("0:00:04"));
    QTest::mouseClick(button(window, "getMp4"), Qt::LeftButton);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    const test::MediaInfo part = test::probeMedia(savedFile(window));
    EXPECT_NEAR(part.duration, 2.0, 0.5);
    EXPECT_EQ(part.videoCodec, source.videoCodec);
    EXPECT_EQ(part.audioCodec, source.audioCodec);
}

TEST_F(YtDlpE2e, AClosedMp4DownloadContinuesWithARangeRequest) {
    ServedReply stalling;
    stalling.body = m_clip;
    stalling.acceptsRanges = true;
    // The reply stops halfway, so the download cannot finish and some of the file stays on disk.
    stalling.stallAfter = m_clip.size() / 2;
    m_server.serve(QStringLiteral("/media/clip.mp4"), stalling);
    {
        DownloadWindow window;
        window.show();
        getDirectLink(window, QStringLiteral("/watch/page.html"));
        ASSERT_TRUE(button(window, "getMp4")->isEnabled());
        // A quarter is below the halfway stall, so the condition can come true before the server
        // stops sending.
        pressAndCloseWhen(window, "getMp4", [&] { return keptBytes() >= m_clip.size() / 4; });
        EXPECT_FALSE(window.isVisible());
        // Closing the window must also stop the running yt-dlp.
        EXPECT_FALSE(window.ytDlp().isRunning());
    }
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    // Measured after the window is destroyed, this is the offset the next download should resume
    // from.
    const qint64 kept = keptBytes();
    ASSERT_GE(kept, m_clip.size() / 4);
    // No finished name yet: only the private folder.
    EXPECT_EQ(QDir(m_folders.downloads()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    // The same reply without the stall replaces the route for the second window.
    stalling.stallAfter = -1;
    m_server.serve(QStringLiteral("/media/clip.mp4"), stalling);
    DownloadWindow again;
    again.show();
    getDirectLink(again, QStringLiteral("/watch/page.html"));
    QTest::mouseClick(button(again, "getMp4"), Qt::LeftButton);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    const QByteArray request = m_server.lastRequest(QStringLiteral("/media/clip.mp4"));
    // A leading \r\n makes this match a header line; example: 300000 bytes kept must give "Range:
    // bytes=300000-".
    EXPECT_TRUE(request.contains(QByteArray("\r\nRange: bytes=" + QByteArray::number(kept) + '-')))
        << request.toStdString();
    EXPECT_EQ(test::contentOf(savedFile(again)), m_clip);
    // Once the file is finished, the partial folder holding the kept bytes is gone.
    EXPECT_EQ(keptBytes(), 0);
}

TEST_F(YtDlpE2e, AClosedHlsDownloadDoesNotFetchItsFragmentsAgain) {
    // Segment 3 stops after 100 bytes, so segments 0 to 2 can be complete while 3 never finishes.
    serveSegment(3, 100);
    {
        DownloadWindow window;
        window.show();
        getDirectLink(window, QStringLiteral("/hls/clip.m3u8"));
        ASSERT_TRUE(button(window, "getMp4")->isEnabled());
        // The window closes as soon as segment 3 has been asked for, which leaves fragments 0 to 2
        // on disk.
        pressAndCloseWhen(window, "getMp4", [&] { return segmentRequests(3) > 0; });
    }
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    serveSegment(3, -1);
    DownloadWindow again;
    again.show();
    getDirectLink(again, QStringLiteral("/hls/clip.m3u8"));
    // Counts are taken after the link is read, so only the download's own requests are compared.
    int before[kSegments];
    for (int i = 0; i < kSegments; ++i)
        before[i] = segmentRequests(i);
    QTest::mouseClick(button(again, "getMp4"), Qt::LeftButton);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(segmentRequests(i), before[i]) << "fragment " << i << " was fetched again";
    // Each segment from the stalled one on is fetched exactly once more.
    for (int i = 3; i < kSegments; ++i)
        EXPECT_EQ(segmentRequests(i), before[i] + 1) << "fragment " << i;
    const test::MediaInfo got = test::probeMedia(savedFile(again));
    EXPECT_NEAR(got.duration, kClipSeconds, 0.5);
}

TEST_F(YtDlpE2e, ADashManifestOffersQualitiesAndJoinsPictureAndSound) {
    // Pictures of 480 and 720 lines and a sound, each a stream of its own.
    QTemporaryDir dash;
    ASSERT_TRUE(dash.isValid());
    // Two mappings of the same picture are scaled to 854x480 and 1280x720, with the sound as a
    // third stream; the adaptation sets keep pictures and sound apart, in 2 s segments over 4 s.
    ASSERT_TRUE(ffmpeg(sources(QStringLiteral("1280x720"), 4) +
                       QStringList{"-map",
                                   "0:v",
                                   "-map",
                                   "0:v",
                                   "-map",
                                   "1:a",
                                   "-c:v",
                                   "libx264",
                                   "-preset",
                                   "ultrafast",
                                   "-g",
                                   "25",
                                   "-pix_fmt",
                                   "yuv420p",
                                   "-s:v:0",
                                   "854x480",
                                   "-s:v:1",
                                   "1280x720",
                                   "-c:a",
                                   "aac",
                                   "-f",
                                   "dash",
                                   "-seg_duration",
                                   "2",
                                   "-adaptation_sets",
                                   "id=0,streams=v id=1,streams=a",
                                   dash.filePath(QStringLiteral("clip.mpd"))}));
    // Every file ffmpeg wrote is served under /dash/, so the names in the manifest resolve.
    for (const QString& name : QDir(dash.path()).entryList(QDir::Files)) {
        ServedReply file;
        file.body = test::contentOf(dash.filePath(name));
        m_server.serve(QStringLiteral("/dash/") + name, file);
    }
    DownloadWindow window;
    window.show();
    getDirectLink(window, QStringLiteral("/dash/clip.mpd"));
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(button(window, "getMp4")->isEnabled());
    EXPECT_TRUE(button(window, "getHDH")->isEnabled());
    // With these two picture sizes and a sound, getHDL is the one quality button left disabled.
    EXPECT_FALSE(button(window, "getHDL")->isEnabled());
    EXPECT_TRUE(button(window, "getFlv")->isEnabled());
    EXPECT_TRUE(button(window, "getHDH")->toolTip().contains(u"1280x720, avc1 + mp4a, MP4"))
        << button(window, "getHDH")->toolTip().toStdString();

    // The question the window asks before this download is answered with true by the test instead
    // of a person.
    window.setDownloadOrPlayQuestion([] { return true; });
    QTest::mouseClick(button(window, "getHDH"), Qt::LeftButton);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    const test::MediaInfo joined = test::probeMedia(savedFile(window));
    // The 720-line picture was chosen and joined with the separate sound stream into one file.
    EXPECT_EQ(joined.height, 720);
    EXPECT_EQ(joined.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(joined.audioCodec, QStringLiteral("aac"));
    EXPECT_NEAR(joined.duration, 4.0, 0.5);

    QTest::mouseClick(button(window, "getFlv"), Qt::LeftButton);
    ASSERT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    const test::MediaInfo sound = test::probeMedia(savedFile(window));
    // In this manifest getFlv yields the sound stream alone, with no picture.
    EXPECT_FALSE(sound.hasVideo);
    EXPECT_EQ(sound.audioCodec, QStringLiteral("aac"));
}

} // namespace
} // namespace vidora
