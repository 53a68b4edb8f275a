#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/DeviceContext.h"
#include "platform/drawing/Geometry.h"
#include "platform/events/MessageTarget.h"
#include "platform/events/Messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class NativeWindow;

enum class ShowCommand { Hide, Show, ShowNormal };

// The attributes a window is created with; the subset of window styles the system uses.
struct WindowStyle {
    bool popup = false;        // no caption, border or system menu of its own
    bool caption = true;
    bool systemMenu = true;
    bool border = true;
    bool modalFrame = false;
    bool child = false;
    // The saver screen: over every monitor, beyond the window manager's reach, above every other
    // window and holding the keyboard and pointer while it shows.
    bool saverScreen = false;
    // A saver screen that also keeps every input from other programs while it shows (one that
    // guards a password), where the display can keep it from them; X grabs already do. Read
    // each time the window shows.
    bool holdsEveryInput = false;
};

enum class CursorShape { Arrow, Invisible };

// The shared description of a kind of window, registered by name on first use.
struct WindowClass {
    std::string name;
    bool saveBits = false;
    std::optional<ColorRef> background; // none: the window erases nothing itself
    CursorShape cursor = CursorShape::Arrow;
};

// A top-level window: an object with message handlers chosen by message number, a surface it
// draws into, and a native window the layer presents that surface in.
class Window : public MessageTarget {
public:
    Window(Window* parent, std::string title);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes the native window, then runs setupWindow(). False when there can be none; then
    // createProblem() says why in one line, where the layer knows.
    bool create();
    const std::string& createProblem() const { return createProblem_; }
    void show(ShowCommand command);
    // Takes the window down: hides it, drops its queued messages and timers, and tells the
    // owner (onDestroyed), which decides when the object itself goes.
    void destroy();
    bool isCreated() const { return native_ != nullptr; }
    bool isDestroyed() const { return destroyed_; }

    // A close request: asks canClose() and destroys the window when it agrees.
    void closeWindow();

    LResult windowProc(const Message& message) override;
    virtual LResult defaultProcessing(const Message& message);
    virtual bool canClose() { return true; }

    void post(std::uint32_t id, WParam wParam = 0, LParam lParam = 0);
    void setTimer(unsigned id, std::uint32_t periodMs, FirstTimerMessage first = FirstTimerMessage::AfterPeriod);
    void killTimer(unsigned id);

    Window* parent() const { return parent_; }
    const std::string& title() const { return title_; }
    void setText(const std::string& text);

    void setStyle(const WindowStyle& style) { style_ = style; }
    const WindowStyle& style() const { return style_; }

    Rect windowRect() const { return geometry_; }
    Rect clientRect() const { return {0, 0, geometry_.width(), geometry_.height()}; }
    void moveWindow(const Rect& geometry, bool repaint = true);
    void setTopmost(bool topmost);
    bool isTopmost() const { return topmost_; }
    void bringToTop();
    // What the screen shows of the window before it is first drawn: a colour the display fills
    // it with as it appears, so the first picture does not wait for the surface.
    void setBackdrop(Pixel pixel);
    bool isActive() const;
    bool isVisible() const;

    // The window's own drawing surface; a device context for the window draws here and the
    // layer presents the changed part on screen.
    Bitmap& surface() { return surface_; }
    void markDirty(const Rect& rect);
    Rect takeDirty();
    // What a display context of the window draws on: the surface, marking what it changes.
    operator DrawingSurface() { return {surface_, [this](const Rect& rect) { markDirty(rect); }}; }

    NativeWindow* native() const { return native_.get(); }

    // Draws inside another program's window (an X window ID: a screen-saver host's) instead
    // of a top-level window of its own. Set before create().
    void embedIn(std::uint32_t hostWindow) { host_ = hostWindow; }
    std::optional<std::uint32_t> host() const { return host_; }
    // The host window's whole area, in device pixels; the client rectangle when not hosted.
    Rect hostArea() const;
    // The host window changed size: the window follows it and gets WM_SIZE.
    void hostResized(Size size);

    std::function<void(Window&)> onDestroyed;

protected:
    virtual std::string className() const { return "Window"; }
    virtual void describeClass(WindowClass& windowClass) const;
    virtual void setupWindow() {}
    // The native window to realize: a plain surface window unless a derived type needs more.
    virtual std::unique_ptr<NativeWindow> makeNative();

private:
    Window* parent_;
    std::string title_;
    WindowStyle style_;
    Rect geometry_{0, 0, 640, 480};
    Bitmap surface_;
    Rect dirty_;
    bool topmost_ = false;
    std::optional<Pixel> backdrop_;
    bool destroyed_ = false;
    std::optional<std::uint32_t> host_;
    std::unique_ptr<NativeWindow> native_;
    std::string createProblem_;
};

}
