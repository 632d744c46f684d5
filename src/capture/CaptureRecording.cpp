/*
 * Manages the files of one recording so that a cut-off capture can still be turned into a file.
 * Each recording gets a private folder (mode 0700 from mkdtemp) beside its target, a line in the
 * journal file, and a flock on the folder's "lock" file. FinishRecordingFiles remuxes the folder's
 * Matroska into an AVI with FFmpeg, renames it onto the target or the next free name, and removes
 * the folder. If that fails, the Matroska is kept beside the target. At a start,
 * RecoverUnfinishedRecordings uses the lock to tell live recordings from dead ones, finishes the
 * dead ones, and drops their journal lines.
 */
#include "capture/CaptureRecording.h"

#include "capture/CaptureCommandLine.h"
#include "capture/CaptureProgress.h"
#include "capture/CaptureSession.h"
#include "engine/OutputPath.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vidora {

namespace {

const QString kFolderPrefix = QStringLiteral(".vidora-recording-");
// Must equal the count of X letters appended in MakeRecordingFolder, because IsRecordingFolder
// checks that the name is exactly the prefix plus this many letters.
constexpr int kFolderRandomLetters = 6;
const QString kMatroskaName = QStringLiteral("recording.mkv");
const QString kAviName = QStringLiteral("recording.avi");
const QString kLockName = QStringLiteral("lock");
const QString kJournalName = QStringLiteral("recordings.lst");
constexpr int kFrameRateProbeWaitMs = 30000;
// Names tried when others take each free one first.
constexpr int kNamingAttempts = 1000;

// Percent-encoding turns spaces, newlines and '/' into %XX, so each field is one space-free token:
// "/v/a b.avi" becomes "%2Fv%2Fa%20b.avi".
QByteArray encoded(const QString& text) {
    return QUrl::toPercentEncoding(text);
}

QString decoded(QByteArrayView text) {
    return QUrl::fromPercentEncoding(text.toByteArray());
}

// Uses lstat, so a symbolic link, a folder or a missing path all give -1. An empty regular file
// gives 0, and callers treat both as nothing recorded.
qint64 fileBytes(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return qint64(status.st_size);
}

// The name beside the target with another extension: "/v/take.avi" -> "/v/take.mkv".
QString withExtension(const QString& target, const QString& extension) {
    // completeBaseName drops only the last extension, so "/v/take.part.avi" gives
    // "/v/take.part.mkv".
    const QFileInfo info(target);
    return joinPath(info.absolutePath(), info.completeBaseName() + extension);
}

// Each output piece adds at most its first 4096 bytes. The result is empty when ffprobe is unset,
// fails or runs past the 30-second wait, and that empty rate is passed on to BuildRemuxArguments.
QString probeFrameRate(const QString& ffprobe, const QString& file) {
    QByteArray output;
    if (!RunToolToEnd(ffprobe, BuildFrameRateProbeArguments(file), kFrameRateProbeWaitMs,
                      [&output](const QByteArray& piece) { output += piece.left(4096); }))
        return {};
    return ParseFrameRate(output);
}

// Keeps the mode of a file that the made one replaces.
void keepModeOf(const QString& replaced, const QString& made) {
    struct stat status {};
    if (::stat(QFile::encodeName(replaced).constData(), &status) == 0)
        ::chmod(QFile::encodeName(made).constData(), status.st_mode & 07777);
}

// Renames without ever replacing an entry; false with errno EEXIST when the name is taken.
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, destination.constData(),
                    RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: a hard link refuses an existing name too.
    if (::link(source.constData(), destination.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

} // namespace

QString RecordingMatroskaFile(const QString& folder) {
    return joinPath(folder, kMatroskaName);
}

QString RecordingAviFile(const QString& folder) {
    return joinPath(folder, kAviName);
}

// mkdtemp replaces the trailing six X letters in place and creates the folder with mode 0700. A
// target "/v/take.avi" gives "/v/.vidora-recording-" plus six random letters.
QString MakeRecordingFolder(const QString& target) {
    QByteArray pattern =
        QFile::encodeName(joinPath(QFileInfo(target).absolutePath(), kFolderPrefix)) + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return QFile::decodeName(pattern);
}

// lstat makes a symbolic link with a matching name fail the S_ISDIR test, so a link is never
// treated as a recording folder.
bool IsRecordingFolder(const QString& folder) {
    const QString name = QFileInfo(folder).fileName();
    if (!name.startsWith(kFolderPrefix) ||
        name.size() != kFolderPrefix.size() + kFolderRandomLetters)
        return false;
    struct stat status {};
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Only the three names the program creates are unlinked. rmdir fails on a folder that still holds
// anything else, which leaves it in place.
void RemoveRecordingFolder(const QString& folder) {
    if (!IsRecordingFolder(folder))
        return;
    for (const QString& name : {kMatroskaName, kAviName, kLockName})
        ::unlink(QFile::encodeName(joinPath(folder, name)).constData());
    // A folder that still holds something else stays.
    ::rmdir(QFile::encodeName(folder).constData());
}

RecordingJournal::RecordingJournal(QString path) : m_path(std::move(path)) {}

QString RecordingJournal::defaultPath() {
    return AppDataFolder() + kJournalName;
}

// A missing or unreadable journal gives an empty list. Lines that ParseJournalLine rejects are
// skipped, including the empty piece after the final newline.
QList<UnfinishedRecording> RecordingJournal::entries() const {
    QList<UnfinishedRecording> entries;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (const auto recording = ParseJournalLine(line))
            entries.append(*recording);
    }
    return entries;
}

// Reads the whole file, appends, and rewrites everything, so the first add creates the file with
// one line.
bool RecordingJournal::add(const UnfinishedRecording& recording) const {
    QList<UnfinishedRecording> all = entries();
    all.append(recording);
    return write(all);
}

// Drops every entry with that folder, duplicates included. When none remain, write deletes the
// file.
bool RecordingJournal::remove(const QString& folder) const {
    QList<UnfinishedRecording> all = entries();
    all.removeIf([&](const UnfinishedRecording& entry) { return entry.folder == folder; });
    return write(all);
}

// For an empty list, success means the file is gone, which is also true if it never existed.
// Otherwise QSaveFile writes a temporary file and commit renames it over the journal, so readers
// see the old or the new list whole.
bool RecordingJournal::write(const QList<UnfinishedRecording>& entries) const {
    if (entries.isEmpty()) {
        QFile::remove(m_path);
        return !QFile::exists(m_path);
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const UnfinishedRecording& entry : entries)
        file.write(FormatJournalLine(entry) + '\n');
    return file.commit();
}

QByteArray FormatJournalLine(const UnfinishedRecording& recording) {
    return encoded(recording.folder) + ' ' + encoded(recording.target) + ' ' +
           (recording.replaceTarget ? "1" : "0") + ' ' +
           encoded(recording.started.toUTC().toString(Qt::ISODate));
}

// trimmed strips a trailing '\r' or spaces. A line is rejected unless it has exactly four fields,
// a flag of "1" or "0", absolute paths and a valid time. An empty encoded path decodes to a
// relative one and is rejected.
std::optional<UnfinishedRecording> ParseJournalLine(QByteArrayView line) {
    const QList<QByteArray> fields = line.trimmed().toByteArray().split(' ');
    if (fields.size() != 4 || (fields[2] != "1" && fields[2] != "0"))
        return std::nullopt;
    UnfinishedRecording recording;
    recording.folder = decoded(fields[0]);
    recording.target = decoded(fields[1]);
    recording.replaceTarget = fields[2] == "1";
    recording.started = QDateTime::fromString(decoded(fields[3]), Qt::ISODate);
    if (!QFileInfo(recording.folder).isAbsolute() || !QFileInfo(recording.target).isAbsolute() ||
        !recording.started.isValid())
        return std::nullopt;
    return recording;
}

RecordingLock::~RecordingLock() {
    release();
}

// Releases any held lock first, so one object holds at most one folder. O_NOFOLLOW refuses a link
// named "lock". flock with LOCK_NB fails at once when another open of the file, in this process or
// another, holds it.
bool RecordingLock::take(const QString& folder) {
    release();
    const int descriptor = ::open(QFile::encodeName(joinPath(folder, kLockName)).constData(),
                                  O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return false;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    return true;
}

// Closing drops the lock only when no other descriptor shares the open file, such as one FFmpeg
// inherited.
void RecordingLock::release() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

// Not a recording folder → Forget. A folder held by another → LeaveAlone. A free folder whose
// Matroska has bytes → MakeFile. A missing (-1) or empty (0) Matroska → Forget.
RecoveryStep DecideRecovery(bool isRecordingFolder, bool inUse, qint64 matroskaBytes) {
    if (!isRecordingFolder)
        return RecoveryStep::Forget;
    if (inUse)
        return RecoveryStep::LeaveAlone;
    return matroskaBytes > 0 ? RecoveryStep::MakeFile : RecoveryStep::Forget;
}

// The kept extension starts at the first dot: "take.part.avi" keeps ".part.avi". A name without a
// dot (-1) or starting with one (0) gives an empty result.
QString FreeRecordingName(const QString& target, bool replace,
                          const std::function<bool(const QString&)>& taken) {
    if (replace || !taken(target))
        return target;
    const QFileInfo info(target);
    const QString name = info.fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot <= 0)
        return {};
    return outputPathFor(target, info.absolutePath(), name.mid(dot), false, taken)
        .value_or(QString());
}

// With replace, std::rename swaps the target atomically after the target's mode is copied.
// Otherwise each attempt recomputes the free name, because another process may claim it before the
// rename.
QString PlaceRecording(const QString& made, const QString& target, bool replace) {
    if (replace) {
        keepModeOf(target, made);
        return std::rename(QFile::encodeName(made).constData(),
                           QFile::encodeName(target).constData()) == 0
                   ? target
                   : QString();
    }
    for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
        const QString name = FreeRecordingName(target, false, directoryEntryExists);
        if (name.isEmpty())
            return {};
        if (renameNoReplace(made, name))
            return name;
        // Taken between the look and the rename: the next free name.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Rounds to the nearest second and clamps negatives to "0 s". 3600500 ms gives 3601 s, shown as "1
// h 0 min 1 s". 61499 ms gives 61 s, shown as "1 min 1 s".
QString FormatRecordedLength(qint64 ms) {
    const qint64 seconds = qMax<qint64>(0, ms + 500) / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    QStringList parts;
    if (hours > 0)
        parts << QStringLiteral("%1 h").arg(hours);
    if (hours > 0 || minutes > 0)
        parts << QStringLiteral("%1 min").arg(minutes);
    parts << QStringLiteral("%1 s").arg(seconds % 60);
    return parts.join(u' ');
}

QString CutOffMessage(const QDateTime& started, const QString& file, qint64 lengthMs) {
    return QStringLiteral("The recording of %1 was cut off; what was recorded is in %2, %3.")
        .arg(started.toLocalTime().toString(QStringLiteral("HH:mm")), file,
             FormatRecordedLength(lengthMs));
}

// The length comes from the progress reader fed by the remux's output, whether or not the remux
// succeeded. If the AVI was made but could not be named, moving the Matroska out lets
// RemoveRecordingFolder delete that AVI along with the folder.
FinishedRecording FinishRecordingFiles(const RemuxTools& tools,
                                       const UnfinishedRecording& recording) {
    FinishedRecording finished;
    const QString matroska = RecordingMatroskaFile(recording.folder);
    if (fileBytes(matroska) <= 0) {
        RemoveRecordingFolder(recording.folder);
        finished.problem = QStringLiteral("Nothing was recorded.");
        return finished;
    }
    const QString avi = RecordingAviFile(recording.folder);
    // An AVI left in the folder by an earlier cut-off attempt is removed before FFmpeg writes a
    // new one.
    QFile::remove(avi);
    CaptureProgressReader progress;
    const bool made = RunToolToEnd(
        tools.ffmpeg, BuildRemuxArguments(matroska, avi, probeFrameRate(tools.ffprobe, matroska)),
        kRemuxWaitMs, [&progress](const QByteArray& piece) { progress.feed(piece); });
    finished.lengthMs = progress.statistics().elapsedMs;
    if (made && fileBytes(avi) > 0) {
        finished.file = PlaceRecording(avi, recording.target, recording.replaceTarget);
        if (!finished.file.isEmpty()) {
            RemoveRecordingFolder(recording.folder);
            return finished;
        }
        finished.problem =
            QStringLiteral("The AVI could not be given the name %1.").arg(recording.target);
    } else {
        finished.problem = QStringLiteral("The AVI could not be made from the recording.");
    }
    // What was recorded stays, as Matroska, beside the file it was to become.
    finished.file =
        PlaceRecording(matroska, withExtension(recording.target, QStringLiteral(".mkv")), false);
    if (finished.file.isEmpty())
        finished.file = matroska;
    else
        RemoveRecordingFolder(recording.folder);
    return finished;
}

// Iterates a copy of the journal, so journal.remove inside the loop is harmless. Each entry's lock
// lives until the end of its iteration, so no new recording can claim the folder while it is being
// finished.
QStringList RecoverUnfinishedRecordings(const RemuxTools& tools, const RecordingJournal& journal) {
    QStringList messages;
    for (const UnfinishedRecording& recording : journal.entries()) {
        const bool ours = IsRecordingFolder(recording.folder);
        RecordingLock lock;
        const bool inUse = ours && !lock.take(recording.folder);
        switch (DecideRecovery(ours, inUse, fileBytes(RecordingMatroskaFile(recording.folder)))) {
        case RecoveryStep::LeaveAlone:
            continue;
        case RecoveryStep::Forget:
            // An entry whose folder fails IsRecordingFolder is dropped silently and its path is
            // left untouched.
            if (ours) {
                RemoveRecordingFolder(recording.folder);
                messages << QStringLiteral(
                                "The recording of %1 was cut off before anything was recorded.")
                                .arg(recording.started.toLocalTime().toString(
                                    QStringLiteral("HH:mm")));
            }
            break;
        case RecoveryStep::MakeFile: {
            const FinishedRecording finished = FinishRecordingFiles(tools, recording);
            QString message = CutOffMessage(recording.started, QFileInfo(finished.file).fileName(),
                                            finished.lengthMs);
            if (!finished.problem.isEmpty())
                message += u' ' + finished.problem;
            messages << message;
            // Still in its folder (it could be neither made nor moved): the next start tries again.
            if (finished.file == RecordingMatroskaFile(recording.folder))
                continue;
            break;
        }
        }
        // Reached after Forget and after MakeFile has moved the recording out. LeaveAlone entries
        // and Matroska files still in their folder keep their line.
        journal.remove(recording.folder);
    }
    return messages;
}

} // namespace vidora
