#include "programs/vantrel-desktop/AutostartEntry.h"

#include "platform/system/File.h"
#include "platform/system/WindowsDirectory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::desktop {

namespace {

// An argument of Exec: in double quotes, with the characters that mean something there
// escaped; then the backslashes once more, as every string value of the file is read with
// escapes; and a percent sign doubled, as it starts a field code.
std::string execArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

// A plain string value: only the escapes every value is read with.
std::string stringValue(const std::string& text)
{
    std::string value;
    for (char c : text) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

}

std::string AutostartEntryPath() { return platform::configHome() + "/autostart/vantrel-idle.desktop"; }

std::string AutostartEntryText(const std::string& watcherPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vantrel Screen Saver\n"
           "Comment=Starts the chosen screen saver when the desktop has been idle\n"
           // A desktop skips the entry once the watcher it names is gone, rather than failing at login.
           "TryExec=" + stringValue(watcherPath) + "\n"
           "Exec=" + execArgument(watcherPath) + "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntryExists()
{
    struct stat info {};
    return ::stat(AutostartEntryPath().c_str(), &info) == 0;
}

platform::Result<void> WriteAutostartEntry(const std::string& watcherPath)
{
    const std::string path = AutostartEntryPath();
    const std::string temporary = path + ".new";
    const std::string text = AutostartEntryText(watcherPath);
    auto fail = [&](const std::string& what, const std::string& reason) {
        ::unlink(temporary.c_str());
        return platform::Error::withMessage(what + " " + path + ": " + reason);
    };
    if (!platform::createDirectories(folderOf(path)))
        return fail("Cannot make the folder of", std::strerror(errno));
    auto file = platform::File::create(temporary, 0644);
    if (!file)
        return fail("Cannot write", file.error().message);
    if (auto written = file->writeExactly(text.data(), text.size()); !written)
        return fail("Cannot write", written.error().message);
    if (auto flushed = file->flushToDisk(); !flushed)
        return fail("Cannot write", flushed.error().message);
    file->close();
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return fail("Cannot write", std::strerror(errno));
    return {};
}

platform::Result<void> RemoveAutostartEntry()
{
    const std::string path = AutostartEntryPath();
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return platform::Error::withMessage("Cannot remove " + path + ": " + std::strerror(errno), errno);
    return {};
}

}
