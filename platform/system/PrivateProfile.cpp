/*
 * Serves the Windows-style calls from one Profile per resolved path, kept in a map until the
 * process ends. Reads and writes of a file go through the same Profile, so a read sees writes that
 * are not flushed yet.
 */
#include "platform/system/PrivateProfile.h"

#include "platform/system/WindowsDirectory.h"

#include <map>
#include <memory>

namespace platform {

namespace {

std::string resolveFileName(std::string_view fileName)
{
    if (fileName.find('/') == std::string_view::npos && fileName.find('\\') == std::string_view::npos)
        return windowsDirectory() + "/" + std::string(fileName);
    return resolveDosPath(fileName);
}

}

Profile& privateProfile(std::string_view fileName)
{
    // Keyed by the resolved path, so a Windows directory moved by a test gets its own cache.
    static std::map<std::string, std::unique_ptr<Profile>, std::less<>> profiles;
    const std::string path = resolveFileName(fileName);
    auto found = profiles.find(path);
    // The map holds pointers because a Profile cannot be copied, and a reference handed out
    // earlier stays good as the map grows.
    if (found == profiles.end())
        found = profiles.emplace(path, std::make_unique<Profile>(path)).first;
    return *found->second;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultText,
                                    std::size_t bufferSize, std::string_view fileName)
{
    return privateProfile(fileName).getString(section, key, defaultText, bufferSize);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view fileName)
{
    return privateProfile(fileName).getInt(section, key, defaultValue);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value, std::string_view fileName)
{
    Profile& profile = privateProfile(fileName);
    // True from here means the flush succeeded; true from writeString() below means that the value
    // is in the cache.
    if (!section && !key && !value)
        return profile.flush();
    // Must come before the call below, which turns the pointers into string views: that is
    // undefined for a null pointer.
    if (!section || !key || !value)
        return false;
    return profile.writeString(section, key, value);
}

}
