#pragma once

// Private to platform/.

#include "platform/x11/qt/StackWatch.h"

#include <QObject>

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class DescriptorWatch;
class Window;

// Keeps the saver screen what a screen saver on X is: its window mapped and above every other
// window, the boxes shown over it above it in turn, and the keyboard and pointer grabbed by
// the topmost of them, so no other client sees any input. Whatever another client changes is
// put right at the next pass of the loop. The monitors changing makes the saver screen a
// WM_DISPLAYCHANGE message.
class ScreenGuard {
public:
    static ScreenGuard& instance();

    // The saver screen is up, or gone.
    void cover(Window& saver);
    void uncover(Window& saver);
    // The visible saver screen; null when none is up.
    Window* saverScreen() const { return saver_; }

    // A box shown over the saver screen, or gone; the last one up holds the input.
    void pushBox(Window& box);
    void popBox(Window& box);
    bool isBox(const Window& window) const;
    // The boxes up over the saver screen, the topmost last.
    const std::vector<Window*>& boxes() const { return boxes_; }
    // The window is going away: it is neither the saver screen nor a box any longer.
    void forget(Window& window);

    // One pass: remap, restack and grab again whatever needs it. Cheap when nothing changed.
    void keep();
    // Whether the topmost window holds the keyboard and pointer grab.
    bool holdsInput() const { return grabbed_ != nullptr; }
    // Another client answered the last attempt to take the keyboard: it holds it. Boxes over
    // the saver screen take no input meanwhile.
    bool keyboardHeldElsewhere() const { return saver_ && keyboardElsewhere_; }
    // Forgets every window; for the toolkit going away.
    void reset();

private:
    ScreenGuard() = default;
    Window* inputOwner() const;
    void restore();
    void tryGrab();
    void confirmGrab();
    void letBoxesTakeInput();
    void watchMonitors();

    Window* saver_ = nullptr;
    xcb_connection_t* connection_ = nullptr; // the toolkit's, while a saver screen is up on X
    std::vector<Window*> boxes_;
    Window* grabbed_ = nullptr;
    std::uint32_t grabWantedSince_ = 0;
    std::uint32_t nextGrabAttempt_ = 0;
    std::uint32_t nextConfirm_ = 0;
    bool keyboardElsewhere_ = false;
    bool restoreWanted_ = false;
    std::unique_ptr<x11::StackWatch> watch_;
    std::unique_ptr<DescriptorWatch> watchReadable_; // the loop reads the watch only when it speaks
    std::unique_ptr<QObject> monitorContext_;
};

}
