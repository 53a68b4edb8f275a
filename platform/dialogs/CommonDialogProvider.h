#pragma once

#include "platform/drawing/Color.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Window;

// One entry of File Open's list of file kinds: the name it is listed by and the masks of the
// names it lists ("*.png"), matched without regard to case.
struct FileFilter {
    std::string name;
    std::vector<std::string> masks;
};

// What stands in for the common dialogs: the platform's own by default, a scripted one in
// tests. Each answers as its dialog would end: a value for OK, nothing for Cancel.
class CommonDialogProvider {
public:
    virtual ~CommonDialogProvider() = default;

    // "File Open" for `pattern`, a directory and a file mask as the system passes it
    // ("\windows\*.bmp"); the full path of the chosen file. With `filters`, those are the
    // kinds listed, the first chosen at the start, in place of the pattern's mask.
    virtual std::optional<std::string> openFile(Window* owner, const std::string& pattern,
        const std::vector<FileFilter>& filters) = 0;
    // "File Save As", starting at `initialPath` ("\windows\vttest.scr"); the chosen path.
    virtual std::optional<std::string> saveFile(Window* owner, const std::string& initialPath) = 0;
    // The colour dialog, starting at `initial`; the custom colours are read and written back.
    virtual std::optional<ColorRef> chooseColor(Window* owner, ColorRef initial,
        std::array<ColorRef, 16>& customColours) = 0;
};

}
