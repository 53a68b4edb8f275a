// The floor the running saver is measured against: what a bouncing sprite costs at the least.
// A raw X11 program that covers the screen with one window the window manager leaves alone and
// puts one sprite-sized block through shared memory every PERIOD microseconds (16,000 unless
// told), moving it one pixel a time.
//   vantrel-floor WIDTH HEIGHT [PERIOD]
// It runs until it is killed.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

timespec later(timespec t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        ++t.tv_sec;
    }
    return t;
}

}

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: vantrel-floor WIDTH HEIGHT [PERIOD]\n");
        return 2;
    }
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    const long period = argc == 4 ? std::atol(argv[3]) : 16000L;
    if (width <= 0 || height <= 0 || period <= 0 || period > 1000000L)
        return 2;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "vantrel-floor: cannot open the display\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int screenW = screen->width_in_pixels, screenH = screen->height_in_pixels;

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, std::uint16_t(screenW),
        std::uint16_t(screenH), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);

    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) {
        std::fprintf(stderr, "vantrel-floor: no shared memory\n");
        return 1;
    }
    auto* pixels = static_cast<std::uint32_t*>(shmat(id, nullptr, 0));
    shmctl(id, IPC_RMID, nullptr); // goes with the last detach
    for (std::size_t i = 0; i < bytes / 4; ++i)
        pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
    const xcb_shm_seg_t segment = xcb_generate_id(c);
    xcb_shm_attach(c, segment, std::uint32_t(id), 0);

    int x = (screenW - width) / 2, y = (screenH - height) / 2, dx = -1, dy = 1;
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        xcb_shm_put_image(c, window, gc, std::uint16_t(width), std::uint16_t(height), 0, 0, std::uint16_t(width),
            std::uint16_t(height), std::int16_t(x), std::int16_t(y), screen->root_depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
            segment, 0);
        xcb_flush(c);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c))
            std::free(event);
        if (xcb_connection_has_error(c))
            return 1;
        x += dx;
        y += dy;
        if (x < 0 || x + width > screenW)
            dx = -dx, x += 2 * dx;
        if (y < 0 || y + height > screenH)
            dy = -dy, y += 2 * dy;
        next = later(next, period * 1000L);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}
