/*
 * Works out and checks the names of output files. outputBaseName and outputPathFor build the first
 * free path, stepping through the "_New" names with nextNewOutputName. The other functions convert
 * Qt paths to the file system's bytes with QFile::encodeName and pass them to the launcher's
 * helpers or to lstat and stat.
 */
#include "engine/OutputPath.h"

#include "launcher/OutputFiles.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace vidora {

std::optional<QString> outputBaseName(const QString& inputPath) {
    QString fileName = QFileInfo(inputPath).fileName();
    // A hidden file's name starts after its dots: the output is an ordinary file.
    qsizetype start = 0;
    // Leading dots are stripped: "..clip.avi" becomes "clip.avi" and then "clip".
    while (start < fileName.size() && fileName[start] == u'.')
        ++start;
    fileName.remove(0, start);
    const qsizetype dot = fileName.indexOf(u'.');
    // -1 here means no dot is left, as for "README" or ".avi" (which becomes "avi").
    if (dot <= 0)
        return std::nullopt;
    return fileName.left(dot);
}

std::optional<QString> outputPathFor(const QString& inputPath, const QString& folder,
                                     const QString& extension, bool overwriteExisting,
                                     const std::function<bool(const QString&)>& taken) {
    std::optional<QString> base = outputBaseName(inputPath);
    if (!base)
        return std::nullopt;
    QString path = joinPath(folder, *base + extension);
    // With overwriting on, `taken` is never asked.
    if (overwriteExisting)
        return path;
    // `taken` is asked again at each step, so with clip.mp4 and clip_New.mp4 both in use the
    // result is clip_New_New.mp4.
    while (taken(path))
        path = nextNewOutputName(path);
    return path;
}

namespace {

// The launcher's helpers work on std::string, so they get the name as the file system stores it.
std::string nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

QString nextNewOutputName(const QString& output) {
    return QFile::decodeName(QByteArray::fromStdString(nextNewName(nativePath(output))));
}

bool outputNameFits(const QString& output) {
    return nameFits(nativePath(output));
}

void removeLeftoverOutput(const QString& output, const QString& privateFolder) {
    const std::string name = nativePath(privateFolder);
    // Only one bare name with the encoder's prefix is accepted; a "/" could reach outside the
    // output's folder.
    if (!name.starts_with(PrivateFolderPrefix) || name.find('/') != std::string::npos)
        return;
    const std::string file = nativePath(output);
    removePrivateFolder(pathInFolder(folderOf(file), name), temporaryFileName(file));
}

bool directoryEntryExists(const QString& path) {
    struct stat status {};
    // lstat does not follow links, so a link that points nowhere still counts as an entry.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

std::optional<FileIdentity> fileIdentity(const QString& path) {
    struct stat status {};
    // stat follows links, so a link and its target give the same pair.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino};
}

bool sameExistingFile(const QString& first, const QString& second) {
    const auto identity = fileIdentity(first);
    // If the first file is missing the result is false, so two missing paths never count as the
    // same.
    return identity && identity == fileIdentity(second);
}

} // namespace vidora
