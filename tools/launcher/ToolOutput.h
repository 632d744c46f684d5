#pragma once

#include "launcher/ToolLookup.h"

#include <csignal>
#include <optional>
#include <string>
#include <vector>

namespace vidora {

// Runs a tool to its end and returns what it wrote to its standard output (at most
// `outputLimit` bytes are kept). Its input and error output are /dev/null, it ends with the
// launcher, and it starts with the signal mask `childMask` (the launcher's own when null).
// Nothing when it could not be started, did not end with 0, or had not ended after timeoutMs:
// it is then killed.
std::optional<std::string> toolOutput(const LaunchedTool& tool, const std::string& path,
                                      std::vector<std::string> arguments, long long timeoutMs,
                                      const sigset_t* childMask = nullptr,
                                      std::size_t outputLimit = 65536);

// Reads a descriptor to its end, keeping at most `limit` bytes in `text` (the rest is read and
// dropped). False when the monotonic clock reached deadlineMs first (-1: no deadline).
bool readToEnd(int descriptor, std::string& text, std::size_t limit, long long deadlineMs = -1);

// Milliseconds of the monotonic clock.
long long monotonicMs();

} // namespace vidora
