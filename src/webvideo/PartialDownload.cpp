/*
 * Keeps the bytes of one download in a private, locked folder beside the final file, and later
 * turns them into the final file by a rename. open first looks through the folder for prefixed
 * subfolders. It takes the first one that openPrivateFolder accepts and whose record names the
 * same link and a safe kept name; failing that, it makes a new folder and writes the record into
 * it. The kept file is opened, created, renamed and removed through m_folderFd rather than by
 * path. The folder's lock lasts while that descriptor is open, which is until the destructor or
 * discard runs.
 */
#include "webvideo/PartialDownload.h"

#include "platform/Paths.h"
#include "webvideo/Transfers.h"

#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vidora {

namespace {

// The file in a private folder that records the link (first line) and the name of the file
// that holds what arrived (second line).
constexpr char kRecordName[] = ".link";
// readRecord makes a single read of at most this many bytes, so only the part of a record that
// fits is compared.
constexpr qint64 kMaxRecordBytes = 64 * 1024;
// Only names chosen by tests are retried: up to this many names that already exist are skipped
// before makeFolder gives up.
constexpr int kMaxFolderTries = 100;

// While this is set, makeFolder builds folder names from it instead of calling mkdtemp.
std::function<QString()> gFolderNamesForTesting;

// Reads errno, so it has to be called straight after the failing call, before anything else can
// change errno.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Opens a folder without following a link, and only when it is the person's own and nobody
// else may enter it; locked, so two downloads never share one. -1 otherwise.
int openPrivateFolder(const QString& path) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
    // O_DIRECTORY makes it fail on anything that is not a folder.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    // The owner must be the effective user and no group or other permission bits may be set. The
    // non-blocking exclusive flock fails when another open download already holds the folder, and
    // that folder is then skipped.
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0 ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A missing or unreadable record gives empty bytes. Those split into a single empty line, which
// open rejects because a record needs two lines.
QByteArray readRecord(int folderFd) {
    const int fd = ::openat(folderFd, kRecordName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray record(kMaxRecordBytes, Qt::Uninitialized);
    const ssize_t size = ::read(fd, record.data(), record.size());
    ::close(fd);
    // A failed read (negative size) leaves the record empty instead of passing a negative length
    // to truncate.
    record.truncate(size < 0 ? 0 : size);
    return record;
}

bool writeRecord(int folderFd, const QString& link, const QString& name) {
    const int fd =
        ::openat(folderFd, kRecordName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray record = link.toUtf8() + '\n' + name.toUtf8() + '\n';
    // A short write counts as a failure.
    const bool written = ::write(fd, record.constData(), record.size()) == record.size();
    ::close(fd);
    return written;
}

// The name of the file that holds what arrived: the final name, so a person who finds the
// folder sees what it is.
QString keptFileName(const QString& name) {
    const QString safe = SafeFileName(name);
    // A name equal to the record's own name would overwrite the record, so it becomes "video"
    // instead.
    return safe == QLatin1String(kRecordName) ? QStringLiteral("video") : safe;
}

// Makes a new private folder in `folder`; its path, or the empty text with `error` set.
QString makeFolder(const QString& folder, QString& error) {
    const QString prefix =
        joinPath(folder, QString::fromUtf16(PartialDownload::kPartialFolderPrefix));
    if (!gFolderNamesForTesting) {
        // mkdtemp replaces the six X characters with random ones and creates the folder with mode
        // 0700.
        QByteArray pattern = QFile::encodeName(prefix + QStringLiteral("XXXXXX"));
        if (::mkdtemp(pattern.data()) == nullptr) {
            error = systemError();
            return {};
        }
        return QFile::decodeName(pattern);
    }
    // Retries only on EEXIST. Any other mkdir error ends the loop at once, and its errno is the
    // one reported.
    for (int i = 0; i < kMaxFolderTries; ++i) {
        const QString path = prefix + gFolderNamesForTesting();
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
        if (errno != EEXIST)
            break;
    }
    error = systemError();
    return {};
}

} // namespace

void PartialDownload::setFolderNamesForTesting(std::function<QString()> nextName) {
    gFolderNamesForTesting = std::move(nextName);
}

std::unique_ptr<PartialDownload> PartialDownload::open(const QString& folder, const QString& link,
                                                       const QString& name, QString& error) {
    std::unique_ptr<PartialDownload> partial(new PartialDownload);
    const QString prefix = QString::fromUtf16(kPartialFolderPrefix);
    // NoSymLinks leaves linked entries out of the list, and openPrivateFolder checks again with
    // O_NOFOLLOW when it opens each folder.
    const QStringList entries =
        QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& entry : entries) {
        if (!entry.startsWith(prefix))
            continue;
        const QString path = joinPath(folder, entry);
        const int fd = openPrivateFolder(path);
        if (fd < 0)
            continue;
        const QStringList record = QString::fromUtf8(readRecord(fd)).split(u'\n');
        // A stored name that keptFileName would change, such as one containing a slash or the
        // record's own name, is rejected. This keeps the kept file inside the folder.
        if (record.size() < 2 || record[0] != link ||
            (!record[1].isEmpty() && record[1] != keptFileName(record[1]))) {
            ::close(fd);
            continue;
        }
        partial->m_folder = path;
        partial->m_folderFd = fd;
        partial->m_name = record[1];
        // An empty name means a tool writes into the folder, so there is no file to open.
        // Otherwise the existing file is opened, and it is created only when openat reported
        // ENOENT. openFile sets EINVAL for a file that is not regular, so such a folder is
        // skipped.
        if (partial->m_name.isEmpty() || partial->openFile(false) ||
            (errno == ENOENT && partial->openFile(true)))
            return partial;
        // Something else stands at the kept file's name: that folder is left alone.
        ::close(fd);
        // The next candidate, or the new folder, starts with no folder set. Closing the descriptor
        // has already released this folder's lock.
        partial->m_folderFd = -1;
        partial->m_folder.clear();
    }

    partial->m_folder = makeFolder(folder, error);
    if (partial->m_folder.isEmpty())
        return nullptr;
    // The new folder is opened the same checked way, which also takes its lock.
    partial->m_folderFd = openPrivateFolder(partial->m_folder);
    partial->m_name = name.isEmpty() ? QString() : keptFileName(name);
    // The record is written before the kept file is made, so a folder that holds a file always
    // says which link it belongs to.
    if (partial->m_folderFd < 0 || !writeRecord(partial->m_folderFd, link, partial->m_name) ||
        (!partial->m_name.isEmpty() && !partial->openFile(true))) {
        error = systemError() + QStringLiteral(": ") + partial->m_folder;
        // Removes whatever this attempt created, the new folder included.
        partial->discard();
        return nullptr;
    }
    return partial;
}

// Leaves the folder on disk, so a later open of the same link finds it. Closing the descriptor
// releases the lock.
PartialDownload::~PartialDownload() {
    m_file.close();
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

QString PartialDownload::filePath() const {
    return joinPath(m_folder, m_name);
}

bool PartialDownload::openFile(bool create) {
    // With O_APPEND every write goes to the end of the file, so after restart truncates it,
    // writing begins again at byte zero. O_EXCL makes a create fail if something already stands at
    // the name.
    const int flags =
        O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT | O_EXCL : 0);
    // A new file gets the mode any new file gets (0666 less the umask), not the folder's.
    const int fd = ::openat(m_folderFd, QFile::encodeName(m_name).constData(), flags, 0666);
    if (fd < 0)
        return false;
    struct stat info {};
    // A FIFO or a device at the kept name is refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return false;
    }
    // AutoCloseHandle makes m_file the owner of fd, so closing m_file closes it.
    return m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
}

