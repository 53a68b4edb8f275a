// A look at what the X server itself reports, for the end-to-end tests: the pointer's current
// image, and another client's grabs.
//
//   vantrel_xprobe cursor             prints how many pixels of the pointer's image show
//   vantrel_xprobe grab try           tries to grab keyboard and pointer; prints the outcome
//   vantrel_xprobe grab hold SECONDS [keyboard]
//                                     holds both grabs (or the keyboard's only) that long, and
//                                     prints "key CODE" for every key pressed meanwhile
//   vantrel_xprobe grab break SECONDS
//                                     presses the keys that break grabs (Ctrl+Alt+Keypad /,
//                                     through XTest) and takes the keyboard in the same go, before
//                                     the client whose grab broke can ask again; then as hold
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: vantrel_xprobe cursor | grab try | grab hold SECONDS [keyboard] | grab break SECONDS\n");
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

// The fake keys go out unflushed: the grab that follows flushes them with it, and the server
// handles the keys' input before it reads the grab, with no other client's request between.
void pressBreakingKeys(Display* display)
{
    const KeySym keys[] = {XK_Control_L, XK_Alt_L, XK_KP_Divide};
    for (const KeySym key : keys)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
}

int grab(Display* display, bool keyboardOnly, double seconds, bool breakFirst = false)
{
    const Window root = DefaultRootWindow(display);
    if (breakFirst)
        pressBreakingKeys(display);
    const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    int pointer = GrabSuccess;
    if (!keyboardOnly)
        pointer = XGrabPointer(display, root, False, ButtonPressMask | PointerMotionMask, GrabModeAsync, GrabModeAsync,
            None, None, CurrentTime);
    std::printf("keyboard %s pointer %s\n", outcome(keyboard), outcome(pointer));
    std::fflush(stdout);
    XSync(display, False);
    // The keys of a keyboard grab come to this client whatever it selected.
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress) {
                std::printf("key %u\n", event.xkey.keycode);
                std::fflush(stdout);
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, int(left));
    }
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
    else if (command == "grab" && argc >= 4 && std::string(argv[2]) == "break")
        result = grab(display, true, std::atof(argv[3]), true);
    else
        result = usage();
    XCloseDisplay(display);
    return result;
}
