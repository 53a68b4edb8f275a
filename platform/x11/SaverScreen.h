#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Geometry.h"
#include "platform/input/ScreenInput.h"
#include "platform/system/MonotonicClock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace platform {
class DescriptorWatch;
class ConvertingPut;
class SurfacePresenter;
}

namespace platform::x11 {

class KeyReader;

// The saver screen of an X display, held on connections of the saver's own: one window no
// window manager manages, over the whole screen and above every other window, with the
// keyboard and pointer grabbed to it. Whatever another client changes (a window raised above
// it, its window unmapped, a grab lost) is put right at the next pass of the loop. The
// toolkit makes no window on the display meanwhile: what it shows over the saver (the password
// prompt) is drawn into this window, and takes the input handed to it. One per program.
class SaverScreen {
public:
    // Connects to the display DISPLAY names; null when no X server answers there.
    static SaverScreen* start();
    // The X saver screen of this program; null when it runs another way.
    static SaverScreen* active();
    ~SaverScreen();
    SaverScreen(const SaverScreen&) = delete;
    SaverScreen& operator=(const SaverScreen&) = delete;

    // The whole screen, from (0, 0), in pixels.
    Rect desktop() const;
    // Each monitor's area on it; the whole screen where the server tells of none.
    const std::vector<Rect>& monitors() const { return monitors_; }
    // A text property of the root window (the keymap's names, say); empty where it has none.
    std::string rootProperty(const char* name) const;
    // Where the pointer is on the screen now.
    Point pointerPosition() const;
    // The window's place on the screen, as the desktop changes.
    void setArea(const Rect& area);
    // Why the screen cannot be drawn into (a visual the saver has no pixels for); empty when it can.
    const std::string& problem() const { return problem_; }

    // Shows the window, `backdrop` all over at once, and takes the keyboard and the pointer.
    void cover(Pixel backdrop, const std::string& title);
    void uncover();
    bool covered() const { return window_ != 0; }
    // Whether the keyboard grab is the saver's: keys typed reach it and nothing else.
    bool hasKeyboard() const { return keyboardGrabbed_; }
    // Another client answered the last attempt to take the keyboard: it holds it.
    bool keyboardHeldElsewhere() const { return covered() && keyboardElsewhere_; }
    // The pointer's arrow over the window, or none (the saver alone shows none).
    void showPointer(bool shown);

    // One pass of the loop: grabs again and raises again where needed; cheap otherwise.
    void keep();

    // A surface of `size` the server reads straight from this program's memory where it can.
    Bitmap makeSurface(Size size);
    // Shows `area` of `surface` (which lies over the whole screen) in the window.
    void present(const Bitmap& surface, const Rect& area);
    // Puts a plain bitmap with its corner at `at`, over what the surface shows there.
    void putPixels(const Bitmap& pixels, Point at);
    // Returns once the server has read every present, so the surface may be drawn into again.
    void settle();

    std::function<void(const KeyInput&)> onKey;
    std::function<void(const PointerInput&)> onPointer;
    // Part of the window was shown anew by the server, in the backdrop: it must be put again.
    std::function<void(const Rect&)> onExposed;
    // The screen changed size.
    std::function<void()> onDesktopChanged;
    // The display went away: the screen can no longer be held.
    std::function<void()> onLost;

private:
    SaverScreen(xcb_connection_t* connection, xcb_connection_t* drawing, std::optional<std::uint8_t> completion);
    void readEvents();
    void handle(const void* event);
    std::vector<Rect> readMonitors() const;
    void monitorsChanged();
    void restack();
    void raise();
    void tryGrab();
    void confirmGrab();
    void takeConfirmation();
    void forgetConfirmation();
    // A grab asked for (the request's sequence), and whether the server's answer gave it.
    unsigned askKeyboard();
    unsigned askPointer();
    bool tookKeyboard(unsigned asked);
    bool tookPointer(unsigned asked);
    std::uint32_t blankCursor();

    xcb_connection_t* connection_; // the window, its input, the stacking and the grabs
    xcb_connection_t* drawing_;    // the puts and fills, which get nothing but their completions
    std::unique_ptr<SurfacePresenter> presenter_;
    std::unique_ptr<ConvertingPut> converting_;
    std::unique_ptr<KeyReader> keys_;
    std::unique_ptr<DescriptorWatch> watch_;
    std::uint32_t root_ = 0;
    std::uint8_t depth_ = 0;
    std::uint32_t window_ = 0;
    std::uint32_t blank_ = 0;
    bool pointerShown_ = false;
    std::string problem_;
    Size size_;
    std::vector<Rect> monitors_;
    std::uint8_t randrEvent_ = 0;

    using Clock = MonotonicClock;
    bool keyboardGrabbed_ = false;
    bool pointerGrabbed_ = false;
    bool keyboardElsewhere_ = false;
    bool restackWanted_ = false;
    Clock::time_point grabWantedSince_;
    Clock::time_point nextGrabAttempt_;
    Clock::time_point nextConfirm_;
    // A confirmation asked for and not yet answered: its two requests.
    struct Confirming {
        unsigned keyboard = 0;
        unsigned pointer = 0;
    };
    std::optional<Confirming> confirming_;
};

}
