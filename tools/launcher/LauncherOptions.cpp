/*
 * Takes leading "--vidora-NAME=VALUE" options off an argument list into LauncherOptions, and
 * builds such options back from a LauncherOptions. Both directions use the same prefix and names,
 * so the program and fp.dll read one another's options.
 */
#include "launcher/LauncherOptions.h"

#include <charconv>
#include <string_view>

namespace vidora {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

LauncherOptions takeLauncherOptions(std::vector<std::string>& arguments) {
    LauncherOptions options;
    std::size_t taken = 0;
    // Each prefixed argument up to the first other one is taken off, including those without "="
    // or with an unknown name.
    for (; taken < arguments.size(); ++taken) {
        const std::string_view argument = arguments[taken];
        if (!startsWith(argument, kLauncherOptionPrefix))
            break;
        const std::string_view option =
            argument.substr(std::string_view(kLauncherOptionPrefix).size());
        const std::size_t equals = option.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = option.substr(0, equals);
        const std::string_view value = option.substr(equals + 1);
        // An unknown value keeps the default, replacing.
        if (name == "existing") {
            if (value == "new")
                options.replaceExisting = false;
            else if (value == "overwrite")
                options.replaceExisting = true;
        } else if (name == kProfileRowOption) {
            int item = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), item);
            // The number must fill the whole value and be positive: "88x", "0", "-3" and values
            // that overflow an int are ignored.
            if (error == std::errc() && end == value.data() + value.size() && item > 0)
                options.profileItem = item;
        } else if (name == kTargetSizeOption) {
            long long bytes = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), bytes);
            if (error == std::errc() && end == value.data() + value.size() && bytes > 0)
                options.targetBytes = bytes;
        }
    }
    // Removed only after the loop, so `taken` counts what the loop examined.
    arguments.erase(arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(taken));
    return options;
}

std::vector<std::string> launcherArguments(const LauncherOptions& options) {
    const std::string prefix = kLauncherOptionPrefix;
    // "existing" is always written, so for fields that are not negative, reading these arguments
    // back gives the same options.
    std::vector<std::string> arguments{
        prefix + "existing=" + (options.replaceExisting ? "overwrite" : "new")};
    if (options.profileItem > 0)
        arguments.push_back(prefix + kProfileRowOption + "=" + std::to_string(options.profileItem));
    if (options.targetBytes > 0)
        arguments.push_back(prefix + kTargetSizeOption + "=" + std::to_string(options.targetBytes));
    return arguments;
}

} // namespace vidora
