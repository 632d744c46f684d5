// Where the program's own files and the person's files go: the program folder while it can be
// written, the person's data folder for Vidora when it cannot, and the XDG videos folder for
// converted files.

#include "platform/Inifun.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "support/HomeGuard.h"
#include "support/PersonFolders.h"
#include "support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidora;

namespace {

// Fixture giving each test its own temporary program folder and a test::PersonFolders object; the
// tests compare the chosen paths with m_person.programData() and m_person.videos().
class PathsTest : public ::testing::Test {
protected:
    QTemporaryDir m_program;
    test::PersonFolders m_person;
};

} // namespace

TEST_F(PathsTest, AWritableProgramFolderKeepsTheProgramsOwnFiles) {
    // The ProgramFolder object lives for the whole test body; with no access given, the folder
    // counts as writable, so the data folder is the program folder itself, returned with a
    // trailing slash.
    const test::ProgramFolder folder(m_program.path());
    EXPECT_EQ(AppDataFolder(), m_program.path() + u'/');
    EXPECT_EQ(settingsFilePath(), m_program.filePath(QStringLiteral("settings.dat")));
    EXPECT_FALSE(QFileInfo::exists(m_person.programData())) << "nothing made elsewhere";
}

TEST_F(PathsTest, AReadOnlyProgramFolderSendsThemToThePersonsDataFolder) {
    const test::ProgramFolder folder(m_program.path(), test::ProgramFolder::Access::ReadOnly);
    EXPECT_EQ(AppFolder(), m_program.path() + u'/') << "the shipped files stay where they are";
    EXPECT_EQ(AppDataFolder(), m_person.programData() + u'/');
    // Choosing the person's data folder also creates it, with a Cache folder inside, by the time
    // AppDataFolder returns.
    EXPECT_TRUE(QFileInfo(m_person.programData() + QStringLiteral("/Cache")).isDir());

    // A Settings object built without a path writes into the person's data folder here; the empty
    // program folder afterwards shows nothing was written there first.
    ASSERT_TRUE(Settings().setThreadCount(3));
    EXPECT_EQ(Settings().threadCount(), 3);
    EXPECT_TRUE(QFileInfo::exists(m_person.programData() + QStringLiteral("/settings.dat")));
    EXPECT_TRUE(QDir(m_program.path()).isEmpty()) << "nothing written into the program folder";
}

TEST_F(PathsTest, TheVideosFolderIsTheDesktopsAndIsMadeWhenMissing) {
    ASSERT_FALSE(QFileInfo::exists(m_person.videos()));
    // The ASSERT above guarantees the folder was absent, so VideosFolder itself creates it while
    // returning its path.
    EXPECT_EQ(VideosFolder(), m_person.videos());
    EXPECT_TRUE(QFileInfo(m_person.videos()).isDir());
    // A second call finds it there.
    EXPECT_EQ(VideosFolder(), m_person.videos());
}

TEST_F(PathsTest, WithoutAFullHomePathTheHomeComesFromThePasswordDatabase) {
    const QTemporaryDir home;
    // HOME is in turn unset, empty and relative; the second HomeGuard argument is the home that
    // all three cases fall back to.
    for (const std::optional<QByteArray>& variable :
         {std::optional<QByteArray>(), std::optional<QByteArray>(""),
          std::optional<QByteArray>("relative/home")}) {
        const test::HomeGuard guard(variable, home.path());
        EXPECT_EQ(HomeFolder(), home.path());
        // Qt's own lookups and the tools started later see the same home.
        EXPECT_EQ(qgetenv("HOME"), QFile::encodeName(home.path()));
        EXPECT_EQ(QDir::homePath(), home.path());
    }
    // A full HOME is taken as it is.
    const test::HomeGuard guard(QByteArray("/somewhere else"), home.path());
    EXPECT_EQ(HomeFolder(), QStringLiteral("/somewhere else"));
}

TEST_F(PathsTest, WithoutAnyHomeNoFolderIsMadeAtTheRoot) {
    // Fallback homes that are empty, relative or a Qt resource path give no home at all, so
    // VideosFolder and absoluteInHome return empty strings instead of resolving against the root.
    for (const char* fromDatabase : {"", "not/full", ":/resource"}) {
        const test::HomeGuard guard(std::nullopt, QString::fromLatin1(fromDatabase));
        EXPECT_EQ(HomeFolder(), QString()) << fromDatabase;
        EXPECT_EQ(VideosFolder(), QString()) << fromDatabase;
        EXPECT_EQ(absoluteInHome(QStringLiteral(".")), QString()) << fromDatabase;
        EXPECT_FALSE(qEnvironmentVariableIsSet("HOME")) << fromDatabase;
    }
    // Neither videos folder name was created at the root while there was no home.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/Videos")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/My Videos ü")));
}

TEST_F(PathsTest, AFolderWithoutItsFullPathIsInsideTheHome) {
    const test::HomeGuard guard(QByteArray("/home/a b"), QString());
    EXPECT_EQ(absoluteInHome(QStringLiteral(".")), QStringLiteral("/home/a b"));
    // The path is cleaned: films/.. cancels out and the trailing slash goes, giving /home/a b/out;
    // a name starting with a dash stays a plain relative name.
    EXPECT_EQ(absoluteInHome(QStringLiteral("films/../out/")), QStringLiteral("/home/a b/out"));
    EXPECT_EQ(absoluteInHome(QStringLiteral("-v")), QStringLiteral("/home/a b/-v"));
    EXPECT_EQ(absoluteInHome(QStringLiteral("/srv/out")), QStringLiteral("/srv/out"));
}

TEST(MakeFolderWithParents, MakesEveryMissingFolderOrSaysWhyNot) {
    const QTemporaryDir dir;
    const QString deep = dir.filePath(QStringLiteral("a b/it's/ü/-x"));
    // An empty string means success; on failure the returned text is the reason, as the file cases
    // below show.
    EXPECT_EQ(makeFolderWithParents(deep), QString());
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_EQ(makeFolderWithParents(deep + u'/'), QString()) << "a folder that is there";

    QFile file(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(makeFolderWithParents(file.fileName()), QStringLiteral("Not a directory"));
    // A path below a file fails with the same reason and creates nothing.
    EXPECT_EQ(makeFolderWithParents(file.fileName() + QStringLiteral("/below")),
              QStringLiteral("Not a directory"));
    EXPECT_FALSE(QFileInfo::exists(file.fileName() + QStringLiteral("/below")));
}

TEST(JoinPath, AddsOneSlashAndNoneToTheRoot) {
    EXPECT_EQ(joinPath(QStringLiteral("/a b"), QStringLiteral("c")), QStringLiteral("/a b/c"));
    EXPECT_EQ(joinPath(QStringLiteral("/a/"), QStringLiteral("c")), QStringLiteral("/a/c"));
    // The root already ends in its slash, so none is added: / and c give /c.
    EXPECT_EQ(joinPath(QStringLiteral("/"), QStringLiteral("c")), QStringLiteral("/c"));
}
