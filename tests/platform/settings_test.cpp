// The typed settings over a real settings file: how each stored value reads, and what the
// writers store.

#include "platform/Settings.h"
#include "support/HomeGuard.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace vidora {
namespace {

// Fixture giving each test a settings.dat path in its own temporary folder; the file stays absent
// until writeFile or a setter creates it.
class SettingsTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("settings.dat")); }

    // The QFile closes at the end of scope, so the text is on disk before a Settings object reads
    // it; a failed ASSERT returns only from this helper, not from the test.
    void writeFile(const char* text) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QByteArray fileBytes() const {
        QFile file(path());
        // An empty array stands for a missing or unreadable file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(SettingsTest, NoFileGivesTheDefaults) {
    const Settings settings(path());
    EXPECT_EQ(settings.outputFolder(), QString());
    EXPECT_FALSE(settings.overwriteExistingFiles());
    EXPECT_EQ(settings.threadCount(), 0);
    EXPECT_EQ(settings.threadText(), QString());
    EXPECT_EQ(settings.whenDone(), WhenDone::Nothing);
    EXPECT_EQ(settings.profileItemNumber(), 0);
    EXPECT_FALSE(settings.hasProfile());
}

TEST_F(SettingsTest, AStoredFolderWithoutItsFullPathIsInsideTheHome) {
    const Settings settings(path());
    // The guard sets HOME after the Settings object was built, and outputFolderOrVideos still
    // follows it, as the later noHome guard confirms, so the home is looked up on each call.
    const test::HomeGuard home(QByteArray("/home/it's me"), QString());
    for (const auto& [stored, used] :
         {std::pair{".", "/home/it's me"}, std::pair{"films/new", "/home/it's me/films/new"},
          std::pair{"/srv/films", "/srv/films"}}) {
        settings.setOutputFolder(QString::fromUtf8(stored));
        EXPECT_EQ(settings.outputFolderOrVideos(), QString::fromUtf8(used)) << stored;
    }
    // Without a home there is nothing to take it in.
    const test::HomeGuard noHome(std::nullopt, QString());
    settings.setOutputFolder(QStringLiteral("films"));
    // The answer is an empty string, not films taken against the current folder.
    EXPECT_EQ(settings.outputFolderOrVideos(), QString());
}

TEST_F(SettingsTest, StoredValuesReadAsTheirNumbers) {
    // The section [SET] and the key Profile differ in case from what the writers store, yet they
    // are read, so section and key names match regardless of case.
    writeFile("[SET]\noutputfolder=   \nexistedfile=2\nthread= 2.5abc\nautoshut=true\n"
              "Profile=12\n");
    const Settings settings(path());
    // Blanks only: the default folder.
    EXPECT_EQ(settings.outputFolder(), QString());
    // Any number other than 0 overwrites.
    EXPECT_TRUE(settings.overwriteExistingFiles());
    // The thread count keeps its numeric prefix, so 2.5abc reads as 2.5, while threadText returns
    // the stored text without its leading blanks.
    EXPECT_EQ(settings.threadCount(), 2.5);
    EXPECT_EQ(settings.threadText(), QStringLiteral("2.5abc"));
    // Only a stored 1 powers off; a word never does.
    EXPECT_EQ(settings.whenDone(), WhenDone::Nothing);
    EXPECT_EQ(settings.profileItemNumber(), 12);
    EXPECT_TRUE(settings.hasProfile());
}

TEST_F(SettingsTest, ANumberIsReadFromTheStartOfItsText) {
    // Each stored text is paired with the count read from its start: a leading blank is skipped, a
    // bare fraction works, and 1e3 gives 1 because reading stops at the e.
    const std::pair<const char*, double> cases[] = {
        {"-1.5x", -1.5}, {".5", 0.5}, {"1e3", 1}, {"yes", 0}, {"", 0}, {" 8 threads", 8}};
    for (const auto& [stored, count] : cases) {
        writeFile(QByteArray(QByteArray("[set]\nthread=") + stored + "\n").constData());
        EXPECT_EQ(Settings(path()).threadCount(), count) << stored;
    }
}

TEST_F(SettingsTest, OnlyAWholeNumberNamesAProfile) {
    // A fraction, a word and an empty value all give profile 0, while 7kb gives 7: a whole-number
    // start is read and the rest ignored, but a decimal point spoils it.
    for (const char* stored : {"profile=12.5\n", "profile=abc\n", "profile=\n"}) {
        writeFile(QByteArray(QByteArray("[set]\n") + stored).constData());
        EXPECT_EQ(Settings(path()).profileItemNumber(), 0) << stored;
    }
    writeFile("[set]\nprofile=7kb\n");
    EXPECT_EQ(Settings(path()).profileItemNumber(), 7);
}

