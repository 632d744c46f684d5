// mp.dll: the program's player. For playing it becomes the system's MPlayer (same process id,
// same standard input, so keys written to it reach MPlayer) after fitting the command line to
// it. For an identify run it runs MPlayer as its child and adds what ffprobe knows better to
// MPlayer's lines: the length of files for which MPlayer gives none, the size of a picture
// shown turned.

#include "launcher/PlayerArguments.h"
#include "launcher/SourceProbe.h"
#include "launcher/ToolLookup.h"
#include "launcher/ToolOutput.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace vidora;

constexpr LaunchedTool kPlayer{"mp.dll", "mplayer", "mplayer"};
constexpr LaunchedTool kProbe{"mp.dll", "ffprobe", "ffmpeg"};

// A probe that takes longer is given up; the player's own findings stand then.
constexpr long long ProbeTimeoutMs = 10000;
constexpr std::size_t OutputLimit = 1024 * 1024;

SourceFacts probeFile(const std::string& file) {
    const std::optional<std::string> text =
        toolOutput(kProbe, findOnPath(kProbe.name), sourceProbeArguments(file, {}), ProbeTimeoutMs);
    return text ? parseSourceProbe(*text) : SourceFacts{};
}

void writeAll(const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return;
        }
        written += static_cast<std::size_t>(count);
    }
}

// MPlayer as a child whose standard output the launcher reads to its end; then the lines of
// the probe follow it. The exit code is MPlayer's.
int identify(const std::string& mplayer, std::vector<std::string>& arguments) {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) {
        return 127;
    }
    const pid_t launcher = getpid();
    const pid_t child = fork();
    if (child == 0) {
        if (!endWithParent(launcher, SIGKILL) || dup2(output[1], STDOUT_FILENO) < 0) {
            _exit(127);
        }
        execTool(kPlayer, mplayer, arguments);
    }
    close(output[1]);
    if (child < 0) {
        return 127;
    }
    // What a broken file makes MPlayer print beyond the limit is dropped.
    std::string text;
    readToEnd(output[0], text, OutputLimit);
    close(output[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (identifyNeedsProbe(text)) {
        const SourceFacts facts = probeFile(arguments.back());
        text += identifyCorrections(text, facts.duration, facts.rotation);
    }
    writeAll(text);
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

bool isLocalFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

int main(int argc, char** argv) {
    // The player never outlives the program that started it, even one that crashed: the
    // kernel kills it when its parent goes. A parent already gone leaves nobody to show the
    // picture to.
    if (!endWithParent(getppid(), SIGKILL)) {
        return 127;
    }
    // A player that is not installed gives an empty path: the exec fails and says which
    // package is missing.
    const std::string mplayer = findOnPath(kPlayer.name);
    std::vector<std::string> arguments =
        translatePlayerArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (isIdentifyRun(arguments) && !mplayer.empty()) {
        return identify(mplayer, arguments);
    }
    if (!arguments.empty() && isLocalFile(arguments.back())) {
        arguments = uprightPicture(arguments, probeFile(arguments.back()).rotation);
    }
    execTool(kPlayer, mplayer, arguments);
}
