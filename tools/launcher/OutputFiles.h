#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vidora {

// Each output of a job is written inside a private folder of its own, made with mode 0700 in the
// folder of the final file, under a short name; a link or a file someone keeps at any name is
// never written through or removed. The folder's name is this prefix and six letters or digits.
inline constexpr std::string_view PrivateFolderPrefix = ".vidora-";

// When set to a number, the private folders' names follow from it instead of from the system's
// random source, so that a test knows them in advance.
inline constexpr const char* PrivateNameSeedVariable = "VIDORA_PRIVATE_NAME_SEED";

// The words of the failure of an output whose final name is longer than its folder allows.
inline constexpr std::string_view OutputNameTooLongWords = "The output name would be too long";

// Whether a name has the form of a private folder's name: the prefix and six letters or digits.
bool isPrivateFolderName(std::string_view name);

// The first pass of a two-pass job writes its log in the output's private folder under this
// name, to which FFmpeg and x264 add these endings.
inline constexpr std::string_view PassLogName = "pass";
inline constexpr std::array<std::string_view, 4> PassLogEndings{
    "-0.log", "-0.log.temp", "-0.log.mbtree", "-0.log.mbtree.temp"};

// The attempt-th (0, 1, ...) name tried for a private folder; a name that is taken, by anything,
// is passed over for the next one.
std::string privateFolderName(std::uint64_t seed, unsigned attempt);

// The name FFmpeg writes inside the private folder: "out" and the final name's extension, which
// FFmpeg picks the container from ("/out/my clip.mp4" gives "out.mp4").
std::string temporaryFileName(const std::string& output);

// The folder a path lies in ("." for a bare name) and a name joined to a folder.
std::string folderOf(const std::string& path);
std::string fileNameOf(const std::string& path);
std::string pathInFolder(const std::string& folder, const std::string& name);

// Whether an output is an ordinary file, which fp.dll lets FFmpeg write in a private folder:
// not "-", a pipe, a device under /dev or a URL (anything with a ":" before its first "/" may
// name one of FFmpeg's protocols).
bool isWrittenThroughTemporary(const std::string& output);

// The name after an output's name under the "_New" rule: "_New" goes before the first "." of
// the file name ("/out/clip.mp4" gives "/out/clip_New.mp4").
std::string nextNewName(const std::string& path);

// Whether the file name of a path is within the name length its folder's file system takes.
bool nameFits(const std::string& path);

// The mode a new file gets: 0666 less the umask.
unsigned newFileMode();

// An output's private folder and the file FFmpeg writes in it.
struct PrivateOutput {
    std::string output;    // the final name
    std::string folder;    // the private folder; empty when none was made
    std::string temporary; // the file inside it
};

// Makes the private folder for an output, trying the names privateFolderName gives for the
// seed. Empty `folder` when none could be made; `error` then says why.
PrivateOutput makePrivateOutput(const std::string& output, std::uint64_t seed, std::string& error);

// Gives a complete output its final name. With replaceExisting a file already at that name is
// replaced in one step and its mode kept; otherwise nothing is ever replaced, and when the
// name is taken (also by a file that appeared while FFmpeg worked) the next "_New" name is
// used. The private folder is removed. `name` is the final name used, or empty with `failure`
// the line that says why not (the private folder is then removed with what FFmpeg wrote).
struct Publication {
    std::string name;
    std::string failure;
};
Publication publishOutput(const PrivateOutput& output, bool replaceExisting);

// Removes what FFmpeg wrote in an output's private folder and the folder; nothing else.
void discardOutput(const PrivateOutput& output);

// Removes the file of that name in a private folder and then the folder, if that is empty. A
// link in the folder's place is not followed.
void removePrivateFolder(const std::string& folder, const std::string& fileName);

// Removes a private folder that an encoder cut off (its program killed, the machine gone down)
// left behind (named by its full path), with the files the encoder writes there: the output in
// progress and the first pass's log. Only a real folder (a link is never followed) of this user
// whose name has the private folder's form, and only when it holds nothing but such regular files;
// with anything else inside, everything stays as it is. True when the folder was removed.
bool removeCutOffPrivateFolder(const std::string& folder);

} // namespace vidora
