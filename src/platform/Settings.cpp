/*
 * Maps each typed setting to one key of the settings file and turns the stored text into a value
 * by its own rule, so a missing or malformed entry reads as a default instead of failing. Every
 * reader and writer goes straight to ReadSetting or WriteSetting with the path fixed at
 * construction, which is the only state kept.
 */
#include "platform/Settings.h"

#include "base/TextValues.h"
#include "platform/Inifun.h"
#include "platform/Paths.h"

#include <algorithm>
#include <utility>

namespace vidora {

namespace {

// The settings file has one section; the main window has always written its key under "Set",
// which names the same section.
const QString kSection = QStringLiteral("set");
const QString kProfileSection = QStringLiteral("Set");

const QString kOutputFolderKey = QStringLiteral("outputfolder");
const QString kExistingFileKey = QStringLiteral("existedfile");
const QString kThreadKey = QStringLiteral("thread");
const QString kJobsAtOnceKey = QStringLiteral("jobsatonce");
const QString kShutDownKey = QStringLiteral("autoshut");
const QString kProfileKey = QStringLiteral("profile");
const QString kAddDownloadsKey = QStringLiteral("adddownloads");
const QString kCaptureSoundKey = QStringLiteral("capturesound");

} // namespace

Settings::Settings() : Settings(settingsFilePath()) {}

Settings::Settings(QString filePath) : m_filePath(std::move(filePath)) {}

QString Settings::read(const QString& key) const {
    return ReadSetting(m_filePath, kSection, key);
}

double Settings::readNumber(const QString& key) const {
    return leadingNumberOrZero(read(key));
}

bool Settings::write(const QString& key, const QString& value) const {
    return WriteSetting(m_filePath, kSection, key, value);
}

QString Settings::outputFolder() const {
    return read(kOutputFolderKey);
}

// A stored "Movies/out" with home /home/u gives /home/u/Movies/out; nothing stored gives
// VideosFolder, which may create that folder.
QString Settings::outputFolderOrVideos() const {
    const QString folder = outputFolder();
    return folder.isEmpty() ? VideosFolder() : absoluteInHome(folder);
}

bool Settings::overwriteExistingFiles() const {
    // Any nonzero number counts as overwrite: "2" gives true, while "abc" reads as 0 and gives
    // false.
    return readNumber(kExistingFileKey) != 0;
}

double Settings::threadCount() const {
    return readNumber(kThreadKey);
}

// The range tests run before the int cast, so the cast only sees values from 1 to 1024. For
// example, 4 gives 4, while 2.5, 0 and 2000 all give 0.
int Settings::jobsAtOnce() const {
    const double stored = readNumber(kJobsAtOnceKey);
    // Only a whole count of one or more is a count; anything else is "Auto".
    if (stored < 1 || stored > 1024 || stored != static_cast<double>(static_cast<int>(stored)))
        return 0;
    return static_cast<int>(stored);
}

bool Settings::setJobsAtOnce(int jobs) const {
    // A negative count is stored as "0", which reads back as Auto.
    return write(kJobsAtOnceKey, QString::number(std::max(jobs, 0)));
}

QString Settings::threadText() const {
    return read(kThreadKey);
}

// The stored number is compared with each enum value: 2 gives Suspend, while 4 or 1.5 gives
// Nothing.
WhenDone Settings::whenDone() const {
    const double stored = readNumber(kShutDownKey);
    for (const WhenDone after : {WhenDone::PowerOff, WhenDone::Suspend, WhenDone::Quit})
        if (stored == static_cast<double>(after))
            return after;
    return WhenDone::Nothing;
}

// 3.0 gives 3 and 3.5 gives 0; a stored -2 comes back as -2.
int Settings::profileItemNumber() const {
    const double stored = readNumber(kProfileKey);
    // Only a whole number names a row.
    if (stored != static_cast<double>(static_cast<int>(stored)))
        return 0;
    return static_cast<int>(stored);
}

bool Settings::hasProfile() const {
    return !read(kProfileKey).isEmpty();
}

QString Settings::captureSound() const {
    return read(kCaptureSoundKey);
}

bool Settings::setOutputFolder(const QString& folder) const {
    // " /x " is stored as "/x", so a folder of blanks alone is stored empty and means the default.
    return write(kOutputFolderKey, folder.trimmed());
}

bool Settings::setOverwriteExistingFiles(bool overwrite) const {
    return write(kExistingFileKey, overwrite ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Settings::addDownloadsToJobList() const {
    // Unlike overwriteExistingFiles, only exactly 1 counts, so "2" gives false.
    return readNumber(kAddDownloadsKey) == 1;
}

bool Settings::setAddDownloadsToJobList(bool add) const {
    return write(kAddDownloadsKey, add ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Settings::setWhenDone(WhenDone after) const {
    return write(kShutDownKey, QString::number(static_cast<int>(after)));
}

bool Settings::setThreadCount(double threads) const {
    // With 15 significant digits, 1234567 is stored as "1234567" instead of the default 6-digit
    // "1.23457e+06".
    return write(kThreadKey, QString::number(threads, 'g', 15));
}

bool Settings::setCaptureSound(const QString& name) const {
    return write(kCaptureSoundKey, name);
}

bool Settings::setProfileItemNumber(int itemNumber) const {
    // This is the only writer that uses kProfileSection instead of write().
    return WriteSetting(m_filePath, kProfileSection, kProfileKey, QString::number(itemNumber));
}

} // namespace vidora
