// The floor of the saver's cost in a Wayland session: a raw client of the compositor that
// covers one output with an overlay surface of one colour and then, every 16 ms, moves a
// block of the saver's sprite size, committing only the damaged rectangle of a shm buffer,
// paced by frame callbacks as the saver is.
//   vantrel-wayland-floor [WIDTH HEIGHT]   (the block, 294 x 82 unless told)
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// These three stay null until the registry announces them; main checks them after its first
// roundtrip.
wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
zwlr_layer_shell_v1* layerShell = nullptr;
std::uint32_t width = 0, height = 0;
// frameDue is true from asking for a frame callback until it fires. The listeners run inside
// main's dispatch calls, on the same thread, so plain variables do.
bool configured = false, frameDue = false;

void global(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    const std::string_view kind(interface);
    // Version 4 of the compositor interface is what brings wl_surface_damage_buffer, used for each
    // step.
    if (kind == wl_compositor_interface.name)
        compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (kind == wl_shm_interface.name)
        shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (kind == zwlr_layer_shell_v1_interface.name)
        layerShell = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
}
// Does nothing, but the slot must be filled: libwayland aborts when an event meets a null
// listener.
void globalRemoved(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener RegistryListener{global, globalRemoved};

// The acknowledgement has to precede the commit that first shows a buffer. The size kept here sets
// the buffer's size and the limits of fill and of the bounce.
void configure(void*, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t w, std::uint32_t h)
{
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    width = w;
    height = h;
    configured = true;
}
void closed(void*, zwlr_layer_surface_v1*) { std::exit(0); }
constexpr zwlr_layer_surface_v1_listener LayerListener{configure, closed};

// A frame callback fires once, so it is destroyed here and each step asks for a new one.
void frameDone(void*, wl_callback* callback, std::uint32_t)
{
    wl_callback_destroy(callback);
    frameDue = false;
}
constexpr wl_callback_listener FrameListener{frameDone};

// Clips the rectangle to the surface: at width 1920, x = 1900 and w = 294 fill columns 1900 to
// 1919. Rows are width pixels apart, which holds because the buffer has no padding.
void fill(std::uint32_t* pixels, int x, int y, int w, int h, std::uint32_t colour)
{
    for (int row = std::max(0, y); row < std::min(int(height), y + h); ++row)
        std::fill(pixels + row * width + std::max(0, x), pixels + row * width + std::min(int(width), x + w), colour);
}

}

int main(int argc, char** argv)
{
    // The size counts only when both numbers are given; a single argument leaves the default
    // block.
    const int blockWidth = argc > 2 ? std::atoi(argv[1]) : 294;
    const int blockHeight = argc > 2 ? std::atoi(argv[2]) : 82;
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "vantrel-wayland-floor: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, nullptr);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !layerShell) {
        std::fprintf(stderr, "vantrel-wayland-floor: the compositor offers no layer-shell\n");
        return 1;
    }
    wl_surface* surface = wl_compositor_create_surface(compositor);
    zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(layerShell, surface, nullptr,
        ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "floor");
    zwlr_layer_surface_v1_add_listener(layer, &LayerListener, nullptr);
    // All four edges are anchored and no size is requested, so the compositor chooses the size and
    // sends it to configure.
    zwlr_layer_surface_v1_set_anchor(layer, 15);
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    // This commit carries no buffer: it asks for the first configure, before which attaching one
    // is a protocol error.
    wl_surface_commit(surface);
    while (!configured && wl_display_dispatch(display) >= 0) {
    }
    const std::size_t bytes = std::size_t(width) * height * 4;
    const int fd = memfd_create("floor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(bytes)) != 0)
        return 1;
    // The mapping must be shared, so that what fill writes reaches the compositor through the same
    // descriptor.
    auto* pixels = static_cast<std::uint32_t*>(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(bytes));
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, int(width), int(height), int(width) * 4, WL_SHM_FORMAT_XRGB8888);
    fill(pixels, 0, 0, int(width), int(height), 0xFF000080u);
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, int(width), int(height));
    wl_surface_commit(surface);

    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const itimerspec every{{0, 16'000'000}, {0, 16'000'000}};
    timerfd_settime(timer, 0, &every, nullptr);
    int x = 0, y = 0, dx = 1, dy = 1;
    for (;;) {
        // Queued requests must go out before poll sleeps, or the compositor would not see the last
        // commit and its frame callback would not come.
        wl_display_flush(display);
        pollfd ready[2]{{wl_display_get_fd(display), POLLIN, 0}, {timer, POLLIN, 0}};
        if (poll(ready, 2, -1) < 0)
            break;
        if ((ready[0].revents & POLLIN) && wl_display_dispatch(display) < 0)
            break;
        if (!(ready[1].revents & POLLIN))
            continue;
        std::uint64_t expirations = 0;
        // The read comes first because it clears the timer; left unread, poll would return at
        // once. While a frame is due the tick is dropped, and several expirations still make one
        // step.
        if (read(timer, &expirations, sizeof expirations) < 0 || frameDue)
            continue;
        // One step of the block, as the saver's tick moves its sprite.
        fill(pixels, x, y, blockWidth, blockHeight, 0xFF000080u);
        // Turns before the edge is crossed: at width 1920 and block 294, x = 1626 would end at
        // 1921, so dx becomes -1 and x 1625.
        if (x + dx < 0 || x + dx + blockWidth > int(width))
            dx = -dx;
        if (y + dy < 0 || y + dy + blockHeight > int(height))
            dy = -dy;
        x += dx;
        y += dy;
        fill(pixels, x, y, blockWidth, blockHeight, 0xFFC0C0C0u);
        wl_surface_attach(surface, buffer, 0, 0);
        // The block moves one pixel on each axis, so a margin of one pixel covers both its old and
        // its new place.
        wl_surface_damage_buffer(surface, x - 1, y - 1, blockWidth + 2, blockHeight + 2);
        // The callback belongs to the next commit, so it must be requested before it.
        wl_callback_add_listener(wl_surface_frame(surface), &FrameListener, nullptr);
        frameDue = true;
        wl_surface_commit(surface);
    }
    return 0;
}
