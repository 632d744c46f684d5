// Pages, thumbnails and downloads against a loopback HTTP server the tests run themselves.
#include "download/Folders.h"
#include "download/LoopbackServer.h"
#include "download/WatchPages.h"
#include "platform/Paths.h"
#include "support/HomeGuard.h"
#include "support/Recorders.h"
#include "webvideo/PartialDownload.h"
#include "webvideo/Transfers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vidora {
namespace {

using test::contentOf;
using test::LoopbackServer;
using test::ServedReply;

// Repeats a to z, so every offset holds a predictable byte and a shifted, doubled or truncated
// body fails the comparison.
QByteArray bodyOf(qsizetype size) {
    QByteArray body;
    for (qsizetype i = 0; i < size; ++i)
        body += char('a' + i % 26);
    return body;
}

// Each test gets fresh temporary folders, a loopback HTTP server and a transfer component. The
// status texts it emits are collected in m_statuses, and tests read the shown messages from
// m_messages.
class Transfers : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp stops the test when the folders or the server are unusable.
        ASSERT_TRUE(m_folders.isValid());
        ASSERT_TRUE(m_server.start());
        QObject::connect(&m_inet, &HttpTransfer::statusChanged,
                         [this](const QString& text) { m_statuses << text; });
    }
    QString downloads() const { return m_folders.downloads(); }
    QString cached(const QString& name) const { return m_folders.cached(name); }
    // Clears the percents first so each download's progress is checked on its own.
    bool download(const QString& path, const QString& name) {
        m_percents.clear();
        return DownloadToFile(m_inet, m_server.url(path), downloads(), name,
                              [this](int percent) { m_percents << percent; });
    }
    QStringList downloadFolderEntries() const {
        return QDir(downloads()).entryList(QDir::Files | QDir::Hidden);
    }
    // The private folders of downloads that did not end.
    QStringList privateFolders() const {
        return QDir(downloads())
            .entryList({QStringLiteral(".vidora-download-*")}, QDir::Dirs | QDir::Hidden);
    }
    // Where the one unfinished download keeps the file of that name.
    QString keptFile(const QString& name) const {
        const QStringList folders = privateFolders();
        // Empty when there is no private folder or more than one, and contentOf of an empty name
        // then gives "<missing>".
        return folders.size() == 1 ? downloads() + u'/' + folders[0] + u'/' + name : QString();
    }
    // A short rate window lets stall tests end quickly; pageMs defaults to 60 s so that the page
    // limit does not interfere.
    void shortenLimits(int rateWindowMs, qint64 minBytesPerSecond = 1024, int pageMs = 60000) {
        m_inet.setLimits({.pageMs = pageMs,
                          .rateWindowMs = rateWindowMs,
                          .minBytesPerSecond = minBytesPerSecond});
    }

    // Members are built in this order and destroyed in reverse, so the folders outlive the server
    // and the transfer component.
    test::DownloadFolders m_folders;
    LoopbackServer m_server;
    HttpTransfer m_inet;
    test::MessageRecorder m_messages;
    QStringList m_statuses;
    QList<int> m_percents;
};

