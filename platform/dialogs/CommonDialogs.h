#pragma once

#include "platform/dialogs/CommonDialogProvider.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Window;

// The common dialogs: File Open, File Save As and the colour dialog. Each runs modally on
// the program's own queue, like any modal box, so the program's timers go on underneath.
// Paths are the file system's own bytes; a DOS path "\windows\NAME" names NAME in the
// Windows directory.
class CommonDialogs {
public:
    // Lists the files of the pattern's directory that match its mask, or the first of
    // `filters` when there are any; the chosen file's full path on OK, nothing on Cancel.
    static std::optional<std::string> openFile(Window* owner, std::string_view pattern,
        const std::vector<FileFilter>& filters = {});
    // Starts in the initial path's directory with its file name; the chosen path on OK. It
    // asks nothing about an existing file: that question is the caller's.
    static std::optional<std::string> saveFile(Window* owner, std::string_view initialPath);
    // Starts at `initial` (only its red, green and blue count); the 16 custom colours start
    // from the table, and the user's changes to them are written back when it ends.
    static std::optional<ColorRef> chooseColor(Window* owner, ColorRef initial, std::array<ColorRef, 16>& customColours);

    // Replaces the dialogs (tests); null puts the platform's own back. Not owned.
    static void setProvider(CommonDialogProvider* provider);
    static CommonDialogProvider* provider();
};

}
