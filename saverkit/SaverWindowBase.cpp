#include "saverkit/SaverWindowBase.h"

#include "platform/windows/Display.h"

namespace saverkit {

using namespace platform;

SaverWindowBase::SaverWindowBase(Window* parent, std::string title, std::optional<std::uint32_t> host)
    : Window(parent, std::move(title))
{
    // In a host's window the host owns the pointer: it stays as the host left it.
    if (host)
        embedIn(*host);
    else
        Cursor::show(false);
    WindowStyle popup;
    popup.popup = true;
    popup.caption = false;
    popup.systemMenu = false;
    popup.border = false;
    popup.saverScreen = !host; // a host's window is the host's to keep on top
    setStyle(popup);
}

SaverWindowBase::~SaverWindowBase()
{
    if (!host())
        Cursor::show(true);
}

void SaverWindowBase::describeClass(WindowClass& windowClass) const
{
    Window::describeClass(windowClass);
    windowClass.saveBits = true;
    windowClass.background.reset(); // the null brush: the saver paints everything itself
    windowClass.cursor = CursorShape::Invisible;
}

void SaverWindowBase::setupWindow()
{
    Window::setupWindow();
    if (host()) {
        moveWindow(hostArea(), true);
        return;
    }
    startCursorPos_ = Display::cursorPos();
    moveWindow(Display::desktopRect(), true);
}

LResult SaverWindowBase::windowProc(const Message& message)
{
    if (message.id == WM_SYSCOMMAND && (message.wParam & 0xFFF0) == SC_SCREENSAVE)
        return 1; // no other saver may start over this one
    return defaultProcessing(message);
}

LResult SaverWindowBase::defaultProcessing(const Message& message)
{
    // The host owns input and decides when the saver ends.
    if (host())
        return Window::defaultProcessing(message);
    switch (message.id) {
    case WM_MOUSEMOVE: {
        const Point at{pointParamX(message.lParam), pointParamY(message.lParam)};
        if (at != startCursorPos_) {
            // The first move away is the one the system makes when the window appears.
            if (skipFirstMove_)
                skipFirstMove_ = false;
            else
                post(DismissRequest);
        }
        break;
    }
    case WM_DISPLAYCHANGE:
        // A monitor came or went: the window covers the desktop as it is now.
        moveWindow(Display::desktopRect(), true);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        post(DismissRequest);
        break;
    default:
        break;
    }
    return Window::defaultProcessing(message);
}

}
