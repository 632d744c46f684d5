#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vidora {

namespace {

QString& appFolderOverride() {
    static QString folder;
    return folder;
}

bool& appFolderReadOnly() {
    static bool readOnly = false;
    return readOnly;
}

const QString kCacheFolder = QStringLiteral("Cache");

std::function<QString()>& passwordHomeLookup() {
    static std::function<QString()> lookup;
    return lookup;
}

QString passwordDatabaseHome() {
    if (const auto& lookup = passwordHomeLookup())
        return lookup();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16 * 1024;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return {};
    return QFile::decodeName(found->pw_dir);
}

// Only a path from the root counts; Qt's own test also takes resource paths (":/...").
bool isFullPath(const QString& path) {
    return path.startsWith(u'/');
}

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString HomeFolder() {
    const QString fromEnvironment = QFile::decodeName(qgetenv("HOME"));
    if (isFullPath(fromEnvironment))
        return fromEnvironment;
    const QString fromDatabase = passwordDatabaseHome();
    if (!isFullPath(fromDatabase))
        return {};
    qputenv("HOME", QFile::encodeName(fromDatabase));
    return fromDatabase;
}

void setPasswordHomeLookupForTesting(std::function<QString()> lookup) {
    passwordHomeLookup() = std::move(lookup);
}

QString absoluteInHome(const QString& folder) {
    if (isFullPath(folder))
        return folder;
    const QString home = HomeFolder();
    if (home.isEmpty())
        return {};
    return QDir::cleanPath(joinPath(home, folder));
}

QString makeFolderWithParents(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    struct stat status {};
    // Each folder from the root down: one that is there is passed, a missing one is made.
    for (qsizetype end = 1; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '/')
            continue;
        const QByteArray part = path.left(end);
        if (::stat(part.constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return systemErrorText(ENOTDIR);
            continue;
        }
        if (::mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return systemErrorText(errno);
    }
    if (::stat(path.constData(), &status) != 0)
        return systemErrorText(errno);
    return S_ISDIR(status.st_mode) ? QString() : systemErrorText(ENOTDIR);
}

bool canWrite(const QString& folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString AppFolder() {
    QString folder = appFolderOverride();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void setAppFolderForTesting(const QString& folder) {
    appFolderOverride() = folder;
}

QString AppDataFolder() {
    // Every settings read and every progress tick asks: the folder is worked out once for the
    // program folder and data location in use, not with a look at the disk each time.
    struct Choice {
        QString program;
        bool readOnly = false;
        QString dataLocation;
        QString folder;
    };
    static Choice last;
    const QString program = AppFolder();
    // Without a home folder the data location would be a folder at the root.
    const bool homeKnown = !HomeFolder().isEmpty();
    const QString dataLocation =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!last.folder.isEmpty() && last.program == program && last.readOnly == appFolderReadOnly() &&
        last.dataLocation == dataLocation)
        return last.folder;
    QString folder = program;
    if ((appFolderReadOnly() || !canWrite(program)) &&
        (homeKnown || isFullPath(QFile::decodeName(qgetenv("XDG_DATA_HOME"))))) {
        folder = joinPath(dataLocation, QStringLiteral("Vidora/"));
        // A folder that cannot be made shows up where it is used: the settings keep their
        // defaults and a job fails with the reason.
        QDir().mkpath(folder + kCacheFolder);
    }
    last = {program, appFolderReadOnly(), dataLocation, folder};
    return folder;
}

void setAppFolderReadOnlyForTesting(bool readOnly) {
    appFolderReadOnly() = readOnly;
}

QString CacheFolder() {
    return joinPath(AppDataFolder(), kCacheFolder);
}

QString VideosFolder() {
    const QString home = HomeFolder();
    if (home.isEmpty())
        return {};
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty())
        folder = joinPath(home, QStringLiteral("Videos"));
    // When it cannot be made, the run says so for each job.
    QDir().mkpath(folder);
    return folder;
}

QString joinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

} // namespace vidora
