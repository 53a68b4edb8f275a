#include "settings/SettingsStore.h"

#include "platform/system/PrivateProfile.h"

#include <string>

namespace vantrel {

namespace {

constexpr std::string_view SettingsFile = "CONTROL.INI";
// The shared section is spelled one way where it is read and another where it is written;
// names compare without regard to case, so both reach the same section.
constexpr std::string_view PasswordSectionRead = "ScreenSaver";
constexpr const char* PasswordSectionWritten = "Screensaver";
constexpr const char* PasswordKey = "Password";
constexpr const char* ProtectedKey = "PWProtected";
constexpr const char* FlipKey = "FlipImage";
constexpr const char* TwirlKey = "TwirlImage";
constexpr const char* InvertKey = "InvertImage";
// At most PasswordEntryMaxLength characters of the entry arrive.
constexpr std::size_t PasswordBufferSize = PasswordEntryMaxLength + 1;

int readSectionInt(const std::string& section, const char* key, int defaultValue)
{
    return platform::GetPrivateProfileInt(section, key, defaultValue, SettingsFile);
}

bool writeSectionFlag(const std::string& section, const char* key, bool on)
{
    return platform::WritePrivateProfileString(section.c_str(), key, on ? "1" : "0", SettingsFile);
}

// Where and why the last write or flush failed.
platform::Error writeFailure()
{
    const platform::Profile& profile = platform::privateProfile(SettingsFile);
    // A write refused before any flush: the names or value hold what the file cannot keep.
    const std::string why = profile.problem().empty()
        ? "the saver's description or the value holds a character the file cannot keep (a line break)"
        : profile.problem();
    return platform::Error::withMessage(profile.path() + ": " + why);
}

// The flush, tried whatever the writes before it did, then the writes' own outcome.
platform::Result<void> flushAfter(bool written)
{
    TRY(FlushProfile());
    if (!written)
        return writeFailure();
    return {};
}

// A value read as 0 switches the effect off; nothing here switches one on.
void readEffectKey(const std::string& section, const char* key, bool& flag)
{
    if (readSectionInt(section, key, 1) == 0)
        flag = false;
}

}

bool PasswordEntryKeeps(std::string_view code)
{
    constexpr std::string_view Blanks = " \t";
    if (code.size() > PasswordEntryMaxLength)
        return false;
    return code.empty() || (Blanks.find(code.front()) == std::string_view::npos && Blanks.find(code.back()) == std::string_view::npos);
}

std::string ReadPasswordCode()
{
    return platform::GetPrivateProfileString(PasswordSectionRead, PasswordKey, "", PasswordBufferSize, SettingsFile);
}

void ReadEffectKeys(const std::string& section, EffectSet& effects)
{
    readEffectKey(section, FlipKey, effects.flip);
    readEffectKey(section, TwirlKey, effects.twirl);
    readEffectKey(section, InvertKey, effects.invert);
}

platform::Result<void> FlushProfile()
{
    if (!platform::WritePrivateProfileString(nullptr, nullptr, nullptr, SettingsFile))
        return writeFailure();
    return {};
}

int ReadProtection(const std::string& section) { return readSectionInt(section, ProtectedKey, 0); }

platform::Result<void> WriteEffectKeys(const std::string& section, const EffectSet& effects)
{
    // Every key is tried, and the flush, whatever an earlier one did.
    bool stored = writeSectionFlag(section, FlipKey, effects.flip);
    stored &= writeSectionFlag(section, TwirlKey, effects.twirl);
    stored &= writeSectionFlag(section, InvertKey, effects.invert);
    return flushAfter(stored);
}

platform::Result<void> WriteProtection(const std::string& section, bool isProtected)
{
    return flushAfter(writeSectionFlag(section, ProtectedKey, isProtected));
}

void ForgetUnstoredWrites() { platform::privateProfile(SettingsFile).discardPendingWrites(); }

platform::Result<void> WritePassword(std::string_view code)
{
    const std::string value(code);
    return flushAfter(platform::WritePrivateProfileString(PasswordSectionWritten, PasswordKey, value.c_str(), SettingsFile));
}

}
