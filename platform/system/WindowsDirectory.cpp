/*
 * Works out per-user folders from the environment and maps DOS-style paths into them.
 * resolveDosPath() relies on windowsDirectory(), which falls back to configHome() and that to the
 * home directory. Nothing is cached, so a changed variable counts from the next call. The paths
 * returned need not exist; createDirectories() is the separate step that makes them.
 */
#include "platform/system/WindowsDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view DosWindowsPrefix = "\\windows\\";

// A setting that is unset or empty counts as missing; XDG paths must also be absolute.
std::string environment(const char* name, bool mustBeAbsolute)
{
    const char* value = std::getenv(name);
    if (!value || !*value || (mustBeAbsolute && *value != '/'))
        return {};
    return value;
}

std::string homeDirectory()
{
    if (std::string home = environment("HOME", true); !home.empty())
        return home;
    // getpwuid() hands out static storage that a later call may overwrite, so the folder is copied
    // into the returned string at once.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

bool isDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[i]) != lowerAscii(prefix[i]))
            return false;
    }
    return true;
}

}

std::string windowsDirectory()
{
    // Unlike HOME and XDG_CONFIG_HOME, this variable may hold a relative path.
    if (std::string dir = environment("VANTREL_WINDOWS_DIR", false); !dir.empty())
        return dir;
    return configHome() + "/vantrel";
}

std::string configHome()
{
    if (std::string config = environment("XDG_CONFIG_HOME", true); !config.empty())
        return config;
    return homeDirectory() + "/.config";
}

bool createDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    if (isDirectory(path))
        return true;
    // Parents first, each with 0700: a settings folder is nobody else's business.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        // "/a/b/c" gives "/a", then "/a/b"; searching from index 1 skips the root.
        const std::string parent = path.substr(0, slash);
        if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // EEXIST also arises when a plain file has the name, so the type decides.
    return isDirectory(path);
}

std::string resolveDosPath(std::string_view dosPath)
{
    if (!startsWithNoCase(dosPath, DosWindowsPrefix))
        return std::string(dosPath);
    // "\WINDOWS\CONTROL.INI" becomes "/CONTROL.INI" under that folder; the remainder keeps its
    // case and any backslashes.
    return windowsDirectory() + "/" + std::string(dosPath.substr(DosWindowsPrefix.size()));
}

}
