#include "app/SettingsForm.h"

#include "base/TextValues.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

namespace vidora {

SettingsFormValues loadSettingsForm(const Settings& settings) {
    SettingsFormValues values;
    values.outputFolder = settings.outputFolderOrVideos();
    values.overwrite = settings.overwriteExistingFiles();
    values.whenDone = settings.whenDone();
    values.threads = settings.threadText();
    values.jobsAtOnce = settings.jobsAtOnce();
    return values;
}

SettingsSave saveSettingsForm(const Settings& settings, const SettingsFormValues& values) {
    const double threads = leadingNumberOrZero(values.threads);
    if (threads > kMaxThreads)
        return SettingsSave::ThreadError;
    // Each write stands alone: one that fails is lost, and the others still happen. A typed
    // folder is stored with its full path, so every later reader finds the same folder.
    const QString folder = values.outputFolder.trimmed();
    settings.setOutputFolder(folder.isEmpty() ? folder : absoluteInHome(folder));
    settings.setOverwriteExistingFiles(values.overwrite);
    settings.setWhenDone(values.whenDone);
    settings.setThreadCount(threads);
    settings.setJobsAtOnce(values.jobsAtOnce);
    return SettingsSave::Saved;
}

} // namespace vidora
