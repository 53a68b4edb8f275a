#pragma once

#include "platform/drawing/Bitmap.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Dialog;

// Drives a realized dialog as a user would, through the toolkit's own input paths: for tests,
// and for scripted runs of the program's modal flows.
class DialogDriver {
public:
    enum class Key { Enter, Escape, Tab, BackTab, Space, Backspace, Up, Down };

    explicit DialogDriver(Dialog& dialog) : dialog_(dialog) {}

    // Runs `action` on the next dialog that opens modally (message boxes included), once it is
    // shown and before its loop starts. Actions queue up, one for each box that opens.
    static void onNextOpen(std::function<void(Dialog&)> action);
    static void clearOpenActions();

    // Clicks a button, check box or owner-drawn control; false when there is none with the id
    // or it cannot be clicked (disabled or hidden).
    bool click(int id);
    // Holds the left mouse button down on a control, or lets it go.
    bool press(int id, bool down);
    // Focuses the control, then types the UTF-8 text into it key by key.
    bool type(int id, std::string_view text);
    // Focuses the control, then pastes the UTF-8 text into it from the clipboard (Ctrl+V).
    bool paste(int id, std::string_view text);
    // Presses a key where the dialog's focus is.
    void key(Key key);
    // Closes the dialog with its close box.
    void closeBox();

    // What the control shows, in UTF-8 (asterisks for a password edit, line breaks as '\n').
    std::string shownText(int id) const;
    // The picture of an owner-drawn control as its last draw left it, after any request due.
    std::optional<Bitmap> itemPicture(int id) const;
    // The dialog's client area as it shows on screen, saved as PNG.
    bool saveScreenshot(const std::string& path) const;

private:
    Dialog& dialog_;
};

}
