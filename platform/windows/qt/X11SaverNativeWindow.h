#pragma once

// The native of the saver screen on an X display, held on the saver's own connections.
// Private to platform/.

#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/qt/SaverBoxes.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

namespace x11 {
class SaverScreen;
}

// The saver screen shown through x11::SaverScreen: the window's surface goes to the X server
// from the saver's own connection, never through the toolkit, which runs off screen. The boxes
// over it (the password prompt) are drawn into the same window, and take the input the
// saver's grab brings in.
class X11SaverNativeWindow : public NativeWindow {
public:
    // The native for a saver screen while the program holds an X saver screen; none otherwise.
    static std::unique_ptr<NativeWindow> make(Window& owner);
    ~X11SaverNativeWindow() override;

    bool realize(Qt::WindowFlags standard, bool invisibleCursor) override;
    void setTitle(const std::string& title) override { title_ = title; }
    void setGeometry(const Rect& rect) override;
    void setVisible(bool visible) override;
    void setTopmost(bool) override {}
    void raise() override {}
    bool isActive() const override;
    bool isVisible() const override { return visible_; }
    QWindow* windowHandle() const override { return nullptr; }
    std::string problem() const override;
    Bitmap makeSurface(Size size) override;
    void present(const Rect& dirty) override;
    void settle() override;
    bool showsWithoutToolkit() const override { return true; }
    void setBackdrop(Pixel pixel) override { backdrop_ = pixel; }

private:
    X11SaverNativeWindow(Window& owner, x11::SaverScreen& screen);

    x11::SaverScreen& screen_;
    bool visible_ = false;
    std::optional<Pixel> backdrop_;
    std::string title_;
    Rect shownBoxes_; // where the boxes were at the last present
    SaverBoxes boxes_;
};

}
