#pragma once

// The native of a plain top-level window on an X display. Private to platform/.

#include "platform/drawing/Bitmap.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/x11/ConvertingPut.h"
#include "platform/x11/SurfacePresenter.h"

#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;

namespace platform {

// A plain top-level window whose surface the X server reads straight from shared memory: the
// surface is the one copy of the window's pixels, sparse (the background is the window's own
// background pixel and server-side fills; only what is drawn on it has tiles), each present
// puts only the changed rectangle without waiting for the server, and the surface is drawn
// into again only once the server has read it, so nothing half-drawn ever shows. The toolkit's
// window (no backing store, no paint path) gives the window its place, stacking, pointer and
// input. On a display of fewer bits (8, 15 or 16) the changed parts are converted as they go.
class SharedMemoryNativeWindow : public NativeWindow {
public:
    // The native for `owner` when the toolkit runs on an X display that can share memory with
    // this program; none otherwise (another platform, a remote display).
    static std::unique_ptr<NativeWindow> make(Window& owner);
    ~SharedMemoryNativeWindow() override;

    bool realize(Qt::WindowFlags standard, bool invisibleCursor) override;
    void setGeometry(const Rect& rect) override;
    void setTitle(const std::string& title) override;
    void setVisible(bool visible) override;
    void setTopmost(bool topmost) override;
    void raise() override;
    bool isActive() const override;
    bool isVisible() const override;
    QWindow* windowHandle() const override;
    Bitmap makeSurface(Size size) override;
    void present(const Rect& dirty) override;
    void settle() override;
    void setBackdrop(Pixel pixel) override;
    std::string problem() const override { return problem_; }

private:
    class InputWindow;
    SharedMemoryNativeWindow(Window& owner, xcb_connection_t* connection, std::uint8_t completionEvent);
    // Follows the toolkit's X window; false when it cannot be drawn into.
    bool bindWindow();
    void applyBackdrop();

    xcb_connection_t* connection_;      // of its own: the server's answers wait until asked for
    std::uint8_t completionEvent_;      // the event that says a put has been read
    std::unique_ptr<InputWindow> window_;
    std::uint32_t xWindow_ = 0;
    std::uint8_t depth_ = 0;
    std::optional<ConvertingPut> converting_; // for a window whose pixels are not the surface's
    std::string problem_;
    bool invisibleCursor_ = false;
    std::optional<Pixel> backdrop_;
    std::optional<SurfacePresenter> presenter_; // made with the native, gone before its connection
};

}
