#pragma once

#include <QObject>
#include <QString>

namespace vidora {

class JobList;

// Keeps a job list in a file, so it survives the program's end: every change of a row or of
// the list (not a job's progress) writes the whole list anew, atomically (a new file replaces
// the old one only when it is complete). The file lies beside the settings file.
class JobListStore : public QObject {
    Q_OBJECT
public:
    // Follows the list's changes from now on. An empty path: defaultFilePath, found anew for
    // every write (the folder of the program's files may change while it runs).
    JobListStore(JobList& list, QString filePath, QObject* parent = nullptr);

    // The store's file beside the program's settings file.
    static QString defaultFilePath();

    // Appends the stored rows to the list. A job that was being converted when the program
    // ended comes back without a status, and the private folder its encoder wrote in is removed
    // when the encoder left it (only what the encoder puts there, never through a link); a job
    // whose file is gone shows "Missing". False when there is no readable list.
    bool restore();
    // Writes the list now; false when the file could not be written.
    bool save() const;
    QString filePath() const { return m_filePath.isEmpty() ? defaultFilePath() : m_filePath; }

private:
    JobList& m_list;
    QString m_filePath;
    bool m_restoring = false;
};

} // namespace vidora
