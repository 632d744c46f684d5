/*
 * Runs a tool as a child with its stdout on a pipe and its stdin and stderr on /dev/null. It
 * collects the output up to a size limit until the pipe ends or a deadline passes. toolOutput
 * forks, and the child gets its descriptors and signal mask set and execs the tool. The parent
 * reads through readToEnd, whose poll waits against monotonicMs. The text is returned only when
 * reading completed and the tool exited with status 0.
 */
#include "launcher/ToolOutput.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vidora {

long long monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The monotonic clock keeps a change of the wall clock from moving the deadline.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool readToEnd(int descriptor, std::string& text, std::size_t limit, long long deadlineMs) {
    while (true) {
        // A negative deadline means reading without any time limit.
        if (deadlineMs >= 0) {
            pollfd readable{descriptor, POLLIN, 0};
            const long long left = deadlineMs - monotonicMs();
            // When no time is left, this counts as a timeout without polling.
            const int ready = left > 0 ? poll(&readable, 1, static_cast<int>(left)) : 0;
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            if (ready <= 0) {
                return false;
            }
        }
        char buffer[4096];
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 is end of file: every writer has closed the pipe.
        if (count <= 0) {
            return true;
        }
        // Past the limit the pipe is still drained, so the tool is not left blocked on a full
        // pipe. The text can exceed the limit by less than one buffer.
        if (text.size() < limit) {
            text.append(buffer, static_cast<std::size_t>(count));
        }
    }
}

std::optional<std::string> toolOutput(const LaunchedTool& tool, const std::string& path,
                                      std::vector<std::string> arguments, long long timeoutMs,
                                      const sigset_t* childMask, std::size_t outputLimit) {
    int output[2];
    // O_CLOEXEC keeps the pipe's own descriptors out of the executed tool; only the copy on stdout
    // stays open in it.
    if (path.empty() || pipe2(output, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    const pid_t launcher = getpid();
    const pid_t child = fork();
    if (child == 0) {
        if (!endWithParent(launcher, SIGKILL)) {
            _exit(128 + SIGKILL);
        }
        const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(output[1], STDOUT_FILENO) < 0 ||
            dup2(nothing, STDERR_FILENO) < 0) {
            _exit(127);
        }
        // An ignored SIGPIPE would stay ignored across exec, so the default is set back.
        signal(SIGPIPE, SIG_DFL);
        if (childMask != nullptr) {
            sigprocmask(SIG_SETMASK, childMask, nullptr);
        }
        execTool(tool, path, arguments);
    }
    // The parent closes its write end, so end of file arrives once the child's copy closes;
    // otherwise the read would never end.
    close(output[1]);
    std::string text;
    const bool complete =
        child > 0 && readToEnd(output[0], text, outputLimit, monotonicMs() + timeoutMs);
    close(output[0]);
    if (child <= 0) {
        return std::nullopt;
    }
    if (!complete) {
        // A timed-out tool is killed, and then reaped below like any other.
        kill(child, SIGKILL);
    }
    int status = 0;
    // The wait is retried when a signal interrupts it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

} // namespace vidora
