#include "launcher/OutputFiles.h"

#include "launcher/EncoderOutput.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vidora {

namespace {

// Names tried for a private folder before giving up: only a folder full of taken names or
// someone racing for each name gets that far.
constexpr unsigned PrivateFolderAttempts = 1000;

// An extension longer than this is not kept in the short name (FFmpeg then needs "-f").
constexpr std::size_t KeptExtensionLength = 16;

// splitmix64: well spread numbers from consecutive seeds.
std::uint64_t mixed(std::uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// From the last "." of the file name on; empty for a name without one.
std::string extensionOf(const std::string& path) {
    const std::string name = fileNameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Renames without ever replacing what is at `to`: false with errno EEXIST when it is taken.
bool renameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the flag: a second link fails on a taken name just the same.
    if (link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    unlink(from.c_str());
    return true;
}

// The letters of a private folder's name after its prefix.
constexpr char PrivateNameLetters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t PrivateNameLength = 6;

// Whether a file in a private folder is one the encoder writes there: the output in progress
// ("out" and the final name's extension, if kept) or a log of the first pass.
bool isEncoderFileName(std::string_view name) {
    if (name.starts_with("out")) {
        const std::string_view extension = name.substr(3);
        return extension.empty() ||
               (extension.front() == '.' && extension.size() <= KeptExtensionLength);
    }
    if (!name.starts_with(PassLogName)) {
        return false;
    }
    const std::string_view ending = name.substr(PassLogName.size());
    return std::find(PassLogEndings.begin(), PassLogEndings.end(), ending) != PassLogEndings.end();
}

} // namespace

bool isPrivateFolderName(std::string_view name) {
    if (!name.starts_with(PrivateFolderPrefix) ||
        name.size() != PrivateFolderPrefix.size() + PrivateNameLength) {
        return false;
    }
    const std::string_view letters(PrivateNameLetters, sizeof PrivateNameLetters - 1);
    return name.substr(PrivateFolderPrefix.size()).find_first_not_of(letters) ==
           std::string_view::npos;
}

std::string privateFolderName(std::uint64_t seed, unsigned attempt) {
    std::uint64_t value = mixed(seed + mixed(attempt));
    std::string name(PrivateFolderPrefix);
    for (std::size_t letter = 0; letter < PrivateNameLength; ++letter) {
        name.push_back(PrivateNameLetters[value % (sizeof PrivateNameLetters - 1)]);
        value /= sizeof PrivateNameLetters - 1;
    }
    return name;
}

std::string temporaryFileName(const std::string& output) {
    const std::string extension = extensionOf(output);
    return "out" + (extension.size() <= KeptExtensionLength ? extension : std::string());
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string pathInFolder(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

bool isWrittenThroughTemporary(const std::string& output) {
    if (output.empty() || output == "-" || output.back() == '/' || output.starts_with("/dev/")) {
        return false;
    }
    const std::size_t colon = output.find(':');
    return colon == std::string::npos || colon > output.find('/');
}

std::string nextNewName(const std::string& path) {
    const std::size_t nameStart = path.size() - fileNameOf(path).size();
    std::size_t dot = path.find('.', nameStart);
    if (dot == std::string::npos) {
        dot = path.size();
    }
    return path.substr(0, dot) + "_New" + path.substr(dot);
}

bool nameFits(const std::string& path) {
    const long limit = pathconf(folderOf(path).c_str(), _PC_NAME_MAX);
    const std::size_t length = fileNameOf(path).size();
    return length <= static_cast<std::size_t>(limit > 0 ? limit : NAME_MAX);
}

unsigned newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

PrivateOutput makePrivateOutput(const std::string& output, std::uint64_t seed, std::string& error) {
    PrivateOutput made{output, {}, {}};
    const std::string folder = folderOf(output);
    for (unsigned attempt = 0; attempt < PrivateFolderAttempts; ++attempt) {
        const std::string candidate = pathInFolder(folder, privateFolderName(seed, attempt));
        // mkdir never follows a link at the name: anything there is "taken".
        if (mkdir(candidate.c_str(), 0700) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            break;
        }
        // The umask may have taken the owner's rights away.
        const int descriptor =
            open(candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0 || fchmod(descriptor, 0700) != 0) {
            error = std::strerror(errno);
            if (descriptor >= 0) {
                close(descriptor);
            }
            rmdir(candidate.c_str());
            return made;
        }
        close(descriptor);
        made.folder = candidate;
        made.temporary = pathInFolder(candidate, temporaryFileName(output));
        return made;
    }
    error = errno == EEXIST ? "every name tried was taken" : std::strerror(errno);
    return made;
}

Publication publishOutput(const PrivateOutput& output, bool replaceExisting) {
    const auto fail = [&output](std::string why) {
        discardOutput(output);
        return Publication{{}, std::move(why)};
    };
    struct stat status {};
    if (lstat(output.temporary.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return fail("fp.dll: FFmpeg wrote no file \"" + output.output + "\"");
    }
    if (status.st_size == 0) {
        return fail("fp.dll: FFmpeg wrote an empty file, " + std::string(NothingEncodedWords) +
                    "; \"" + output.output + "\" was not written");
    }
    std::string name = output.output;
    const auto cannotName = [&](int error) {
        return "fp.dll: cannot name the output \"" + name + "\": " + std::strerror(error);
    };
    const auto tooLong = [&] {
        return "fp.dll: " + std::string(OutputNameTooLongWords) + ": \"" + name + "\"";
    };
    if (replaceExisting) {
        // A file that is replaced hands its mode on (a read-only file stays read-only).
        struct stat old {};
        const bool replaces = lstat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode);
        chmod(output.temporary.c_str(), replaces ? old.st_mode & 07777 : newFileMode());
        if (!nameFits(name)) {
            return fail(tooLong());
        }
        if (std::rename(output.temporary.c_str(), name.c_str()) != 0) {
            return fail(cannotName(errno));
        }
    } else {
        chmod(output.temporary.c_str(), newFileMode());
        for (;;) {
            if (!nameFits(name)) {
                return fail(tooLong());
            }
            if (renameWithoutReplacing(output.temporary, name)) {
                break;
            }
            if (errno != EEXIST) {
                return fail(cannotName(errno));
            }
            name = nextNewName(name);
        }
    }
    rmdir(output.folder.c_str());
    return {name, {}};
}

void discardOutput(const PrivateOutput& output) {
    if (!output.folder.empty()) {
        removePrivateFolder(output.folder, fileNameOf(output.temporary));
    }
}

void removePrivateFolder(const std::string& folder, const std::string& fileName) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    if (!fileName.empty() && fileName.find('/') == std::string::npos && fileName != "." &&
        fileName != "..") {
        unlinkat(descriptor, fileName.c_str(), 0);
    }
    close(descriptor);
    rmdir(folder.c_str());
}

bool removeCutOffPrivateFolder(const std::string& folder) {
    const std::string name = fileNameOf(folder);
    if (!folder.starts_with('/') || !isPrivateFolderName(name)) {
        return false;
    }
    const int parent = open(folderOf(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        return false;
    }
    const int descriptor =
        openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    // Only a folder of this user's: anyone else's is none the encoder made for this program.
    if (descriptor < 0 || fstat(descriptor, &status) != 0 || status.st_uid != geteuid()) {
        if (descriptor >= 0) {
            close(descriptor);
        }
        close(parent);
        return false;
    }
    std::vector<std::string> files;
    bool onlyEncoderFiles = true;
    // The listing gets a descriptor of its own; `descriptor` stays for the removals.
    const int listed = dup(descriptor);
    DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!entries) {
        if (listed >= 0) {
            close(listed);
        }
        onlyEncoderFiles = false;
    }
    while (entries && onlyEncoderFiles) {
        const dirent* entry = readdir(entries);
        if (!entry) {
            break;
        }
        const std::string_view file = entry->d_name;
        if (file == "." || file == "..") {
            continue;
        }
        struct stat fileStatus {};
        onlyEncoderFiles =
            isEncoderFileName(file) &&
            fstatat(descriptor, entry->d_name, &fileStatus, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(fileStatus.st_mode);
        files.emplace_back(file);
    }
    if (entries) {
        closedir(entries);
    }
    if (onlyEncoderFiles) {
        for (const std::string& file : files) {
            unlinkat(descriptor, file.c_str(), 0);
        }
    }
    close(descriptor);
    // Whatever came into the folder meanwhile keeps it: a folder that is not empty stays.
    const bool removed = onlyEncoderFiles && unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
    close(parent);
    return removed;
}

} // namespace vidora
