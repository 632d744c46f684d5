// The job list kept in a file: every change written at once, the list restored at start.

#include "jobs/JobList.h"
#include "jobs/JobListStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidora;

namespace {

// Each test gets its own temporary folder, holding both the store file and the media files, so no
// test sees another's files.
class JobListStoreTest : public ::testing::Test {
protected:
    // Every path below is built inside this folder, so the test stops here if it could not be
    // made.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    // Makes a small non-empty file and returns its full path. Rows point at real files, so on
    // restore only a file removed afterwards comes back as Missing.
    QString file(const QString& name) const {
        const QString path = m_folder.filePath(name);
        QFile out(path);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("clip");
        return path;
    }
    // The only joblist* name the first test allows in the folder at its end.
    QString storePath() const { return m_folder.filePath(QStringLiteral("joblist.dat")); }
    // Raw bytes of the store file, or an empty array when it is absent or unreadable, so a
    // contains() check simply fails.
    QByteArray stored() const {
        QFile in(storePath());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
};

} // namespace

// The first list and store live in a block and are destroyed before a second store reads the same
// file, as a restarted program would.
TEST_F(JobListStoreTest, EveryChangeIsSavedAndTheListComesBackAsItWas) {
    const QString odd = file(QStringLiteral("-it's a \"film\" é.avi"));
    const QString done = file(QStringLiteral("done.avi"));
    const QString cut = file(QStringLiteral("cut off.avi"));
    const QString gone = file(QStringLiteral("gone.avi"));
    {
        JobList list;
        // The store is attached before the first change so that every later change on the list is
        // seen and written.
        JobListStore store(list, storePath());
        list.append(odd);
        // Checked right after append, before any other change, which proves the write happens per
        // change.
        EXPECT_TRUE(stored().contains("film")) << "an added row is saved at once";
        list.setField(0, JobField::Start, QStringLiteral("0:00:05"));
        list.setField(0, JobField::End, QStringLiteral("0:01:00"));
        list.setField(0, JobField::VideoTime, QStringLiteral("0:02:00"));
        // A failed status keeps its detail text, which must survive the restart unchanged.
        list.setStatus(0, JobStatus::Failed, QStringLiteral("The encoder ended with code 1"));
        list.append(done);
        list.setStatus(1, JobStatus::Succeeded, QString());
        list.append(cut);
        // Row 2 is left Processing, as a job would be when the program stops mid-conversion.
        list.setStatus(2, JobStatus::Processing, QString());
        const QByteArray beforeProgress = stored();
        // A progress change must leave the file byte for byte as it was before.
        list.setProgress(2, 42);
        EXPECT_EQ(stored(), beforeProgress) << "progress is not saved";
        list.append(gone);
        // The file is removed only after its row was saved, so the row exists but its file does
        // not at restore.
        ASSERT_TRUE(QFile::remove(gone));
        // The program ends here without any step of its own: what is in the file is all.
    }
    JobList restored;
    JobListStore store(restored, storePath());
    // restore() gives true when the file was read; the fourth row shows that rows whose file is
    // gone are still kept.
    ASSERT_TRUE(store.restore());
    ASSERT_EQ(restored.count(), 4);
    EXPECT_EQ(restored.at(0).path, odd);
    EXPECT_EQ(restored.at(0).start, QStringLiteral("0:00:05"));
    EXPECT_EQ(restored.at(0).end, QStringLiteral("0:01:00"));
    EXPECT_EQ(restored.at(0).videoTime, QStringLiteral("0:02:00"));
    EXPECT_EQ(restored.at(0).status, JobStatus::Failed);
    EXPECT_EQ(restored.at(0).statusDetail, QStringLiteral("The encoder ended with code 1"));
    EXPECT_EQ(restored.at(1).status, JobStatus::Succeeded);
    // A Processing row comes back as None, ready to be converted again.
    EXPECT_EQ(restored.at(2).status, JobStatus::None) << "a job cut off converts again";
    EXPECT_EQ(restored.at(3).status, JobStatus::Missing);
    // Restoring wrote nothing of its own, and no half-written file is left beside it.
    EXPECT_EQ(QDir(m_folder.path()).entryList({QStringLiteral("joblist*")}, QDir::Files),
              QStringList{QStringLiteral("joblist.dat")});
}

// A saved empty list differs from no file: restoring it succeeds with zero rows.
TEST_F(JobListStoreTest, ClearingEmptiesTheSavedListAndUndoBringsItBack) {
    JobList list;
    JobListStore store(list, storePath());
    list.append(file(QStringLiteral("a.avi")));
    list.append(file(QStringLiteral("b.avi")));
    // clear() must also rewrite the file, or the restore below would find two rows.
    ASSERT_TRUE(list.clear());
    {
        JobList restored;
        JobListStore again(restored, storePath());
        EXPECT_TRUE(again.restore());
        EXPECT_EQ(restored.count(), 0);
    }
    // undo() after clear() must write the two rows back to the file.
    ASSERT_TRUE(list.undo());
    JobList restored;
    JobListStore again(restored, storePath());
    EXPECT_TRUE(again.restore());
    EXPECT_EQ(restored.count(), 2);
}

// restore() gives false both when there is no file and when its text is cut off, and leaves the
// list untouched.
TEST_F(JobListStoreTest, NoFileOrAnUnreadableOneRestoresNothing) {
    JobList list;
    JobListStore store(list, storePath());
    // The list was never changed, so the store has written no file yet.
    EXPECT_FALSE(store.restore());
    QFile broken(storePath());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("[{\"path\": \"/v/a.av");
    broken.close();
    // The same store is asked a second time, now with a file it cannot read.
    EXPECT_FALSE(store.restore());
    EXPECT_EQ(list.count(), 0);
}

// A job cut off by a crash may leave its encoder's private folder beside its output. The
// restore removes it, but only a folder of the encoder's own form that holds nothing but what
// the encoder writes there; a link is never followed and nothing unexpected is removed.
TEST_F(JobListStoreTest, ACutOffJobsPrivateFolderGoesWithWhatTheEncoderWroteThereOnly) {
    // The folders sit in a subfolder, and "elsewhere" lies outside the encoder's naming form,
    // serving as the target of the links.
    QDir out(m_folder.path());
    ASSERT_TRUE(out.mkpath(QStringLiteral("videos/elsewhere")));
    out.cd(QStringLiteral("videos"));
    // Makes a folder under videos holding the named files, each with some bytes, and returns its
    // path.
    const auto folder = [&out](const QString& name, const QStringList& files) {
        EXPECT_TRUE(out.mkpath(name));
        for (const QString& file : files) {
            QFile made(out.filePath(name + u'/' + file));
            EXPECT_TRUE(made.open(QIODevice::WriteOnly));
            made.write("frames");
        }
        return out.filePath(name);
    };
    // The only folder that may be removed: it has the encoder's name form and holds only the
    // output and the pass log files.
    const QString cutOff = folder(QStringLiteral(".vidora-aB3xY9"),
                                  {QStringLiteral("out.mp4"), QStringLiteral("pass-0.log"),
                                   QStringLiteral("pass-0.log.mbtree")});
    // Same form, but notes.txt is not among the files the encoder writes, so the folder stays.
    const QString withMore = folder(QStringLiteral(".vidora-cD4eF5"),
                                    {QStringLiteral("out.mp4"), QStringLiteral("notes.txt")});
    const QString elsewhere = folder(QStringLiteral("elsewhere"), {QStringLiteral("out.mp4")});
    const QString link = out.filePath(QStringLiteral(".vidora-gH6iJ7"));
    // A link with the folder's name form; restore must not follow it into "elsewhere".
    ASSERT_TRUE(QFile::link(elsewhere, link));
    // A real folder of the form whose output is a link to a file elsewhere, so it must stay too.
    const QString linkedFile = folder(QStringLiteral(".vidora-kL8mN0"), {});
    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/out.mp4"),
                            linkedFile + QStringLiteral("/out.mkv")));
    // The name starts like the form but has an extra part, so it is not one of the encoder's
    // folders.
    const QString otherName =
        folder(QStringLiteral(".vidora-recording-pQ1rS2"), {QStringLiteral("out.mp4")});
    const QString withFolder = folder(QStringLiteral(".vidora-tU3vW4"), {});
    // Here out.avi is a folder, not a file, which also keeps the folder from removal.
    ASSERT_TRUE(out.mkpath(withFolder + QStringLiteral("/out.avi")));
    const QString ended = folder(QStringLiteral(".vidora-xY5zA6"), {QStringLiteral("out.mp4")});
    // folders[row] is given to the row of the same index below.
    const QStringList folders{cutOff, withMore, link, linkedFile, otherName, withFolder, ended};
    {
        JobList list;
        JobListStore store(list, storePath());
        for (int row = 0; row < folders.size(); ++row) {
            list.append(file(QStringLiteral("clip%1.avi").arg(row)));
            // The row must be Processing first, as it is when the encoder names its folder.
            list.setStatus(row, JobStatus::Processing, QString());
            list.setField(row, JobField::PrivateFolder, folders[row]);
            EXPECT_TRUE(stored().contains(QFileInfo(folders[row]).fileName().toUtf8()))
                << "a job's private folder is saved as soon as the encoder names it";
        }
        // A job that ended took its private folder along; the list forgets it.
        list.setStatus(folders.size() - 1, JobStatus::Succeeded, QString());
        // Succeeded clears the private folder field, and the saved file drops its name with it.
        EXPECT_TRUE(list.field(folders.size() - 1, JobField::PrivateFolder).isEmpty());
        EXPECT_FALSE(stored().contains("xY5zA6"));
    }
    JobList restored;
    JobListStore store(restored, storePath());
    ASSERT_TRUE(store.restore());
    ASSERT_EQ(restored.count(), folders.size());
    // Stops before the last row, which ended Succeeded and is not reset.
    for (int row = 0; row + 1 < folders.size(); ++row) {
        // Every cut-off row comes back as None with no private folder, whether or not its folder
        // was removed.
        EXPECT_EQ(restored.status(row), JobStatus::None) << row;
        EXPECT_TRUE(restored.field(row, JobField::PrivateFolder).isEmpty()) << row;
    }
    // Of all seven folders, only this one is gone after the restore.
    EXPECT_FALSE(QFileInfo::exists(cutOff));
    // Anything else stays exactly as it was.
    EXPECT_TRUE(QFileInfo::exists(withMore + QStringLiteral("/out.mp4")));
    EXPECT_TRUE(QFileInfo::exists(withMore + QStringLiteral("/notes.txt")));
    // The link itself is still there, and so is the file it points at.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/out.mp4")));
    EXPECT_TRUE(QFileInfo(linkedFile + QStringLiteral("/out.mkv")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(otherName + QStringLiteral("/out.mp4")));
    EXPECT_TRUE(QFileInfo(withFolder + QStringLiteral("/out.avi")).isDir());
    EXPECT_TRUE(QFileInfo::exists(ended + QStringLiteral("/out.mp4")));
}
