// A look at what the X server itself reports, for the end-to-end tests: the pointer's current
// image, and another client's grabs.
//
//   vantrel_xprobe cursor             prints how many pixels of the pointer's image show
//   vantrel_xprobe grab try           tries to grab keyboard and pointer; prints the outcome
//   vantrel_xprobe grab hold SECONDS [keyboard]
//                                     holds both grabs (or the keyboard's only) that long
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vantrel_xprobe cursor | grab try | grab hold SECONDS [keyboard]\n");
    return 2;
}

int cursor(Display* display)
{
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image)
        return 1;
    long shown = 0;
    for (long i = 0; i < long(image->width) * image->height; ++i) {
        if ((image->pixels[i] >> 24) & 0xFF)
            ++shown;
    }
    std::printf("%ld\n", shown);
    XFree(image);
    return 0;
}

const char* outcome(int status)
{
    switch (status) {
    case GrabSuccess: return "grabbed";
    case AlreadyGrabbed: return "already-grabbed";
    case GrabFrozen: return "frozen";
    case GrabNotViewable: return "not-viewable";
    default: return "invalid-time";
    }
}

int grab(Display* display, bool keyboardOnly, double seconds)
{
    const Window root = DefaultRootWindow(display);
    const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    int pointer = GrabSuccess;
    if (!keyboardOnly)
        pointer = XGrabPointer(display, root, False, ButtonPressMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
            None, None, CurrentTime);
    std::printf("keyboard %s pointer %s\n", outcome(keyboard), outcome(pointer));
    std::fflush(stdout);
    XSync(display, False);
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return 0;
}

}

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vantrel_xprobe: no X display\n");
        return 1;
    }
    const std::string command = argv[1];
    int result = 2;
    if (command == "cursor")
        result = cursor(display);
    else if (command == "grab" && argc >= 3 && std::string(argv[2]) == "try")
        result = grab(display, false, 0);
    else if (command == "grab" && argc >= 4 && std::string(argv[2]) == "hold")
        result = grab(display, argc >= 5 && std::string(argv[4]) == "keyboard", std::atof(argv[3]));
    else
        result = usage();
    XCloseDisplay(display);
    return result;
}
