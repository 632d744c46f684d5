#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace vidora {

// The output file's base name: the input's file name (without folder and without the dots a
// hidden file's name starts with) up to, not including, its first "."; nothing when that
// leaves no "." or no letter before it (".hidden.avi" gives "hidden", ".avi" nothing).
std::optional<QString> outputBaseName(const QString& inputPath);

// Where a job's output goes: the folder, the input's base name and the profile's extension.
// Unless existing files are overwritten, "_New" is added to the base name while `taken` says
// a name is in use: clip.mp4, clip_New.mp4, clip_New_New.mp4 ... Empty when the input's name
// holds no ".".
std::optional<QString> outputPathFor(const QString& inputPath, const QString& folder,
                                     const QString& extension, bool overwriteExisting,
                                     const std::function<bool(const QString&)>& taken);

// The name after an output's name under the "_New" rule ("/out/clip.mp4" gives
// "/out/clip_New.mp4"), the same rule the encoder follows when a name was taken meanwhile.
QString nextNewOutputName(const QString& output);

// Whether the output's file name is within the name length its folder's file system takes.
bool outputNameFits(const QString& output);

// Removes what the encoder left of an output in the private folder it named (a name in the
// output's folder, as it printed it), and the folder: the encoder removes both itself unless it
// was killed. Nothing happens for a name that is not one of the encoder's private folders.
void removeLeftoverOutput(const QString& output, const QString& privateFolder);

// Whether the folder holds an entry of this name of any kind: a file, a folder, or a symbolic
// link, also one that points nowhere (writing through it would land somewhere else).
bool directoryEntryExists(const QString& path);

// The device and inode of an existing file once symbolic links are followed, so a link or a
// second spelling of a file gives the file's own; nothing when there is no such file.
using FileIdentity = std::pair<quint64, quint64>;
std::optional<FileIdentity> fileIdentity(const QString& path);

// Whether two paths name the same existing file (the same identity).
bool sameExistingFile(const QString& first, const QString& second);

} // namespace vidora
