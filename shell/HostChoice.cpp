/*
 * Decides from the command line whether the saver draws in a host's window. Only the first run
 * from ArgumentRuns picks the option; a second one matters just as the ID after a window option.
 * IDs from the environment and from the arguments both pass through parseWindowId, and a result
 * with neither window nor error means full screen.
 */
#include "shell/HostChoice.h"

#include "shell/CommandLine.h"

#include <charconv>

namespace vantrel {

namespace {

constexpr std::uint32_t LargestWindowId = 0x1FFFFFFF; // X resource IDs have three top bits clear
constexpr const char* IdForms = "(hex 0x... or decimal)";

HostChoice failure(std::string message) { return {std::nullopt, std::move(message)}; }

HostChoice fromEnvironment(const char* value)
{
    // A variable set to an empty string counts as unset, so it gives full screen and no error.
    if (!value || !*value)
        return {};
    if (auto id = HostChoice::parseWindowId(value))
        return {id, {}};
    return failure("XSCREENSAVER_WINDOW='" + std::string(value) + "' is not a window ID " + IdForms);
}

}

std::optional<std::uint32_t> HostChoice::parseWindowId(std::string_view text)
{
    int base = 10;
    // A bare "0x" is too short for this branch; it is read as decimal, stops at the x and is
    // refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be used up: "12ab" stops at the a and fails. The 64-bit value lets
    // 0x20000000 parse, so that the range test can refuse it.
    if (problem != std::errc() || end != text.data() + text.size() || value == 0 || value > LargestWindowId)
        return std::nullopt;
    return std::uint32_t(value);
}

HostChoice HostChoice::fromArguments(const std::vector<std::string>& arguments, const char* xscreensaverWindow)
{
    const auto runs = ArgumentRuns(arguments);
    if (runs.empty())
        return {};
    const std::string& first = runs.front();
    if (first == "--root" || first == "-root")
        return fromEnvironment(xscreensaverWindow);
    if (first != "--window-id" && first != "-window-id")
        return {};
    if (runs.size() < 2)
        return failure(first + " needs a window ID " + IdForms);
    if (auto id = parseWindowId(runs[1]))
        return {id, {}};
    return failure("'" + runs[1] + "' is not a window ID " + IdForms);
}

}