TEST(DownloadFolder, WithoutAHomeFolderThereIsNoneAndNothingIsMadeAtTheRoot) {
    // With no home folder at all, no download folder is chosen and nothing appears at the file
    // system root.
    const test::HomeGuard noHome(std::nullopt, QString());
    EXPECT_EQ(DownloadFolder(), QString());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Downloads")));
    // With a home from the password database the folder is inside it.
    // With a home from the password database (and the desktop's own folder names in it) the
    // folder is inside it.
    const QTemporaryDir home;
    const test::HomeGuard fromDatabase(std::nullopt, home.path());
    // XDG_CONFIG_HOME is pointed into the temporary home so the folder names are read from there.
    // Afterwards it is restored to its old value, or unset if it had none, so later tests see the
    // same environment.
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const QString folder = DownloadFolder();
    if (configHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", configHome);
    EXPECT_TRUE(folder.startsWith(home.path() + u'/')) << folder.toStdString();
}

TEST_F(Transfers, APageIsReadWholeWhenSentInChunks) {
    ServedReply reply;
    // The page is longer than many chunks and ends in non-ASCII UTF-8, so both the joining of
    // chunks and the decoding must be right.
    reply.body = test::watchPage({}).toUtf8() + QByteArray(5000, ' ') + "Größe end";
    reply.chunkBytes = 700;
    m_server.serve(QStringLiteral("/watch?v=Ab3"), reply);
    const QString page = LoadPage(m_inet, m_server.url(QStringLiteral("/watch?v=Ab3")));
    EXPECT_EQ(page, QString::fromUtf8(reply.body));
    EXPECT_TRUE(m_messages.shown.isEmpty());
    // The states Qt lets us see, in order, then the page's own two texts.
    const QStringList expected{
        "Making Request...", "Connecting Host",    "Request sent.", "Receiving Response..",
        "Reading Data...",   "Response received.", "Complete!"};
    QStringList seen = m_statuses;
    // Statuses repeat for each chunk; removing duplicates leaves only the order of the distinct
    // states to compare.
    seen.removeDuplicates();
    EXPECT_EQ(seen, expected);
}

TEST_F(Transfers, APageThatIsNotThereGivesTheErrorStatusAndAMessage) {
    EXPECT_TRUE(LoadPage(m_inet, m_server.url(QStringLiteral("/missing"))).isEmpty());
    EXPECT_TRUE(m_statuses.contains(QStringLiteral("Error 404 Not Found")))
        << m_statuses.join(u'|').toStdString();
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].startsWith(u"error: Something Went Wrong\n"));
    EXPECT_FALSE(m_statuses.contains(QStringLiteral("Complete!")));

    // Nobody listening at all.
    m_messages.shown.clear();
    // Nothing listens on port 1 on loopback, so the connection is refused.
    EXPECT_TRUE(LoadPage(m_inet, QStringLiteral("http://127.0.0.1:1/")).isEmpty());
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].startsWith(u"error: Something Went Wrong\n"));
}

TEST_F(Transfers, AStalledPageEndsAsSlowConnectionWithinItsTimeout) {
    ServedReply reply;
    reply.body = bodyOf(4000);
    reply.stallAfter = 1000;
    m_server.serve(QStringLiteral("/slow"), reply);
    // With a 400 ms window, nothing after the first 1000 bytes makes the rate check fail after
    // about one window.
    shortenLimits(400);
    // The wait lets other work run: a timer of the window fires meanwhile.
    bool timerRan = false;
    // This timer can only fire if LoadPage keeps the event loop running while it waits.
    QTimer::singleShot(100, [&] { timerRan = true; });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(LoadPage(m_inet, m_server.url(QStringLiteral("/slow"))).isEmpty());
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GE(clock.elapsed(), 350); // coarse timers may fire a little early
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(m_statuses.last(), QStringLiteral("Slow Connection"));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].startsWith(u"error: Something Went Wrong\n"));
    EXPECT_TRUE(m_messages.shown[0].contains(u"time-out"));
    // The component is free again after the failure.
    EXPECT_FALSE(m_inet.isBusy());
}

