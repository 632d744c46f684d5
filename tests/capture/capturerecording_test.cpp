/*
 * Tests the files behind a recording and its recovery after a cut-off. A recording lives in a
 * private folder next to its target file. A journal line stores that folder, the target, the
 * replace flag and the start time. RecordingLock marks a folder as in use. Recovery reads each
 * journal entry, uses DecideRecovery to make the file, leave the folder alone or forget the entry,
 * and removes the entries it settles. The same file also covers choosing a free target name,
 * moving a finished file into place, the recovery messages, and building the sound-source list
 * from FFmpeg's device listings.
 */
#include "capture/CaptureRecording.h"
#include "capture/SystemCaptureDevice.h"
#include "engine/OutputPath.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vidora {
namespace {

// Each test gets its own temporary folder. touch creates or overwrites a file with the given bytes
// and fails the test if the file cannot be opened.
class RecordingFilesTest : public ::testing::Test {
protected:
    // Every path in the test is built inside m_folder, so an invalid temporary folder ends the
    // test here.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    void touch(const QString& file, const QByteArray& content = "x") const {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir m_folder;
};

// The target holds an apostrophe, double quotes, a percent sign, a newline and non-ASCII letters.
// The journal line must still contain no newline and must decode back to exactly the same fields.
// The start time is UTC and must round-trip exactly.
TEST_F(RecordingFilesTest, TheJournalKeepsAnyPathWholeAndRefusesWhatItDidNotWrite) {
    const UnfinishedRecording recording{
        QStringLiteral("/v/.vidora-recording-a1B2c3"),
        QStringLiteral("/v/it's a \"take\" 100%\nnext line größer.avi"), true,
        QDateTime(QDate(2026, 12, 13), QTime(14, 2, 7), Qt::UTC)};
    const QByteArray line = FormatJournalLine(recording);
    EXPECT_FALSE(line.contains('\n'));
    const auto back = ParseJournalLine(line);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->folder, recording.folder);
    EXPECT_EQ(back->target, recording.target);
    EXPECT_TRUE(back->replaceTarget);
    EXPECT_EQ(back->started, recording.started);

    // Rejected lines: empty; the wrong number of fields; a replace flag of 2; a folder without the
    // leading %2F the others carry; a time that is not ISO format; and a trailing fifth field.
    for (const char* bad :
         {"", "a b c", "%2Fv %2Fx.avi 2 2026-12-13T14:02:07Z", "v %2Fx.avi 0 2026-12-13T14:02:07Z",
          "%2Fv %2Fx.avi 0 yesterday", "%2Fv %2Fx.avi 0 2026-12-13T14:02:07Z extra"})
        EXPECT_FALSE(ParseJournalLine(bad).has_value()) << bad;

    // A journal whose file does not exist yet reads as empty. add appends an entry, and remove
    // drops the entry for a folder, leaving the others in order.
    RecordingJournal journal(path(QStringLiteral("recordings.lst")));
    EXPECT_TRUE(journal.entries().isEmpty());
    UnfinishedRecording other = recording;
    other.folder = QStringLiteral("/w/.vidora-recording-zzzzzz");
    ASSERT_TRUE(journal.add(recording));
    ASSERT_TRUE(journal.add(other));
    ASSERT_EQ(journal.entries().size(), 2);
    ASSERT_TRUE(journal.remove(recording.folder));
    ASSERT_EQ(journal.entries().size(), 1);
    EXPECT_EQ(journal.entries()[0].folder, other.folder);
    // The last entry gone, the list's file goes too.
    ASSERT_TRUE(journal.remove(other.folder));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("recordings.lst"))));
}

