#pragma once

// The native of a window that draws inside another program's X window. Private to platform/.

#include "platform/drawing/Color.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/x11/ConvertingPut.h"
#include "platform/x11/SurfacePresenter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>


struct xcb_connection_t;

namespace platform {

class DescriptorWatch;

// A child X window that fills the host window, on an X connection of its own: the GUI toolkit
// makes no window of its own on the display then, and its scaling (a foreign window reads as
// scaled or empty there) never enters. It is sized from the host's real geometry in device
// pixels, follows the host's resizes, ends its owner when the host goes, and takes no input:
// the host owns the keyboard and the pointer. It presents as the saver screen does (see
// SurfacePresenter): through shared memory when the server maps this program's memory. The
// puts go on a second connection that gets no events but their completions, so a frame wakes
// the loop no more than the saver screen's does.
class HostedNativeWindow : public NativeWindow {
public:
    HostedNativeWindow(Window& owner, std::uint32_t host);
    ~HostedNativeWindow() override;

    bool realize(Qt::WindowFlags standard, bool invisibleCursor) override;
    void setGeometry(const Rect& rect) override;
    void setTitle(const std::string&) override {}
    void setVisible(bool visible) override;
    void setTopmost(bool) override {} // the host decides the stacking
    void raise() override {}
    bool isActive() const override { return false; }
    bool isVisible() const override { return mapped_; }
    std::optional<Rect> hostArea() const override { return Rect{0, 0, hostSize_.width, hostSize_.height}; }
    Bitmap makeSurface(Size size) override;
    void present(const Rect& dirty) override;
    void settle() override;
    bool showsWithoutToolkit() const override { return true; }
    void setBackdrop(Pixel pixel) override;
    std::string problem() const override { return problem_; }

private:
    // Takes every event the connection holds; the toolkit's loop wakes for new ones.
    void takeEvents();
    void handle(const void* event);
    void hostGone();

    std::uint32_t host_;
    xcb_connection_t* connection_ = nullptr; // the child, its events and the host's
    xcb_connection_t* drawing_ = nullptr; // the puts and fills, and their completions
    bool wrote_ = false; // requests went out on connection_ since its events were last taken
    std::uint32_t child_ = 0;
    std::uint8_t depth_ = 0;
    Size hostSize_;
    bool mapped_ = false;
    bool gone_ = false;
    std::unique_ptr<DescriptorWatch> watch_;
    std::optional<ConvertingPut> converting_; // for a host whose pixels are not the surface's
    std::optional<Pixel> backdrop_;
    std::optional<SurfacePresenter> presenter_; // through shared memory when the server maps it
    std::string problem_;
};

}