TEST_F(Transfers, ADownloadReportsThePercentAfterEachChunk) {
    ServedReply reply;
    reply.body = bodyOf(2500);
    m_server.serve(QStringLiteral("/v/2500"), reply);
    EXPECT_TRUE(download(QStringLiteral("/v/2500"), QStringLiteral("Clip -x 'ü'.mp4")));
    // 2500 bytes arriving as 1024, 2048 and 2500 are 40.96, 81.92 and 100 percent, rounded to 41,
    // 82 and 100.
    EXPECT_EQ(m_percents, (QList<int>{41, 82, 100}));
    // PercentText puts a space on both sides of the percent sign.
    EXPECT_EQ(PercentText(m_percents.last()), QStringLiteral("100 % "));
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/Clip -x 'ü'.mp4")), reply.body);
    // Only the final file remains: no private folder is left after success.
    EXPECT_EQ(downloadFolderEntries(), QStringList{"Clip -x 'ü'.mp4"});
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(Transfers, PercentagesRoundHalvesToTheEvenNeighbour) {
    // 1024 of 2500 is 40.96, so 41; the cases below sit exactly on .5 and go to the even
    // neighbour.
    EXPECT_EQ(DownloadPercent(1024, 2500), 41);
    EXPECT_EQ(DownloadPercent(1, 8), 12);  // 12.5
    EXPECT_EQ(DownloadPercent(3, 8), 38);  // 37.5
    EXPECT_EQ(DownloadPercent(1, 200), 0); // 0.5
    EXPECT_EQ(DownloadPercent(3, 200), 2); // 1.5
    EXPECT_EQ(DownloadPercent(7, 7), 100);
}

TEST_F(Transfers, ABodyWithoutALengthIsCompleteAtItsEnd) {
    ServedReply closeEnded;
    closeEnded.body = bodyOf(3000);
    // Without a length, the body ends only when the server closes the connection.
    closeEnded.withoutLength = true;
    m_server.serve(QStringLiteral("/nolength"), closeEnded);
    ServedReply chunked;
    chunked.body = bodyOf(3500);
    chunked.chunkBytes = 1000;
    m_server.serve(QStringLiteral("/chunked"), chunked);

    EXPECT_TRUE(download(QStringLiteral("/nolength"), QStringLiteral("x.flv")));
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/x.flv")), closeEnded.body);
    EXPECT_TRUE(download(QStringLiteral("/chunked"), QStringLiteral("y.flv")));
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/y.flv")), chunked.body);
    // No total, no percentage.
    EXPECT_TRUE(m_percents.isEmpty());
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(privateFolders().isEmpty());

    // A chunked body cut off before its last chunk is not complete.
    chunked.stallAfter = 2000;
    m_server.serve(QStringLiteral("/cut"), chunked);
    shortenLimits(400);
    EXPECT_FALSE(download(QStringLiteral("/cut"), QStringLiteral("z.flv")));
    EXPECT_FALSE(QFile::exists(downloads() + QStringLiteral("/z.flv")));
    EXPECT_EQ(contentOf(keptFile(QStringLiteral("z.flv"))), chunked.body.left(2000));
}

TEST_F(Transfers, ALengthOfZeroMakesAnEmptyFile) {
    // An empty body still makes the file and reports no percent.
    m_server.serve(QStringLiteral("/empty"), ServedReply{});
    EXPECT_TRUE(download(QStringLiteral("/empty"), QStringLiteral("empty.flv")));
    EXPECT_TRUE(m_percents.isEmpty());
    EXPECT_TRUE(QFile::exists(downloads() + QStringLiteral("/empty.flv")));
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/empty.flv")), QByteArray());
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(Transfers, AMissingFileIsAnErrorAndWritesNothing) {
    // No reply is registered on this path, so the server answers 404.
    EXPECT_FALSE(download(QStringLiteral("/nothing"), QStringLiteral("n.mp4")));
    EXPECT_TRUE(m_statuses.contains(QStringLiteral("Error 404 Not Found")));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].startsWith(u"error: Error-"));
    EXPECT_TRUE(downloadFolderEntries().isEmpty());
    EXPECT_TRUE(privateFolders().isEmpty());
}

TEST_F(Transfers, AStalledDownloadKeepsWhatArrivedAndTheNextOneContinuesIt) {
    ServedReply reply;
    reply.body = bodyOf(5000);
    // 2200 of 5000 bytes arrive, then nothing; the 1000 ms window ends the download.
    reply.stallAfter = 2200;
    reply.acceptsRanges = true;
    m_server.serve(QStringLiteral("/stall"), reply);
    shortenLimits(1000);
    EXPECT_FALSE(download(QStringLiteral("/stall"), QStringLiteral("part.mp4")));
    EXPECT_EQ(m_statuses.last(), QStringLiteral("Slow Connection"));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].startsWith(u"error: Error-"));
    EXPECT_TRUE(m_messages.shown[0].contains(u"time-out"));
    // The kept file is inside the only private folder, whose name the test does not fix.
    const QString kept = keptFile(QStringLiteral("part.mp4"));
    ASSERT_FALSE(kept.isEmpty()) << privateFolders().join(u'|').toStdString();
    EXPECT_TRUE(m_messages.shown[0].endsWith(
        QStringLiteral("\nWhat arrived is kept in %1; the next download of this link "
                       "continues it.")
            .arg(kept)))
        << m_messages.shown[0].toStdString();
    // Two whole chunks had arrived and were written; the final name holds nothing.
    EXPECT_EQ(contentOf(kept), reply.body.left(2048));
    // 1024 and 2048 of 5000 are 20.48 and 40.96 percent; the 152 bytes past 2048 never reached the
    // kept file.
    EXPECT_EQ(m_percents, (QList<int>{20, 41}));
    EXPECT_TRUE(downloadFolderEntries().isEmpty());
    // Nobody else may look into the private folder.
    EXPECT_EQ(QFileInfo(QFileInfo(kept).path()).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                  QFile::WriteUser | QFile::ExeUser);

    // The next download of the link asks for the rest only.
    reply.stallAfter = -1;
    // The stall-free reply replaces the stalled one; with ranges allowed the server answers 206
    // from the requested offset.
    m_server.serve(QStringLiteral("/stall"), reply);
    EXPECT_TRUE(download(QStringLiteral("/stall"), QStringLiteral("part.mp4")));
    // The request asks for everything from the kept length onwards.
    EXPECT_TRUE(m_server.lastRequest(QStringLiteral("/stall")).contains("\r\nRange: bytes=2048-"))
        << m_server.lastRequest(QStringLiteral("/stall")).toStdString();
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/part.mp4")), reply.body);
    // The percent counts the kept bytes too: 2048 kept plus a first chunk of 1024 is 3072 of 5000,
    // 61.44, so 61.
    EXPECT_EQ(m_percents.first(), 61); // 3072 of 5000
    EXPECT_EQ(m_percents.last(), 100);
    EXPECT_TRUE(privateFolders().isEmpty());
    // Still only the message from the failed attempt; the successful one adds none.
    EXPECT_EQ(m_messages.shown.size(), 1);
}