// MakeRecordingFolder creates the folder in the target's directory with mode 0700, so other users
// cannot read it.
TEST_F(RecordingFilesTest, APrivateFolderIsMadeBesideTheFileAndOnlyItsOwnFilesAreRemoved) {
    const QString folder = MakeRecordingFolder(path(QStringLiteral("take.avi")));
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(QFileInfo(folder).absolutePath(), m_folder.path());
    EXPECT_TRUE(IsRecordingFolder(folder));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // RemoveRecordingFolder deletes only the files a recording makes. A stranger file survives and
    // keeps the folder, and the second call removes the folder once it is empty.
    touch(RecordingMatroskaFile(folder));
    touch(folder + QStringLiteral("/someone else's"));
    RemoveRecordingFolder(folder);
    EXPECT_FALSE(QFile::exists(RecordingMatroskaFile(folder)));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/someone else's")));
    QFile::remove(folder + QStringLiteral("/someone else's"));
    RemoveRecordingFolder(folder);
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A folder of another name, or a link with the right name, is never taken for one.
    const QString plain = path(QStringLiteral("videos"));
    ASSERT_TRUE(QDir().mkpath(plain));
    touch(plain + QStringLiteral("/recording.mkv"));
    EXPECT_FALSE(IsRecordingFolder(plain));
    RemoveRecordingFolder(plain);
    EXPECT_TRUE(QFile::exists(plain + QStringLiteral("/recording.mkv")));
    const QString link = path(QStringLiteral(".vidora-recording-abcdef"));
    ASSERT_TRUE(QFile::link(plain, link));
    EXPECT_FALSE(IsRecordingFolder(link));
    RemoveRecordingFolder(link);
    EXPECT_TRUE(QFile::exists(plain + QStringLiteral("/recording.mkv")));
}

// A second lock on a folder already held fails. After release the same folder can be taken, and
// descriptor() is a valid file descriptor while the lock is held.
TEST_F(RecordingFilesTest, AHeldFolderIsInUseUntilItsHolderLetsGo) {
    const QString folder = MakeRecordingFolder(path(QStringLiteral("take.avi")));
    RecordingLock first;
    ASSERT_TRUE(first.take(folder));
    EXPECT_GE(first.descriptor(), 0);
    RecordingLock second;
    EXPECT_FALSE(second.take(folder));
    first.release();
    EXPECT_TRUE(second.take(folder));
}

// The arguments are: whether the folder is the program's, whether it is held, and the recorded
// size. A file is made only for an unheld folder of the program's with a positive size. A held one
// is left alone. A size of 0 or −1 forgets the entry. A folder that is not the program's is
// forgotten whether or not something holds it.
TEST(RecoveryDecisions, MakesTheFileOnlyOfARecordingThatIsThereAndNobodyHolds) {
    EXPECT_EQ(DecideRecovery(true, false, 1), RecoveryStep::MakeFile);
    EXPECT_EQ(DecideRecovery(true, true, 1000000), RecoveryStep::LeaveAlone);
    EXPECT_EQ(DecideRecovery(true, false, 0), RecoveryStep::Forget);
    EXPECT_EQ(DecideRecovery(true, false, -1), RecoveryStep::Forget);
    // Not a folder of the program's (gone, or something else by now): only the entry goes.
    EXPECT_EQ(DecideRecovery(false, false, 1000000), RecoveryStep::Forget);
    EXPECT_EQ(DecideRecovery(false, true, 1000000), RecoveryStep::Forget);
}

// Three entries take three paths. The held folder with 1000 bytes keeps both its entry and its
// file. The empty folder is removed and reported as cut off before anything was recorded. The
// missing folder's entry is dropped without a message. The message gives the local start time as
// hours and minutes.
TEST_F(RecordingFilesTest, TheRecoveryLeavesAHeldRecordingAndForgetsWhatIsGoneOrEmpty) {
    RecordingJournal journal(path(QStringLiteral("recordings.lst")));
    const QDateTime started(QDate(2026, 12, 13), QTime(14, 2), Qt::LocalTime);
    const QString held = MakeRecordingFolder(path(QStringLiteral("held.avi")));
    const QString empty = MakeRecordingFolder(path(QStringLiteral("empty.avi")));
    touch(RecordingMatroskaFile(held), QByteArray(1000, 'x'));
    journal.add({held, path(QStringLiteral("held.avi")), false, started});
    journal.add({empty, path(QStringLiteral("empty.avi")), false, started});
    journal.add({path(QStringLiteral(".vidora-recording-gone00")), path(QStringLiteral("gone.avi")),
                 false, started});
    RecordingLock lock;
    ASSERT_TRUE(lock.take(held));

    // No tools are needed for any of these.
    const QStringList said = RecoverUnfinishedRecordings({}, journal);
    EXPECT_EQ(said, QStringList({"The recording of 14:02 was cut off before anything was "
                                 "recorded."}));
    ASSERT_EQ(journal.entries().size(), 1);
    EXPECT_EQ(journal.entries()[0].folder, held);
    EXPECT_TRUE(QFile::exists(RecordingMatroskaFile(held)));
    EXPECT_FALSE(QFileInfo::exists(empty));
}

