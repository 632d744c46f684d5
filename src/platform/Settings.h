#pragma once

#include <QString>

namespace vidora {

// What the program does when a run has converted its jobs without being cancelled, by the
// number stored for it (0 and 1 kept their meaning from when it was a shut-down switch).
enum class WhenDone { Nothing = 0, PowerOff = 1, Suspend = 2, Quit = 3 };

// The program's settings, typed: the one place that knows the settings file's section, its
// keys and how each value is read. Every read goes to the file, so a value written is seen by
// the next read at once; nothing is cached.
class Settings {
public:
    // The program's settings file (settingsFilePath).
    Settings();
    explicit Settings(QString filePath);

    const QString& filePath() const { return m_filePath; }

    // The output folder as stored, blanks trimmed; empty means the default folder.
    QString outputFolder() const;
    // Where converted files go, as a full path: the stored folder (one stored without its full
    // path is taken inside the home folder), or the person's videos folder when none is stored.
    // Empty when that needs the home folder and there is none.
    QString outputFolderOrVideos() const;
    // What to do when an output file exists: false adds "New" to the name (also for an empty
    // or non-numeric value), true overwrites it (any other number).
    bool overwriteExistingFiles() const;
    // The encoder thread count: the stored value's leading number, 0 when there is none.
    double threadCount() const;
    // The thread count exactly as stored, for showing it.
    QString threadText() const;
    // How many jobs a run converts at once: a stored whole count from 1, or 0 for "Auto" (also
    // for nothing stored and anything that is no such count).
    int jobsAtOnce() const;
    // What follows a run: a stored 1, 2 or 3; anything else is "Do nothing".
    WhenDone whenDone() const;
    // The catalogue item number to select at start-up; 0 when none is stored or the stored
    // value is not a whole number.
    int profileItemNumber() const;
    // Whether a profile has been stored at all.
    bool hasProfile() const;
    // Whether a finished download goes into the job list: only a stored 1 says so.
    bool addDownloadsToJobList() const;
    // The capture window's sound source, by its name in the sound list; empty: none chosen.
    QString captureSound() const;

    // Writers. Each stores one key; a failed write is lost silently, as the settings file's
    // writes always are (the result says whether it was written).
    bool setOutputFolder(const QString& folder) const;
    bool setOverwriteExistingFiles(bool overwrite) const;
    bool setWhenDone(WhenDone after) const;
    bool setAddDownloadsToJobList(bool add) const;
    bool setThreadCount(double threads) const;
    bool setJobsAtOnce(int jobs) const;
    bool setProfileItemNumber(int itemNumber) const;
    bool setCaptureSound(const QString& name) const;

private:
    QString read(const QString& key) const;
    double readNumber(const QString& key) const;
    bool write(const QString& key, const QString& value) const;

    QString m_filePath;
};

} // namespace vidora
