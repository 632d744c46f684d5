/*
 * Offers the default capture file and checks a chosen one, returning the first reason it cannot be
 * used. The checks go from the name's form to its folder, then to the program folder, then to an
 * existing file; an empty text means the file may be recorded into.
 */
#include "capture/CaptureFile.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace vidora {

namespace {

// The path with every link resolved, also for a file that does not exist yet.
QString resolvedPath(const QFileInfo& file) {
    // canonicalFilePath is empty for a folder that does not exist, so the plain absolute folder
    // stands in; only the folder is resolved because the file itself may not exist yet.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return joinPath(folder.isEmpty() ? file.absolutePath() : folder, file.fileName());
}

bool isInside(const QString& path, const QString& folder) {
    if (folder.isEmpty())
        return false;
    // The folder is resolved like the path, so a link on either side does not hide a match; a
    // folder that cannot be resolved contains nothing.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return false;
    return path.startsWith(joinPath(canonicalFolder, QString()));
}

} // namespace

QString DefaultCaptureFile() {
    const QString videos = VideosFolder();
    // Without a home folder there is no default: the person names the file.
    if (videos.isEmpty())
        return {};
    return joinPath(videos, QStringLiteral("dvcapture.avi"));
}

QString CheckCaptureFile(const QString& path, const QString& programFolder,
                         bool replacementConfirmed) {
    if (path.trimmed().isEmpty())
        return QStringLiteral("Choose the file to record into.");
    const QFileInfo file(path);
    if (!file.isAbsolute() || file.fileName().isEmpty())
        return QStringLiteral("The capture file needs its full path: %1").arg(path);
    if (file.isDir())
        return QStringLiteral("%1 is a folder; choose a file to record into.").arg(path);

    const QString folder = file.absolutePath();
    // Only a missing videos folder is created; a failed mkpath is caught by the isDir check below.
    if (!QFileInfo::exists(folder) && QDir::cleanPath(folder) == QDir::cleanPath(VideosFolder()))
        QDir().mkpath(folder);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        return QStringLiteral("The folder %1 does not exist.").arg(folder);
    if (!folderInfo.isWritable())
        return QStringLiteral("The folder %1 cannot be written.").arg(folder);

    const QString resolved = resolvedPath(file);
    if (isInside(resolved, programFolder))
        return QStringLiteral("%1 is in Vidora's program folder; choose a file elsewhere.")
            .arg(path);
    // An existing file is reported only after every other check has passed.
    if (file.exists() && !replacementConfirmed)
        return QStringLiteral("%1 already exists. Choose it with \"Browse...\" to replace it.")
            .arg(path);
    return {};
}

} // namespace vidora