TEST_F(Transfers, AServerWithoutRangesSendsTheWholeFileAgain) {
    ServedReply reply;
    reply.body = bodyOf(5000);
    // Without acceptsRanges the server ignores Range and answers 200 with the whole body.
    reply.stallAfter = 3000;
    m_server.serve(QStringLiteral("/v"), reply);
    shortenLimits(400);
    EXPECT_FALSE(download(QStringLiteral("/v"), QStringLiteral("again.mp4")));
    // The stall at 3000 keeps 2048, the two whole chunks.
    EXPECT_EQ(contentOf(keptFile(QStringLiteral("again.mp4"))), reply.body.left(2048));

    // Asked for the rest, it answers 200 with everything: the kept part is not doubled.
    reply.stallAfter = -1;
    m_server.serve(QStringLiteral("/v"), reply);
    EXPECT_TRUE(download(QStringLiteral("/v"), QStringLiteral("again.mp4")));
    // The Range is still asked for, but the 200 answer restarts the file at zero, so the percents
    // run as for a fresh download.
    EXPECT_TRUE(m_server.lastRequest(QStringLiteral("/v")).contains("Range: bytes=2048-"));
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/again.mp4")), reply.body);
    EXPECT_EQ(m_percents, (QList<int>{20, 41, 61, 82, 100}));

    // A kept part the server cannot continue (416: it is as long as the file) starts again.
    ServedReply shorter;
    shorter.body = bodyOf(1500);
    shorter.acceptsRanges = true;
    shorter.stallAfter = 1200;
    m_server.serve(QStringLiteral("/w"), shorter);
    EXPECT_FALSE(download(QStringLiteral("/w"), QStringLiteral("w.mp4")));
    EXPECT_EQ(contentOf(keptFile(QStringLiteral("w.mp4"))), shorter.body.left(1024));
    ServedReply tiny;
    tiny.body = bodyOf(700);
    tiny.acceptsRanges = true;
    m_server.serve(QStringLiteral("/w"), tiny);
    EXPECT_TRUE(download(QStringLiteral("/w"), QStringLiteral("w.mp4")));
    // Three requests: the stalled one, the ranged one answered 416, and a fresh one from zero.
    EXPECT_EQ(m_server.requestCount(QStringLiteral("/w")), 3);
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/w.mp4")), tiny.body);
    EXPECT_TRUE(privateFolders().isEmpty());
}

TEST_F(Transfers, ATricklingServerEndsAsSlowConnection) {
    ServedReply trickle;
    trickle.body = bodyOf(4000);
    // One byte every 20 ms, far below the default minimum of 1024 bytes a second.
    trickle.trickleMs = 20; // 50 bytes a second
    m_server.serve(QStringLiteral("/trickle"), trickle);
    shortenLimits(600);
    // The same trickle is checked once as a page and once as a download.
    for (const bool page : {true, false}) {
        m_messages.shown.clear();
        m_statuses.clear();
        QElapsedTimer clock;
        clock.start();
        if (page)
            EXPECT_TRUE(LoadPage(m_inet, m_server.url(QStringLiteral("/trickle"))).isEmpty());
        else
            EXPECT_FALSE(download(QStringLiteral("/trickle"), QStringLiteral("t.mp4")));
        // One rate window and one look after it, with room for a busy machine.
        EXPECT_GE(clock.elapsed(), 550);
        EXPECT_LT(clock.elapsed(), 3000);
        ASSERT_FALSE(m_statuses.isEmpty());
        EXPECT_EQ(m_statuses.last(), QStringLiteral("Slow Connection"));
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_TRUE(m_messages.shown[0].contains(u"Less than 1 KB/s arrived over 0.6 seconds"))
            << m_messages.shown[0].toStdString();
    }
    EXPECT_FALSE(QFile::exists(downloads() + QStringLiteral("/t.mp4")));

    // Fast enough for the rate, but a page that never ends meets the page's own limit.
    shortenLimits(400, 10, 900);
    m_messages.shown.clear();
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(LoadPage(m_inet, m_server.url(QStringLiteral("/trickle"))).isEmpty());
    // The 4000-byte trickle would take about 80 s, so only the page limit can end it near 0.9 s.
    EXPECT_GE(clock.elapsed(), 850);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(m_statuses.last(), QStringLiteral("Slow Connection"));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].contains(u"within 0.9 seconds (time-out)"));
    // A download has no such limit: the same trickle passes the rate and arrives whole.
    trickle.body = bodyOf(60);
    trickle.trickleMs = 10;
    m_server.serve(QStringLiteral("/short"), trickle);
    shortenLimits(400, 10, 200);
    EXPECT_TRUE(download(QStringLiteral("/short"), QStringLiteral("s.mp4")));
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/s.mp4")), trickle.body);
}

