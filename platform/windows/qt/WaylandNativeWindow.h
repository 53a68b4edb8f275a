#pragma once

// The native of the saver screen in a Wayland session. Private to platform/.

#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/qt/SaverBoxes.h"

#include <memory>
#include <optional>

namespace platform {

struct KeyInput;
struct PointerInput;

namespace wayland {
class SaverScreen;
}

// The saver screen held through the compositor itself (see wayland::SaverScreen): the window's
// surface is shown on every output by the saver's own connection, never by the toolkit's, and
// the boxes over it (the password prompt) are drawn into the same surfaces, since nothing can
// be shown above them. The toolkit's widgets (the window's and the boxes') never reach the
// screen: input from the compositor is handed to them as the toolkit's own events.
class WaylandNativeWindow : public NativeWindow {
public:
    // The native for a saver screen while the program runs the Wayland path; none otherwise.
    static std::unique_ptr<NativeWindow> make(Window& owner);
    ~WaylandNativeWindow() override;

    bool realize(Qt::WindowFlags standard, bool invisibleCursor) override;
    void setVisible(bool visible) override;
    void setTopmost(bool) override {}
    void raise() override {}
    bool isActive() const override;
    bool isVisible() const override { return visible_; }
    QWindow* windowHandle() const override { return nullptr; }
    // Sparse: the screen is mostly the background, and only what is drawn over it takes memory.
    Bitmap makeSurface(Size size) override;
    void present(const Rect& dirty) override;
    void settle() override;
    bool showsWithoutToolkit() const override { return true; }
    void setBackdrop(Pixel pixel) override { backdrop_ = pixel; }

private:
    WaylandNativeWindow(Window& owner, wayland::SaverScreen& screen);
    void key(const KeyInput& key);
    void pointer(const PointerInput& pointer);
    // Draws `area` of the desktop into an output's bitmap: the saver's surface, then the boxes.
    void compose(Bitmap& into, Point origin, const Rect& area);

    wayland::SaverScreen& screen_;
    bool visible_ = false;
    bool drawn_ = false; // whether the surface has been presented since the screen was covered
    std::optional<Pixel> backdrop_;
    Rect shownBoxes_; // where the boxes were at the last present
    SaverBoxes boxes_;
};

}
