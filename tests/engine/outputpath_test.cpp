/*
 * Tests for the helpers that choose, check and clean up output paths. outputPathFor builds a name
 * from the input path, the output folder, the extension and an overwrite flag, and takes a
 * predicate for whether a path is taken, so the naming tests need no files. nextNewOutputName must
 * agree with the launcher's nextNewName, and outputNameFits checks a name's byte length. The other
 * tests use a temporary folder to check that removeLeftoverOutput deletes only an encoder's
 * private folder, and how directoryEntryExists and sameExistingFile treat links, folders and
 * missing paths.
 */
#include "engine/OutputPath.h"
#include "launcher/OutputFiles.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidora;

TEST(OutputPath, IsTheInputsNameUpToItsFirstDotWithTheProfilesExtension) {
    // A predicate that reports no path as taken, so the plain name comes back unchanged.
    const auto none = [](const QString&) { return false; };
    EXPECT_EQ(outputPathFor(QStringLiteral("/v/my.clip.avi"), QStringLiteral("/out"),
                            QStringLiteral(".mp4"), false, none),
              QStringLiteral("/out/my.mp4"));
    // Dots in folder names do not count, because only the last path component is cut. A root
    // folder gives a single slash.
    EXPECT_EQ(outputPathFor(QStringLiteral("/v.d/clip.avi"), QStringLiteral("/"),
                            QStringLiteral(".mp3"), false, none),
              QStringLiteral("/clip.mp3"));
    // A hidden file's name starts after its dots; the output is not hidden.
    EXPECT_EQ(outputPathFor(QStringLiteral("/v/.hidden.avi"), QStringLiteral("/out"),
                            QStringLiteral(".mp4"), false, none),
              QStringLiteral("/out/hidden.mp4"));
    // All leading dots are skipped and the name ends at the next dot, so "..two.dots.avi" gives
    // "two".
    EXPECT_EQ(outputPathFor(QStringLiteral("/v/..two.dots.avi"), QStringLiteral("/out"),
                            QStringLiteral(".mp4"), false, none),
              QStringLiteral("/out/two.mp4"));
    // A name with nothing between its leading dots and the next dot gives an empty result.
    for (const char* nameless : {"/v/.avi", "/v/..", "/v/..avi"})
        EXPECT_FALSE(outputPathFor(QString::fromLatin1(nameless), QStringLiteral("/out"),
                                   QStringLiteral(".mp4"), false, none))
            << nameless;
    // A name with no dot at all gives no path either, even inside a dotted folder.
    EXPECT_FALSE(outputPathFor(QStringLiteral("/v.d/noextension"), QStringLiteral("/out"),
                               QStringLiteral(".mp4"), false, none));
}

TEST(OutputPath, AddsNewUntilTheNameIsFreeUnlessExistingFilesAreOverwritten) {
    // Both my.mp4 and my_New.mp4 are taken, so "_New" is added twice before the extension, giving
    // my_New_New.mp4.
    const QSet<QString> existing{QStringLiteral("/out/my.mp4"), QStringLiteral("/out/my_New.mp4")};
    const auto taken = [&existing](const QString& path) { return existing.contains(path); };
    EXPECT_EQ(outputPathFor(QStringLiteral("/v/my.clip.avi"), QStringLiteral("/out"),
                            QStringLiteral(".mp4"), false, taken),
              QStringLiteral("/out/my_New_New.mp4"));
    // When files are overwritten, a taken path is no obstacle and the plain name is returned.
    EXPECT_EQ(outputPathFor(QStringLiteral("/v/my.clip.avi"), QStringLiteral("/out"),
                            QStringLiteral(".mp4"), true, taken),
              QStringLiteral("/out/my.mp4"));
}

