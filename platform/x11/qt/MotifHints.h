#pragma once

// Private to platform/.

#include <cstdint>

namespace platform::x11 {

// The frame hints window managers read from a window (_MOTIF_WM_HINTS).
class MotifHints {
public:
    // A modal dialog's: a frame and title bar where it has a caption, a close box and a menu
    // where it has a system menu; it can be moved, never minimised, maximised or resized.
    static void setModalDialog(std::uintptr_t window, bool caption, bool systemMenu);
};

}
