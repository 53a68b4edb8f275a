#pragma once

// Private to platform/wayland.

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Geometry.h"
#include "platform/wayland/OutputInfo.h"

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/wayland/Compositor.h"

struct wl_output;
struct wl_surface;
struct wl_buffer;
struct wl_callback;
struct zwlr_layer_surface_v1;
struct zwp_keyboard_shortcuts_inhibitor_v1;

namespace platform::wayland {

// The saver screen on one output: an overlay layer surface anchored to every edge, with the
// keyboard to itself and the compositor's own shortcuts held off, showing its part of the
// saver's desktop. Commits are paced by the compositor's frame callbacks: a present while a
// frame is still owed only gathers damage; the next callback commits it all.
class OutputSurface {
public:
    OutputSurface(Compositor::Globals& globals, std::uint32_t outputName, wl_output* output);
    ~OutputSurface();
    OutputSurface(const OutputSurface&) = delete;
    OutputSurface& operator=(const OutputSurface&) = delete;

    std::uint32_t outputName() const { return outputName_; }
    const OutputInfo& info() const { return info_; }
    // Whether the compositor has given the surface its size (it shows nothing before).
    bool configured() const { return configured_; }
    // The compositor took the surface away (its output went, say).
    bool closed() const { return closed_; }
    wl_surface* surface() const { return surface_; }

    // Where the output lies and its scale, once the output has told them.
    void setInfo(const OutputInfo& info) { info_ = info; }

    // Shows `desktopArea` (desktop coordinates) of the picture `source` gives: `source` fills a
    // device-pixel bitmap with the desktop's pixels of a rectangle.
    using Source = std::function<void(Bitmap& into, const Rect& desktopArea)>;
    void present(const Rect& desktopArea, const Source& source);

    // Told when the compositor has given the surface its size.
    std::function<void()> onConfigured;

private:
    struct Buffer;
    static void configure(void* data, zwlr_layer_surface_v1*, std::uint32_t serial, std::uint32_t width, std::uint32_t height);
    static void close(void* data, zwlr_layer_surface_v1*);
    static void frameDone(void* data, wl_callback* callback, std::uint32_t);
    Buffer* freeBuffer();
    void commit();

    Compositor::Globals& globals_;
    std::uint32_t outputName_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    zwp_keyboard_shortcuts_inhibitor_v1* shortcutsInhibitor_ = nullptr;
    OutputInfo info_;
    Size logical_;
    bool configured_ = false;
    bool closed_ = false;
    wl_callback* frame_ = nullptr; // a frame owed by the compositor
    std::unique_ptr<Buffer> buffers_[2];
    Rect pending_;                  // desktop area not yet committed
    Source pendingSource_;
};

}