TEST_F(SettingsTest, JobsAtOnceIsAWholeCountOrAuto) {
    // Negative, fractional, non-numeric and empty texts all read as 0, the Auto count; 1e9 reads
    // as 1 from its leading digit, and 99999 reads as 0, so a count that large is refused.
    const std::pair<const char*, int> cases[] = {{"2", 2},  {"16", 16}, {"0", 0},
                                                 {"-3", 0}, {"1.5", 0}, {"abc", 0},
                                                 {"", 0},   {"1e9", 1}, {"99999", 0}};
    for (const auto& [stored, count] : cases) {
        writeFile(QByteArray(QByteArray("[set]\njobsatonce=") + stored + "\n").constData());
        EXPECT_EQ(Settings(path()).jobsAtOnce(), count) << stored;
    }
    const Settings settings(path());
    ASSERT_TRUE(settings.setJobsAtOnce(3));
    EXPECT_EQ(settings.jobsAtOnce(), 3);
    // The setter reports success for -2 even though the value read back is 0.
    ASSERT_TRUE(settings.setJobsAtOnce(-2));
    EXPECT_EQ(settings.jobsAtOnce(), 0) << "nothing below Auto is stored";
}

TEST_F(SettingsTest, WritersStoreTheFileFormat) {
    const Settings settings(path());
    ASSERT_TRUE(settings.setOutputFolder(QStringLiteral("  /home/me/Videos é  ")));
    ASSERT_TRUE(settings.setOverwriteExistingFiles(false));
    ASSERT_TRUE(settings.setWhenDone(WhenDone::Nothing));
    ASSERT_TRUE(settings.setThreadCount(-1));
    ASSERT_TRUE(settings.setProfileItemNumber(12));
    // Keys appear in the order their setters ran, under a lowercase [set] section; the folder is
    // stored trimmed, false as 0, Nothing as 0 and the thread count -1 as given.
    EXPECT_EQ(fileBytes(), QByteArray("[set]\noutputfolder=/home/me/Videos é\nexistedfile=0\n"
                                      "autoshut=0\nthread=-1\nprofile=12\n"));

    // These writes go to the same file; their return values are not checked here.
    settings.setOverwriteExistingFiles(true);
    settings.setWhenDone(WhenDone::PowerOff);
    settings.setThreadCount(4);
    EXPECT_TRUE(settings.overwriteExistingFiles());
    EXPECT_EQ(settings.whenDone(), WhenDone::PowerOff);
    // Each choice has its own stored number, Suspend 2 and Quit 3, and reads back as the same
    // choice.
    for (const auto& [after, stored] :
         {std::pair{WhenDone::Suspend, "autoshut=2"}, std::pair{WhenDone::Quit, "autoshut=3"},
          std::pair{WhenDone::Nothing, "autoshut=0"}}) {
        settings.setWhenDone(after);
        EXPECT_EQ(settings.whenDone(), after);
        EXPECT_TRUE(fileBytes().contains(stored)) << stored;
    }
    EXPECT_EQ(settings.threadText(), QStringLiteral("4"));
    EXPECT_EQ(settings.outputFolder(), QStringLiteral("/home/me/Videos é"));
    // The file is rewritten behind the existing object and whenDone sees the new 4, so values are
    // read from the file, not kept from construction.
    writeFile("[set]\nautoshut=4\n");
    EXPECT_EQ(settings.whenDone(), WhenDone::Nothing) << "no such choice";
}

TEST_F(SettingsTest, FinishedDownloadsGoToTheJobListOnlyWhenAOneIsStored) {
    EXPECT_FALSE(Settings(path()).addDownloadsToJobList());
    // The values true, 2 and empty all count as no; only the 1 that the setter writes turns the
    // option on.
    for (const char* stored : {"adddownloads=true\n", "adddownloads=2\n", "adddownloads=\n"}) {
        writeFile(QByteArray(QByteArray("[set]\n") + stored).constData());
        EXPECT_FALSE(Settings(path()).addDownloadsToJobList()) << stored;
    }
    const Settings settings(path());
    ASSERT_TRUE(settings.setAddDownloadsToJobList(true));
    // Writing to a missing file creates it holding just the section and this one key.
    EXPECT_EQ(fileBytes(), QByteArray("[set]\nadddownloads=1\n"));
    EXPECT_TRUE(settings.addDownloadsToJobList());
    ASSERT_TRUE(settings.setAddDownloadsToJobList(false));
    EXPECT_FALSE(settings.addDownloadsToJobList());
}

} // namespace
} // namespace vidora
