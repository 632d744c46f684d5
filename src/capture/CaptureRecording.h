#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vidora {

// The files of one recording. FFmpeg records into Matroska in a private folder (mode 0700)
// beside the AVI it becomes, so the AVI can be made by a rename on the same disk; the
// recording is entered in the program's list of unfinished recordings until its AVI exists, so
// a recording cut off by a crash is found and finished at the next start.
struct UnfinishedRecording {
    QString folder;             // the private folder
    QString target;             // the AVI it becomes
    bool replaceTarget = false; // the person confirmed replacing a file of that name
    QDateTime started;
};

// The Matroska recording and the AVI being made from it, inside the private folder.
QString RecordingMatroskaFile(const QString& folder);
QString RecordingAviFile(const QString& folder);

// Makes the private folder of a recording of target beside it; empty when that fails.
QString MakeRecordingFolder(const QString& target);
// Whether a path names a private recording folder made by MakeRecordingFolder: a real folder
// (no link) whose name has the program's pattern. Nothing else is ever removed as one.
bool IsRecordingFolder(const QString& folder);
// Removes the files the program puts into a private recording folder, then the folder;
// anything else found there stays (and so does the folder).
void RemoveRecordingFolder(const QString& folder);

// The program's list of recordings in progress, one line each, in a file of the program's
// working folder. Every change rewrites the file whole under a temporary name first.
class RecordingJournal {
public:
    explicit RecordingJournal(QString path);
    // The list's file in the program's working folder.
    static QString defaultPath();

    QList<UnfinishedRecording> entries() const;
    bool add(const UnfinishedRecording& recording) const;
    bool remove(const QString& folder) const;

private:
    bool write(const QList<UnfinishedRecording>& entries) const;
    QString m_path;
};

// A line of the list: folder, target, 1 or 0 for replacing, and the start (ISO 8601 UTC), each
// percent-encoded so that no letter of a path can break the line; and back.
QByteArray FormatJournalLine(const UnfinishedRecording& recording);
std::optional<UnfinishedRecording> ParseJournalLine(QByteArrayView line);

// Holds a recording's folder as in use, for as long as this program or the FFmpeg it hands the
// lock on to runs: a program started meanwhile leaves the folder alone. The lock is the
// system's (flock) and ends with the last process holding it, however that ends.
class RecordingLock {
public:
    RecordingLock() = default;
    ~RecordingLock();
    RecordingLock(const RecordingLock&) = delete;
    RecordingLock& operator=(const RecordingLock&) = delete;

    // Takes the lock of the folder; false when another holds it (or it cannot be made).
    bool take(const QString& folder);
    void release();
    // The lock's descriptor (closed on exec unless handed on); -1 when none is held.
    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor = -1;
};

// What the next start does with an entry of the list.
enum class RecoveryStep {
    LeaveAlone, // a running recording holds it
    Forget,     // nothing is left to make a file of: the entry (and an empty folder) go
    MakeFile,   // the recording is there: its AVI is made
};
RecoveryStep DecideRecovery(bool isRecordingFolder, bool inUse, qint64 matroskaBytes);

// The name a finished recording gets: the target when it may be replaced or is free,
// otherwise the next free name by the program's "_New" rule (taken says what is in use).
// Empty when the target's name has no extension to keep.
QString FreeRecordingName(const QString& target, bool replace,
                          const std::function<bool(const QString&)>& taken);

// Gives a complete file its name: replacing what is there when replace is set, otherwise
// never replacing anything (the next free name is taken). The name it got, or empty.
QString PlaceRecording(const QString& made, const QString& target, bool replace);

// "41 min 12 s", "1 h 0 min 5 s", "3 s".
QString FormatRecordedLength(qint64 ms);
// "The recording of 14:02 was cut off; what was recorded is in dvcapture.avi, 41 min 12 s."
QString CutOffMessage(const QDateTime& started, const QString& file, qint64 lengthMs);

// The tools that make an AVI from a recording.
struct RemuxTools {
    QString ffmpeg;
    QString ffprobe; // for the picture's frame rate; empty: FFmpeg guesses it
};

// What became of a recording once its AVI was made (or not).
struct FinishedRecording {
    QString file; // where what was recorded is now; empty when nothing was kept
    qint64 lengthMs = 0;
    QString problem; // why the AVI could not be made; empty when it was
};

// How long the copy into the AVI may take before it is given up (an hour's recording takes
// seconds).
constexpr int kRemuxWaitMs = 10 * 60 * 1000;

// Makes the AVI from the recording in its folder, names it (see PlaceRecording) and removes the
// folder. When the AVI cannot be made the Matroska recording itself is kept beside the target
// under the target's name with ".mkv", so what was recorded is never lost.
FinishedRecording FinishRecordingFiles(const RemuxTools& tools,
                                       const UnfinishedRecording& recording);

// At a start: finishes every entry of the journal that no running recording holds and says what
// became of each one.
QStringList RecoverUnfinishedRecordings(const RemuxTools& tools, const RecordingJournal& journal);

} // namespace vidora