qint64 PartialDownload::size() {
    struct stat info {};
    // Buffered bytes are flushed first so they are counted. With no open file (an empty name), the
    // size is 0 and the download asks for the file from its first byte.
    return m_file.isOpen() && m_file.flush() && ::fstat(m_file.handle(), &info) == 0
               ? qint64(info.st_size)
               : 0;
}

bool PartialDownload::restart() {
    // Flushing before the truncation empties Qt's buffer. Otherwise those old bytes would be
    // written later, after the truncation.
    return m_file.isOpen() && m_file.flush() && ::ftruncate(m_file.handle(), 0) == 0;
}

QString PartialDownload::complete(const QString& target, const QString& fileName) {
    const QString name = fileName.isEmpty() ? m_name : fileName;
    // The source name must survive SafeFileName unchanged and must not be the record, so the
    // rename only ever moves a file from inside the folder.
    if (name.isEmpty() || name != SafeFileName(name) || name == QLatin1String(kRecordName))
        return QStringLiteral("No file to name");
    // fdatasync puts the bytes on disk before the rename makes them the final file.
    if (m_file.isOpen() && (!m_file.flush() || ::fdatasync(m_file.handle()) != 0))
        return m_file.errorString();
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray keptName = QFile::encodeName(name);
    struct stat replaced {};
    // lstat does not follow a link, so only a regular file at the target passes its permission
    // bits on. A failure of fchmodat does not stop the rename.
    if (::lstat(targetName.constData(), &replaced) == 0 && S_ISREG(replaced.st_mode))
        ::fchmodat(m_folderFd, keptName.constData(), replaced.st_mode & 07777, 0);
    if (::renameat(m_folderFd, keptName.constData(), AT_FDCWD, targetName.constData()) != 0)
        return systemError();
    // After the rename, only the record and any files a tool left behind remain, and discard
    // removes them together with the folder.
    discard();
    return {};
}

void PartialDownload::discard() {
    m_file.close();
    if (m_folderFd >= 0) {
        // Only what the download (and the tools it ran) wrote is in the folder.
        const QStringList entries =
            QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // Only plain entries are unlinked. A subfolder stays, and then the rmdir below fails
        // without any report.
        for (const QString& entry : entries)
            ::unlinkat(m_folderFd, QFile::encodeName(entry).constData(), 0);
    }
    if (!m_folder.isEmpty())
        ::rmdir(QFile::encodeName(m_folder).constData());
}

} // namespace vidora
