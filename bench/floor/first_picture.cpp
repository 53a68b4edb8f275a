// Start to first picture: starts a program and waits until the screen shows something other
// than the black root window at one point, then prints the milliseconds that took.
//   vantrel-first-picture X Y PROGRAM [ARGS...]
// The program is left running; its process id goes to standard error.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: vantrel-first-picture X Y PROGRAM [ARGS...]\n");
        return 2;
    }
    const auto x = std::int16_t(std::atoi(argv[1])), y = std::int16_t(std::atoi(argv[2]));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto pixelAt = [&]() -> std::uint32_t {
        auto* reply = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, 1, 1, ~0u), nullptr);
        if (!reply)
            return 0;
        std::uint32_t p = 0;
        std::memcpy(&p, xcb_get_image_data(reply), std::min<int>(4, xcb_get_image_data_length(reply)));
        std::free(reply);
        return p & 0xFFFFFFu;
    };
    const std::uint32_t before = pixelAt();

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's output must not hold the caller's pipes open.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execv(argv[3], argv + 3);
        _exit(127);
    }
    std::fprintf(stderr, "%d\n", int(pid));
    while (pixelAt() == before) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return 1;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10))
            return 1;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f\n", ms);
    return 0;
}