TEST(OutputPath, NewNamesAndNameLengthsFollowTheEncodersRules) {
    // These paths include spaces, quotes, non-Latin letters, an existing _New, a hidden name and
    // no extension. Each must get the same next name from the engine as from the launcher.
    for (const char* output : {"/out/clip.mp4", "/out dir.d/it's -a \"ä\" 映画_New.wmv",
                               "/clip.m4a", "/out/.mp4", "/out.d/no extension"}) {
        EXPECT_EQ(nextNewOutputName(QString::fromUtf8(output)).toUtf8().toStdString(),
                  nextNewName(std::string(output)))
            << output;
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 255 bytes is the limit of the usual file systems; "ä" takes two.
    EXPECT_TRUE(outputNameFits(dir.filePath(QString(251, u'a') + u".mp4")));
    EXPECT_FALSE(outputNameFits(dir.filePath(QString(252, u'a') + u".mp4")));
    EXPECT_FALSE(outputNameFits(dir.filePath(QString(126, u'ä') + u".mp4")));
}

TEST(OutputPath, ALeftoverOfTheEncoderIsRemovedAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString output = dir.filePath(QStringLiteral("clip.mp4"));
    const auto make = [&](const QString& folder, const QStringList& files) {
        ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        for (const QString& file : files)
            ASSERT_TRUE(QFile(dir.filePath(folder + u'/' + file)).open(QIODevice::WriteOnly));
    };
    // A private folder that holds only the encoder's out.mp4 goes away together with its file.
    make(QStringLiteral(".vidora-abc123"), {QStringLiteral("out.mp4")});
    removeLeftoverOutput(output, QStringLiteral(".vidora-abc123"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral(".vidora-abc123"))));

    // A file the encoder did not write there stays, and so does its folder.
    make(QStringLiteral(".vidora-def456"), {QStringLiteral("out.mp4"), QStringLiteral("keep")});
    removeLeftoverOutput(output, QStringLiteral(".vidora-def456"));
    // Only out.mp4 is removed, and the remaining "keep" stops the folder from being removed.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral(".vidora-def456"))).entryList(QDir::Files),
              QStringList{QStringLiteral("keep")});

    // Names that are not a private folder of the output's folder, and a link in its place.
    make(QStringLiteral("person"), {QStringLiteral("out.mp4")});
    const QString linked = dir.filePath(QStringLiteral(".vidora-link00"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("person")), linked));
    // A plain folder, names that escape the output's folder, a link named like a private folder
    // and an empty name must all leave everything in place.
    for (const char* name : {"person", "../person", ".vidora-x/../../person", ".vidora-link00", ""})
        removeLeftoverOutput(output, QString::fromUtf8(name));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("person/out.mp4"))));
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
}

TEST(OutputPath, EveryDirectoryEntryExistsAndFilesAreKnownByIdentity) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("clip.avi"));
    // Opening the file for writing creates it empty.
    QFile(file).open(QIODevice::WriteOnly);
    const QString dangling = dir.filePath(QStringLiteral("dangling.mp4"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), dangling));
    const QString alias = dir.filePath(QStringLiteral("alias.avi"));
    ASSERT_TRUE(QFile::link(file, alias));
    QDir(dir.path()).mkdir(QStringLiteral("sub"));

    EXPECT_TRUE(directoryEntryExists(file));
    // A link to a missing target still counts as an entry, and so does a folder.
    EXPECT_TRUE(directoryEntryExists(dangling));
    EXPECT_TRUE(directoryEntryExists(dir.filePath(QStringLiteral("sub"))));
    EXPECT_FALSE(directoryEntryExists(dir.filePath(QStringLiteral("free.mp4"))));

    // Files are compared by identity, not by spelling. A link and a path through "sub/.." both
    // match, while a dangling link, a missing path and a folder do not.
    EXPECT_TRUE(sameExistingFile(alias, file));
    EXPECT_TRUE(sameExistingFile(dir.filePath(QStringLiteral("sub/../clip.avi")), file));
    EXPECT_FALSE(sameExistingFile(dangling, file));
    EXPECT_FALSE(sameExistingFile(dir.filePath(QStringLiteral("free.mp4")), file));
    EXPECT_FALSE(sameExistingFile(dir.filePath(QStringLiteral("sub")), file));
}