TEST_F(Transfers, TheTemporaryFileIsNeverReachedThroughALink) {
    // What stood at the old, predictable temporary name, and at the first names the private
    // folder would get, are a link to a file of the person's and a folder of another.
    const QString outside = m_folders.path(QStringLiteral("precious.txt"));
    ASSERT_TRUE(test::writeFile(outside, "keep me"));
    const QString prefix = downloads() + QStringLiteral("/.vidora-download-");
    // A link at a fixed temporary name next to the target; it must be neither written through nor
    // removed.
    ASSERT_TRUE(QFile::link(outside, downloads() + QStringLiteral("/clip.mp4.part")));
    // "one" is a link to the temporary root and "two" a real folder that others may read and
    // enter. The name hook below hands out one, two, three in turn, so only "three" qualifies as a
    // private folder.
    ASSERT_TRUE(QFile::link(m_folders.path(QString()), prefix + QStringLiteral("one")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("two")));
    QFile::setPermissions(prefix + QStringLiteral("two"), QFile::ReadOwner | QFile::WriteOwner |
                                                              QFile::ExeOwner | QFile::ReadOther |
                                                              QFile::ExeOther);
    int next = 0;
    const QStringList names{"one", "two", "three"};
    // Cycles through the names, so the first folder names tried are the prepared ones.
    PartialDownload::setFolderNamesForTesting([&] { return names[next++ % 3]; });

    ServedReply reply;
    reply.body = bodyOf(5000);
    reply.stallAfter = 3000;
    m_server.serve(QStringLiteral("/clip"), reply);
    shortenLimits(400);
    EXPECT_FALSE(download(QStringLiteral("/clip"), QStringLiteral("clip.mp4")));
    // 3000 bytes arrived and only whole 1024-byte chunks are kept: 3000 / 1024 * 1024 is 2048 in
    // integer arithmetic.
    EXPECT_EQ(QFileInfo(prefix + QStringLiteral("three/clip.mp4")).size(), 3000 / 1024 * 1024);
    // The next download finds its own folder only: the other two are no private folder of
    // this program (a link, a folder others may enter).
    reply.stallAfter = -1;
    reply.acceptsRanges = true;
    m_server.serve(QStringLiteral("/clip"), reply);
    EXPECT_TRUE(download(QStringLiteral("/clip"), QStringLiteral("clip.mp4")));
    // Resets the hook so later downloads get ordinary folder names.
    PartialDownload::setFolderNamesForTesting({});
    EXPECT_TRUE(m_server.lastRequest(QStringLiteral("/clip")).contains("Range: bytes=2048-"));
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/clip.mp4")), reply.body);
    EXPECT_EQ(contentOf(outside), QByteArray("keep me"));
    EXPECT_EQ(QFileInfo(downloads() + QStringLiteral("/clip.mp4.part")).symLinkTarget(), outside);
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("one")).isSymLink());
    // The open folder stays untouched and empty, and "three" is removed after the successful
    // download.
    EXPECT_TRUE(QDir(prefix + QStringLiteral("two")).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(prefix + QStringLiteral("three")));
    // The file has the mode a new file gets, not the private folder's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(downloads() + QStringLiteral("/clip.mp4")).constData(), &info), 0);
    // A freshly made file gets 0666 minus the umask, e.g. 0644 with umask 022.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);

    // A file it replaces keeps its mode.
    ASSERT_EQ(
        ::chmod(QFile::encodeName(downloads() + QStringLiteral("/clip.mp4")).constData(), 0640), 0);
    EXPECT_TRUE(download(QStringLiteral("/clip"), QStringLiteral("clip.mp4")));
    ASSERT_EQ(
        ::stat(QFile::encodeName(downloads() + QStringLiteral("/clip.mp4")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(Transfers, AnExistingFileIsReplacedOnlyByACompleteDownload) {
    const QString target = downloads() + QStringLiteral("/same.mp4");
    // 9000 'z' bytes, unlike any served body, at the target name.
    ASSERT_TRUE(test::writeFile(target, QByteArray(9000, 'z')));

    ServedReply broken;
    broken.body = bodyOf(5000);
    broken.stallAfter = 3000;
    m_server.serve(QStringLiteral("/broken"), broken);
    shortenLimits(1000);
    EXPECT_FALSE(download(QStringLiteral("/broken"), QStringLiteral("same.mp4")));
    EXPECT_EQ(contentOf(target), QByteArray(9000, 'z'));
    // What arrived stays in the download's private folder.
    EXPECT_EQ(downloadFolderEntries(), QStringList({"same.mp4"}));
    const QString kept = keptFile(QStringLiteral("same.mp4"));
    EXPECT_EQ(contentOf(kept), broken.body.left(2048));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.shown[0].startsWith(u"error: Error-"));
    EXPECT_TRUE(m_messages.shown[0].endsWith(
        QStringLiteral("\nWhat arrived is kept in %1; the next download of this link continues "
                       "it. %2 is unchanged.")
            .arg(kept, target)))
        << m_messages.shown[0].toStdString();

    ServedReply whole;
    whole.body = bodyOf(2500);
    m_server.serve(QStringLiteral("/whole"), whole);
    // A complete download replaces the 9000-byte file with the shorter body.
    EXPECT_TRUE(download(QStringLiteral("/whole"), QStringLiteral("same.mp4")));
    EXPECT_EQ(contentOf(target), whole.body);
    EXPECT_EQ(downloadFolderEntries(), QStringList{"same.mp4"});
}

TEST_F(Transfers, ADownloadThatCannotTakeItsNameSaysWhyAndWhereItIs) {
    // A folder holds the name: the complete download cannot be renamed onto it.
    ASSERT_TRUE(QDir(downloads()).mkdir(QStringLiteral("taken.mp4")));
    ServedReply whole;
    whole.body = bodyOf(2500);
    m_server.serve(QStringLiteral("/whole"), whole);
    EXPECT_FALSE(download(QStringLiteral("/whole"), QStringLiteral("taken.mp4")));
    const QString target = downloads() + QStringLiteral("/taken.mp4");
    const QString kept = keptFile(QStringLiteral("taken.mp4"));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0],
              QStringLiteral("error: Error-The download could not be named %1 (Is a directory)\n"
                             "What arrived is kept in %2; the next download of this link "
                             "continues it. %1 is unchanged.")
                  .arg(target, kept));
    // The whole body stays in the private folder for the next attempt.
    EXPECT_EQ(contentOf(kept), whole.body);
    EXPECT_TRUE(QFileInfo(target).isDir());
}

