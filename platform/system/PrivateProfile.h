#pragma once

#include "platform/system/Profile.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The Windows private-profile calls. A file named without a path ("CONTROL.INI") lives in the
// Windows directory; one cached Profile is kept per file for the whole process.
Profile& privateProfile(std::string_view fileName);

// The value or the default, cut to `bufferSize` - 1 characters.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultText,
                                    std::size_t bufferSize, std::string_view fileName);

// The value as an integer, or the default when the key is missing or empty.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue, std::string_view fileName);

// Writes the value into the cache, creating the section and the key as needed. A null section,
// key and value flush the cache to the disk. The store deletes nothing, so a null key or value
// with a section is refused. True on success.
bool WritePrivateProfileString(const char* section, const char* key, const char* value, std::string_view fileName);

}
