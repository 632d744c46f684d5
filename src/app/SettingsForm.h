#pragma once

#include "platform/Settings.h"

#include <QString>

namespace vidora {

// What the settings dialog shows and stores, without its window.
struct SettingsFormValues {
    QString outputFolder;   // the folder box
    bool overwrite = false; // "Overwrite the existed file" chosen, else 'Add "New" after filename'
    WhenDone whenDone = WhenDone::Nothing; // the "When done" choice
    QString threads;                       // the threads box
    int jobsAtOnce = 0; // the "Jobs at once" choice: 0 for "Auto", else the count
};

// The highest thread count the dialog accepts.
inline constexpr double kMaxThreads = 8;

// The dialog's load: the stored values, the person's videos folder for an empty output folder
// and the thread count exactly as stored. A file that cannot be read reads as an empty one.
SettingsFormValues loadSettingsForm(const Settings& settings);

enum class SettingsSave { Saved, ThreadError };

// The dialog's "OK": a thread count above kMaxThreads writes nothing (only the upper limit is
// checked); otherwise the four settings are written in this order: the output folder (blanks
// trimmed; one typed without its full path is stored inside the home folder), the existing-file
// policy, the shut-down switch and the thread count (the box's
// leading number, 0 when it has none); then "Jobs at once".
SettingsSave saveSettingsForm(const Settings& settings, const SettingsFormValues& values);

} // namespace vidora
