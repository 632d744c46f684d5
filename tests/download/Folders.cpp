/*
 * Sets up a temporary program folder with a Cache subfolder and a download folder, and hands the
 * download folder to setDownloadFolderForTesting for the object's lifetime. The destructor resets
 * it. contentOf and writeFile are small whole-file helpers for tests.
 */
#include "download/Folders.h"

#include "platform/Paths.h"
#include "webvideo/Transfers.h"

#include <QDir>
#include <QFile>

namespace vidora::test {

DownloadFolders::DownloadFolders() {
    // m_valid is true only when the temporary folder exists and both subfolders could be made, so
    // tests check isValid() before using any path.
    m_valid = m_dir.isValid() && QDir(m_dir.path()).mkpath(QStringLiteral("program/Cache")) &&
              QDir(m_dir.path()).mkpath(QStringLiteral("Downloads"));
    m_programFolder.emplace(program());
    setDownloadFolderForTesting(downloads());
}

DownloadFolders::~DownloadFolders() {
    setDownloadFolderForTesting({});
}

QString DownloadFolders::program() const {
    return m_dir.filePath(QStringLiteral("program")) + u'/';
}

QString DownloadFolders::downloads() const {
    return m_dir.filePath(QStringLiteral("Downloads"));
}

QString DownloadFolders::cached(const QString& name) const {
    return program() + QStringLiteral("Cache/") + name;
}

QByteArray contentOf(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& file, const QByteArray& content) {
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(content) == content.size();
}

} // namespace vidora::test
