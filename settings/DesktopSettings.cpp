/*
 * Reads and stores the desktop's screen-saver choice, with the switch and the timeout in one
 * profile file and the saver's path in another. Reading falls back to defaults, while writing
 * flushes the path's file before it touches the switch.
 */
#include "settings/DesktopSettings.h"

#include "platform/system/PrivateProfile.h"

#include <algorithm>

namespace vantrel {

namespace {

constexpr const char* WindowsSection = "windows";
constexpr const char* ActiveKey = "ScreenSaveActive";
constexpr const char* TimeoutKey = "ScreenSaveTimeOut";
constexpr const char* BootSection = "boot";
constexpr const char* SaverKey = "SCRNSAVE.EXE";
// Paths here may be long; far more than any buffer of the old desktop held.
constexpr std::size_t PathBufferSize = 4096;

// Three null arguments write no entry: they ask for the file's cached changes to be put on disk,
// and the result tells whether that worked.
bool flushed(const char* file) { return platform::WritePrivateProfileString(nullptr, nullptr, nullptr, file); }

}

DesktopSettings DesktopSettings::read()
{
    DesktopSettings settings;
    settings.active = platform::GetPrivateProfileInt(WindowsSection, ActiveKey, 0, DesktopSettingsFile) != 0;
    // A negative timeout becomes 0, which startsSaver takes as nothing to start.
    settings.timeoutSeconds =
        std::max(0, platform::GetPrivateProfileInt(WindowsSection, TimeoutKey, DefaultTimeoutSeconds, DesktopSettingsFile));
    settings.saverPath = platform::GetPrivateProfileString(BootSection, SaverKey, "", PathBufferSize, DesktopSaverFile);
    return settings;
}

int DesktopSettings::delayMinutes() const
{
    // Rounds up, so 61 seconds gives 2 minutes. A timeout of 0 still shows as 1, and 7200 seconds
    // is cut to 60.
    return std::clamp((timeoutSeconds + 59) / 60, ShortestDelayMinutes, LongestDelayMinutes);
}

platform::Result<void> WriteDesktopSettings(const std::string& saverPath, int delayMinutes)
{
    auto fail = [](const std::string& reason) { return platform::Error::withMessage(reason); };
    // Whole minutes within the same limits read back unchanged through delayMinutes: 10 is stored
    // as 600, and (600 + 59) / 60 is 10 again.
    const int minutes = std::clamp(delayMinutes, DesktopSettings::ShortestDelayMinutes, DesktopSettings::LongestDelayMinutes);
    const std::string seconds = std::to_string(minutes * 60);
    const bool none = saverPath.empty();
    // The saver first: a watcher that sees the switch come on finds the saver already there.
    if (!none) {
        if (!platform::WritePrivateProfileString(BootSection, SaverKey, saverPath.c_str(), DesktopSaverFile))
            return fail("The path " + saverPath + " cannot be stored in " + DesktopSaverFile + ".");
        // Returning here leaves the switch and the delay unwritten, so a saver whose path did not
        // reach the disk is not switched on.
        if (!flushed(DesktopSaverFile))
            return fail(std::string("Cannot write ") + DesktopSaverFile + ".");
    }
    platform::WritePrivateProfileString(WindowsSection, ActiveKey, none ? "0" : "1", DesktopSettingsFile);
    platform::WritePrivateProfileString(WindowsSection, TimeoutKey, seconds.c_str(), DesktopSettingsFile);
    if (!flushed(DesktopSettingsFile))
        return fail(std::string("Cannot write ") + DesktopSettingsFile + ".");
    return {};
}

}
