#pragma once

#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace vidora {

// What has arrived of one download, kept in a folder of its own until the download is
// complete. The folder is made like mkdtemp makes one (mode 0700, a random name starting with
// kPartialFolderPrefix) in the folder of the final file, so nobody else can put a file or a
// link where the bytes go. It records the link it belongs to, so a later download of the same
// link finds it and continues it. Nothing outside it is ever opened for writing; the final
// file only comes into being by the rename of a complete download. No symbolic link is ever
// followed: a folder or file that is a link, or a folder that is not the person's own and
// private, is not taken for one of ours.
class PartialDownload {
public:
    static constexpr char16_t kPartialFolderPrefix[] = u".vidora-download-";

    // The private folder of an earlier download of `link` in `folder` (the first one found),
    // else a new one for the link, whose file will be named `name` (made safe; an empty name
    // makes no file: a tool writes into the folder). Nothing when no folder could be made;
    // `error` then says why.
    static std::unique_ptr<PartialDownload> open(const QString& folder, const QString& link,
                                                 const QString& name, QString& error);
    ~PartialDownload();
    PartialDownload(const PartialDownload&) = delete;
    PartialDownload& operator=(const PartialDownload&) = delete;

    // The private folder, and the file in it that holds what arrived.
    QString folderPath() const { return m_folder; }
    QString filePath() const;
    // The bytes kept so far (what a continued download asks the rest after).
    qint64 size();
    // The file that holds what arrived, open for appending.
    QFile& file() { return m_file; }
    // Drops what was kept, for a download that has to start again from the first byte.
    bool restart();
    // Gives the complete file (the kept file, or the folder's file of that name) the final
    // name (replacing a file of that name, whose mode it takes) and removes the private
    // folder. The empty text when done, else why not; the file then stays where it was.
    QString complete(const QString& target, const QString& fileName = {});
    // Removes the private folder and what it holds.
    void discard();

    // Tests choose the names of the private folders (the part after the prefix) to be tried
    // in turn; an empty function goes back to random names.
    static void setFolderNamesForTesting(std::function<QString()> nextName);

private:
    PartialDownload() = default;
    bool openFile(bool create);

    QString m_folder;
    QString m_name;
    int m_folderFd = -1;
    QFile m_file;
};

} // namespace vidora