// With no tools, the bytes cannot become an AVI. They are moved next to the target under its base
// name with .mkv, here take.mkv. The length reads 0 s, the private folder is removed and the
// journal entry goes. startsWith allows for any further text in the message.
TEST_F(RecordingFilesTest, ARecordingThatCannotBeMadeIntoAnAviIsKeptAsMatroska) {
    RecordingJournal journal(path(QStringLiteral("recordings.lst")));
    const QString folder = MakeRecordingFolder(path(QStringLiteral("take.avi")));
    touch(RecordingMatroskaFile(folder), "not really Matroska");
    journal.add({folder, path(QStringLiteral("take.avi")), false,
                 QDateTime(QDate(2026, 12, 13), QTime(9, 5), Qt::LocalTime)});
    // No FFmpeg: no AVI; what was recorded goes beside the file it was to become.
    const QStringList said = RecoverUnfinishedRecordings({}, journal);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("The recording of 09:05 was cut off; what was "
                                                  "recorded is in take.mkv, 0 s.")))
        << said[0].toStdString();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("take.mkv"))));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(journal.entries().isEmpty());
}

// A free target is returned as it is, and so is a taken one when replacing is allowed. Otherwise
// _New is inserted before the extension, repeatedly, until a name is free. A name with no
// extension, when every name counts as taken, gives an empty string.
TEST_F(RecordingFilesTest, AFinishedRecordingTakesTheNextFreeNameUnlessItMayReplace) {
    const QString target = path(QStringLiteral("dvcapture.avi"));
    EXPECT_EQ(FreeRecordingName(target, false, directoryEntryExists), target);
    touch(target, "older");
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup));
    EXPECT_EQ(FreeRecordingName(target, false, directoryEntryExists),
              path(QStringLiteral("dvcapture_New.avi")));
    EXPECT_EQ(FreeRecordingName(target, true, directoryEntryExists), target);
    EXPECT_EQ(FreeRecordingName(path(QStringLiteral("noextension")), false,
                                [](const QString&) { return true; }),
              QString());

    // PlaceRecording moves the finished file to the name FreeRecordingName picks. Each placement
    // without replace takes the next _New name and leaves the older file's contents untouched.
    touch(path(QStringLiteral("made1")), "first");
    EXPECT_EQ(PlaceRecording(path(QStringLiteral("made1")), target, false),
              path(QStringLiteral("dvcapture_New.avi")));
    touch(path(QStringLiteral("made2")), "second");
    EXPECT_EQ(PlaceRecording(path(QStringLiteral("made2")), target, false),
              path(QStringLiteral("dvcapture_New_New.avi")));
    QFile older(target);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older"));
    older.close();

    // Replacing keeps the mode of the file it replaces.
    touch(path(QStringLiteral("made3")), "third");
    // When replacing, the new contents take the old file's place, but the mode stays the 0640 set
    // above rather than that of the file moved in.
    EXPECT_EQ(PlaceRecording(path(QStringLiteral("made3")), target, true), target);
    QFile replaced(target);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), QByteArray("third"));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// The start time loses its seconds, so 14:02:30 shows as 14:02. 2472000 ms shows as 41 min 12 s.
