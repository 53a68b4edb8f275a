#include "platform/windows/SaverScreenPath.h"

#include "platform/wayland/Compositor.h"
#include "platform/wayland/SaverScreen.h"
#include "platform/x11/SaverScreen.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// The toolkit runs off screen (it draws only into the saver's own window or surfaces), with
// stand-in screens where the monitors lie, so that boxes are placed as on the real ones.
void keepToolkitOffScreen(const std::vector<Rect>& monitors)
{
    if (QCoreApplication::instance())
        return; // started already (the maker's test run): its own screens stand
    std::string config = "{\"screens\":[";
    int n = 0;
    for (const Rect& area : monitors) {
        if (n)
            config += ',';
        config += "{\"name\":\"output" + std::to_string(n++) + "\",\"x\":" + std::to_string(area.left)
            + ",\"y\":" + std::to_string(area.top) + ",\"width\":" + std::to_string(area.width())
            + ",\"height\":" + std::to_string(area.height()) + ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}";
    }
    config += "]}";
    std::string platform = "offscreen";
    // The description lives in a memory file the toolkit reads once it starts: nothing on disk.
    const int fd = ::memfd_create("vantrel-screens", 0);
    if (n > 0 && fd >= 0 && ::write(fd, config.data(), config.size()) == ssize_t(config.size()))
        platform += ":configfile=/proc/self/fd/" + std::to_string(fd);
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

}

std::optional<std::string> SaverScreenPath::choose()
{
    if (wayland::SaverScreen::active())
        return std::nullopt;
    if (x11::SaverScreen::active())
        return std::nullopt;
    if (auto compositor = wayland::Compositor::connect()) {
        if (!compositor->offers().layerShell)
            return wayland::noWayToHoldTheScreen();
        std::vector<Rect> outputs;
        for (const auto& output : wayland::SaverScreen::start(std::move(compositor)).outputInfos())
            outputs.push_back(output.area);
        keepToolkitOffScreen(outputs);
        return std::nullopt;
    }
    // No Wayland session: the X server's grabs hold the screen. With no display at all the
    // toolkit says so as it starts.
    if (x11::SaverScreen* screen = x11::SaverScreen::start())
        keepToolkitOffScreen(screen->monitors());
    return std::nullopt;
}

bool SaverScreenPath::ownScreen() { return wayland::SaverScreen::active() || x11::SaverScreen::active(); }

}
