#pragma once

#include <QString>
#include <functional>

namespace vidora {

// The person's home folder: $HOME when it is an absolute path, otherwise the home the password
// database gives this user; empty when neither gives an absolute one. A home found in the
// password database is put into HOME, so every later folder lookup (and every tool started)
// sees the same one.
QString HomeFolder();

// What the program says when it needs the home folder and there is none.
inline constexpr char16_t kNoHomeFolderText[] =
    u"Your home folder cannot be found: HOME is not set to a full path and the password "
    u"database names none. Nothing was written.";

// Replaces the password database lookup for tests (it returns the home found, or an empty
// text); an empty function goes back to the real one.
void setPasswordHomeLookupForTesting(std::function<QString()> lookup);

// An output folder as the program uses it: an absolute path stays as it is, any other is taken
// inside the home folder; empty when it is not absolute and there is no home folder.
QString absoluteInHome(const QString& folder);

// Makes the folder and every missing folder above it. Empty when the folder is there at the end;
// otherwise why not, in the system's words ("Not a directory", "Permission denied").
QString makeFolderWithParents(const QString& folder);

// The program folder (the folder of the running executable) with a trailing "/".
// Everything the program ships lives there: the tools, the skin, the pictures, the help.
QString AppFolder();

// Overrides the program folder for tests; an empty text goes back to the executable's folder.
void setAppFolderForTesting(const QString& folder);

// The folder of the program's own working files (settings.dat, curconvert.log, Cache), with a
// trailing "/": the program folder when it can be written; otherwise, as after a system-wide
// install, the person's data folder for Vidora ($XDG_DATA_HOME/Vidora), created with its Cache
// folder when missing.
QString AppDataFolder();

// Tests run as root, who may write any folder: this makes the program folder count as one
// that cannot be written (false: as it really is).
void setAppFolderReadOnlyForTesting(bool readOnly);

// The program's working folder "Cache" in AppDataFolder (thumbnails of the web video download).
QString CacheFolder();

// The person's videos folder (the XDG videos directory), created when missing; the output
// folder when the settings name none. Empty, and nothing made, when there is no home folder.
QString VideosFolder();

// Whether this program may make and remove entries in the folder.
bool canWrite(const QString& folder);

// Joins a folder and a name with "/"; a folder that already ends in "/" gets none added.
QString joinPath(const QString& folder, const QString& name);

} // namespace vidora