TEST(RecoveryMessages, SayWhenWhereAndHowLong) {
    const QDateTime started(QDate(2026, 12, 13), QTime(14, 2, 30), Qt::LocalTime);
    EXPECT_EQ(CutOffMessage(started, QStringLiteral("dvcapture.avi"), (41 * 60 + 12) * 1000),
              QStringLiteral("The recording of 14:02 was cut off; what was recorded is in "
                             "dvcapture.avi, 41 min 12 s."));
    // Lengths truncate to whole seconds, so 3400 ms is 3 s. Once there are hours, the minutes show
    // even when they are 0. A negative length shows as 0 s.
    EXPECT_EQ(FormatRecordedLength(3400), QStringLiteral("3 s"));
    EXPECT_EQ(FormatRecordedLength(3600 * 1000 + 5000), QStringLiteral("1 h 0 min 5 s"));
    EXPECT_EQ(FormatRecordedLength(-5), QStringLiteral("0 s"));
}

// The source name is the token before the bracketed description. The description is taken between
// its outer brackets, so an inner [2] stays in the text. The list runs: No sound, then Default
// input, then PulseAudio sources, then ALSA sources, then the test tone. ALSA's null source is
// left out.
TEST(SoundSources, ListsNoSoundTheDefaultTheSystemsSourcesAndTheTestTone) {
    const QByteArray pulse = "Auto-detected sources for pulse:\n"
                             "* alsa_input.pci-0000_00_1f.3.analog-stereo [Built-in Audio "
                             "Analog Stereo] (none)\n"
                             "  alsa_output.usb.monitor [Monitor of USB [2] Speakers] (none)\n";
    const QByteArray alsa = "Auto-detected sources for alsa:\n"
                            "  null [Discard all samples (playback) or generate zero samples "
                            "(capture)] (none)\n"
                            "  hw:CARD=PCH,DEV=0 [HDA Intel PCH, ALC892 Analog] (none)\n";
    // Both lines count, the one marked with * and the one indented, and the description keeps its
    // inner brackets.
    EXPECT_EQ(ParseFfmpegSources(pulse).size(), 2);
    EXPECT_EQ(ParseFfmpegSources(pulse)[1].second, QStringLiteral("Monitor of USB [2] Speakers"));
    const QList<SoundSource> sources = ListSoundSources(pulse, alsa, true);
    QStringList names;
    for (const SoundSource& source : sources)
        names << source.name;
    EXPECT_EQ(names,
              QStringList({"No sound", "Default input", "PulseAudio: Built-in Audio Analog Stereo",
                           "PulseAudio: Monitor of USB [2] Speakers",
                           "ALSA: HDA Intel PCH, ALC892 Analog", "Test tone"}));
    // When PulseAudio listed sources, Default input is the PulseAudio location named default.
    EXPECT_EQ(sources[1].kind, SoundSourceKind::Pulse);
    EXPECT_EQ(sources[1].location, QStringLiteral("default"));
    EXPECT_EQ(sources[2].location, QStringLiteral("alsa_input.pci-0000_00_1f.3.analog-stereo"));
    EXPECT_EQ(sources[4].kind, SoundSourceKind::Alsa);
    EXPECT_EQ(sources[4].location, QStringLiteral("hw:CARD=PCH,DEV=0"));
    EXPECT_EQ(sources[5].kind, SoundSourceKind::TestTone);

    // No PulseAudio server (FFmpeg cannot list it): ALSA's default is the default.
    const QList<SoundSource> alsaOnly = ListSoundSources(
        "Auto-detected sources for pulse:\nCannot list sources: Generic error\n", alsa, false);
    // A listing that contains only an error line adds no PulseAudio sources, so Default input
    // becomes ALSA's default. The false third argument is the case without a test tone.
    ASSERT_EQ(alsaOnly.size(), 3);
    EXPECT_EQ(alsaOnly[1].kind, SoundSourceKind::Alsa);
    EXPECT_EQ(alsaOnly[1].location, QStringLiteral("default"));
    // Nothing at all: no sound only.
    EXPECT_EQ(ListSoundSources({}, {}, false).size(), 1);
}

} // namespace
} // namespace vidora