TEST_F(Transfers, RedirectsAreFollowed) {
    ServedReply moved;
    moved.status = 302;
    moved.reason = "Found";
    // A relative Location, resolved against the server's address.
    moved.headers = {{"Location", "/real/file"}};
    moved.body = "moved";
    m_server.serve(QStringLiteral("/get"), moved);
    ServedReply file;
    file.body = bodyOf(3000);
    m_server.serve(QStringLiteral("/real/file"), file);
    EXPECT_TRUE(download(QStringLiteral("/get"), QStringLiteral("r.flv")));
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/r.flv")), file.body);
    // The redirect target was fetched exactly once.
    EXPECT_EQ(m_server.requestCount(QStringLiteral("/real/file")), 1);

    ServedReply page;
    page.body = "<html>the page</html>";
    m_server.serve(QStringLiteral("/real/page"), page);
    moved.headers = {{"Location", "/real/page"}};
    m_server.serve(QStringLiteral("/old/page"), moved);
    EXPECT_EQ(LoadPage(m_inet, m_server.url(QStringLiteral("/old/page"))),
              QStringLiteral("<html>the page</html>"));
}

TEST_F(Transfers, AnAnswerThatIsNeitherContentNorRedirectIsAFailure) {
    ServedReply choices;
    // 300 is neither content nor a redirect that is followed.
    choices.status = 300;
    choices.reason = "Multiple Choices";
    choices.body = "pick one";
    m_server.serve(QStringLiteral("/choices"), choices);
    EXPECT_FALSE(download(QStringLiteral("/choices"), QStringLiteral("c.mp4")));
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown[0],
              QStringLiteral("error: Error-The server answered 300 Multiple Choices"));
    EXPECT_TRUE(downloadFolderEntries().isEmpty());
    // A page reports the same answer with the generic message instead of the download's error
    // text.
    EXPECT_TRUE(LoadPage(m_inet, m_server.url(QStringLiteral("/choices"))).isEmpty());
    ASSERT_EQ(m_messages.shown.size(), 2);
    EXPECT_TRUE(m_messages.shown[1].startsWith(u"error: Something Went Wrong\n"));
}

