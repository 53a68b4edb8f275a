// Start to first picture: starts a program and waits until the screen shows something other
// than what it showed before at one point, then prints the milliseconds that took. Given a
// second point, it then also waits until that point shows neither what it showed before nor
// the first point's new colour (a picture drawn over the saver's background), and prints
// those milliseconds on the same line ("-" when none came within the time limit).
//   vantrel-first-picture X Y [X2 Y2] PROGRAM [ARGS...]
// The program is left running; its process id goes to standard error.

#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

bool isNumber(const char* text)
{
    if (!*text)
        return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    const bool second = argc >= 6 && isNumber(argv[3]) && isNumber(argv[4]);
    const int programAt = second ? 5 : 3;
    if (argc <= programAt) {
        std::fprintf(stderr, "usage: vantrel-first-picture X Y [X2 Y2] PROGRAM [ARGS...]\n");
        return 2;
    }
    // Just after a program's windows went, a server of a large screen (7680 x 4320) can turn a
    // connection away for a moment: asked again, it answers.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    for (int attempt = 1; xcb_connection_has_error(c); ++attempt) {
        if (attempt == 50) {
            std::fprintf(stderr, "vantrel-first-picture: cannot open the display (xcb error %d)\n",
                xcb_connection_has_error(c));
            return 1;
        }
        xcb_disconnect(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        c = xcb_connect(nullptr, nullptr);
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto pixelAt = [&](const char* xText, const char* yText) -> std::uint32_t {
        const auto x = std::int16_t(std::atoi(xText)), y = std::int16_t(std::atoi(yText));
        auto* reply = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, 1, 1, ~0u), nullptr);
        if (!reply)
            return 0;
        std::uint32_t p = 0;
        std::memcpy(&p, xcb_get_image_data(reply), std::min<int>(4, xcb_get_image_data_length(reply)));
        std::free(reply);
        return p & 0xFFFFFFu;
    };
    const std::uint32_t before = pixelAt(argv[1], argv[2]);
    const std::uint32_t secondBefore = second ? pixelAt(argv[3], argv[4]) : 0;

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // The program's output must not hold the caller's pipes open.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execv(argv[programAt], argv + programAt);
        _exit(127);
    }
    std::fprintf(stderr, "%d\n", int(pid));
    auto elapsedMs = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
    // Polls until `changed` holds; false when the program ended or the time ran out.
    auto waitFor = [&](auto changed) {
        while (!changed()) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "vantrel-first-picture: the program ended (status %d)\n", status);
                return false;
            }
            if (elapsedMs() > 10000) {
                std::fprintf(stderr, "vantrel-first-picture: no change within 10 s\n");
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    };
    std::uint32_t now = before;
    if (!waitFor([&] { return (now = pixelAt(argv[1], argv[2])) != before; }))
        return 1;
    std::string line = std::to_string(elapsedMs());
    if (second) {
        const std::uint32_t backdrop = now;
        const bool drawn = waitFor([&] {
            const std::uint32_t p = pixelAt(argv[3], argv[4]);
            return p != secondBefore && p != backdrop;
        });
        line += drawn ? " " + std::to_string(elapsedMs()) : " -";
    }
    std::printf("%s\n", line.c_str());
    return 0;
}