TEST_F(Transfers, ClosingEndsADownloadWithoutAMessageAndKeepsWhatArrived) {
    ServedReply reply;
    reply.body = bodyOf(6000);
    // 3100 of 6000 lets three whole chunks arrive: 3072 bytes, 51.2 percent, and the poll aborts
    // once 51 is reported.
    reply.stallAfter = 3100;
    m_server.serve(QStringLiteral("/long"), reply);
    // Ended once everything before the stall has been written.
    QTimer poll;
    // The poll runs from the event loop the download keeps running, since the abort has to come
    // from outside DownloadToFile.
    QObject::connect(&poll, &QTimer::timeout, [this] {
        if (!m_percents.isEmpty() && m_percents.last() == 51)
            m_inet.abort();
    });
    poll.start(20);
    EXPECT_FALSE(download(QStringLiteral("/long"), QStringLiteral("kept.mp4")));
    // An abort shows no message.
    EXPECT_TRUE(m_messages.shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloads() + QStringLiteral("/kept.mp4")));
    EXPECT_EQ(contentOf(keptFile(QStringLiteral("kept.mp4"))), reply.body.left(3072));
}

TEST_F(Transfers, ThumbnailsGoIntoTheCacheFolderOnly) {
    ServedReply picture;
    picture.body = "\xff\xd8 not really a jpeg";
    m_server.serve(QStringLiteral("/vi/Ab3/default.jpg"), picture);
    const QString address = m_server.url(QStringLiteral("/vi/Ab3/default.jpg"));
    EXPECT_TRUE(CacheThumbnail(m_inet, address, QStringLiteral("Ab3.jpg")));
    EXPECT_EQ(contentOf(cached(QStringLiteral("Ab3.jpg"))), picture.body);

    // Path separators in the name become '_', so the file stays inside Cache.
    EXPECT_TRUE(CacheThumbnail(m_inet, address, QStringLiteral("../../escape.jpg")));
    EXPECT_EQ(contentOf(cached(QStringLiteral(".._.._escape.jpg"))), picture.body);
    EXPECT_FALSE(QFile::exists(m_folders.path(QStringLiteral("escape.jpg"))));

    // A 404 thumbnail fails and makes no file.
    EXPECT_FALSE(CacheThumbnail(m_inet, m_server.url(QStringLiteral("/none.jpg")),
                                QStringLiteral("none.jpg")));
    EXPECT_FALSE(QFile::exists(cached(QStringLiteral("none.jpg"))));
    // With the Cache folder gone the thumbnail cannot be written, so it fails without a message.
    ASSERT_TRUE(QDir(cached(QString())).removeRecursively());
    EXPECT_FALSE(CacheThumbnail(m_inet, address, QStringLiteral("Ab3.jpg")));
    EXPECT_TRUE(m_messages.shown.isEmpty());
}

TEST_F(Transfers, AThumbnailWhileTheComponentIsBusyIsNotFetched) {
    ServedReply old;
    old.body = "old picture";
    m_server.serve(QStringLiteral("/old.jpg"), old);
    ASSERT_TRUE(
        CacheThumbnail(m_inet, m_server.url(QStringLiteral("/old.jpg")), QStringLiteral("Id.jpg")));
    ServedReply slow;
    slow.body = "new picture";
    // Stalls after 3 bytes, so the fetch stays busy until the 1000 ms window ends it.
    slow.stallAfter = 3;
    m_server.serve(QStringLiteral("/slow.jpg"), slow);
    ServedReply fresh;
    fresh.body = "fresh picture";
    m_server.serve(QStringLiteral("/fresh.jpg"), fresh);

    shortenLimits(1000);
    std::optional<bool> second;
    // Runs during the slow fetch: a second thumbnail requested while busy returns false without
    // sending a request.
    QTimer::singleShot(100, [&] {
        EXPECT_TRUE(m_inet.isBusy());
        second = CacheThumbnail(m_inet, m_server.url(QStringLiteral("/fresh.jpg")),
                                QStringLiteral("Id.jpg"));
    });
    EXPECT_FALSE(CacheThumbnail(m_inet, m_server.url(QStringLiteral("/slow.jpg")),
                                QStringLiteral("Id.jpg")));
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(*second);
    EXPECT_EQ(m_server.requestCount(QStringLiteral("/fresh.jpg")), 0);
    // The cached file still holds the first picture; neither the stalled nor the refused fetch
    // replaced it.
    EXPECT_EQ(contentOf(cached(QStringLiteral("Id.jpg"))), old.body);
}

TEST_F(Transfers, HttpsWorksWithATrustedCertificateAndFailsWithout) {
    // Without openssl no certificate can be made, so the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "skipped: openssl is not installed, so no test certificate can be made "
                        "(scripts/install-deps.sh installs the Debian package openssl)";
    LoopbackServer secure(LoopbackServer::Scheme::Https);
    ASSERT_TRUE(secure.start()) << "the https loopback server did not start";
    ServedReply page;
    page.body = "<html>secure page</html>";
    secure.serve(QStringLiteral("/watch"), page);
    ServedReply file;
    file.body = bodyOf(2500);
    secure.serve(QStringLiteral("/file"), file);

    // The self-signed certificate is not trusted by default, so loading fails with one message.
    EXPECT_TRUE(LoadPage(m_inet, secure.url(QStringLiteral("/watch"))).isEmpty());
    ASSERT_EQ(m_messages.shown.size(), 1);
    m_messages.shown.clear();

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Trusting exactly this certificate as a CA lets verification pass, since its subjectAltName
    // covers 127.0.0.1.
    tls.setCaCertificates({secure.certificate()});
    m_inet.setTlsConfiguration(tls);
    m_statuses.clear();
    EXPECT_EQ(LoadPage(m_inet, secure.url(QStringLiteral("/watch"))),
              QStringLiteral("<html>secure page</html>"));
    // Of the statuses the tests check, "Connected." appears only here, on the encrypted
    // connection.
    EXPECT_TRUE(m_statuses.contains(QStringLiteral("Connected.")));
    EXPECT_TRUE(DownloadToFile(m_inet, secure.url(QStringLiteral("/file")), downloads(),
                               QStringLiteral("s.mp4"), [this](int p) { m_percents << p; }));
    EXPECT_EQ(m_percents, (QList<int>{41, 82, 100}));
    EXPECT_EQ(contentOf(downloads() + QStringLiteral("/s.mp4")), file.body);
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.shown.join(u'|').toStdString();
}

TEST(TransferAddresses, KeepEscapedBytesAndAddTheScheme) {
    // Surrounding spaces are trimmed and the inner space is escaped as %20.
    EXPECT_EQ(AddressOfLink(QStringLiteral("  http://h/v?a=b c  ")).toEncoded(),
              QByteArray("http://h/v?a=b%20c"));
    // é becomes the single escape %E9, not two escaped bytes.
    EXPECT_EQ(AddressOfLink(QStringLiteral("http://h/caf\u00e9")).toEncoded(),
              QByteArray("http://h/caf%E9"));
    EXPECT_EQ(AddressOfLink(QStringLiteral("www.example.com/watch?v=XXXXX")).toEncoded(),
              QByteArray("http://www.example.com/watch?v=XXXXX"));
    EXPECT_EQ(StatusText(TransferState::LookingUp), QStringLiteral("Looking up IP address"));
    EXPECT_EQ(StatusText(TransferState::Connecting), QStringLiteral("Connecting Host"));
    EXPECT_EQ(StatusText(TransferState::Disconnected), QStringLiteral("Disconnected."));
    EXPECT_EQ(StatusText(TransferState::Error, 404, QStringLiteral("Not Found")),
              QStringLiteral("Error 404 Not Found"));
}

TEST(TransferAddresses, ContentRangesAreReadWhole) {
    // First and last are inclusive byte offsets; total is the full size.
    const std::optional<ContentRange> range = ParseContentRange("bytes 2048-4999/5000");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, 2048);
    EXPECT_EQ(range->last, 4999);
    EXPECT_EQ(range->total, 5000);
    // A total of "*" gives -1, and spaces around the value are accepted.
    EXPECT_EQ(ParseContentRange(" bytes 0-9/* ")->total, -1);
    // Rejected in turn: empty, no range, last before first, last at or past the total, non-digits,
    // another unit, no total and a negative first.
    for (const char* bad : {"", "bytes", "bytes 5-4/10", "bytes 0-10/10", "bytes a-4/10",
                            "items 0-4/10", "bytes 0-4", "bytes -1-4/10"})
        EXPECT_FALSE(ParseContentRange(bad)) << bad;
}

} // namespace
} // namespace vidora
