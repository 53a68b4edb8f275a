#include "platform/windows/SaverScreenPath.h"

#include "platform/wayland/Compositor.h"
#include "platform/wayland/SaverScreen.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

// The toolkit runs off screen on the Wayland path (it draws only into the saver's surfaces),
// with stand-in screens where the outputs lie, so that boxes are placed as on the real ones.
void keepToolkitOffScreen(const wayland::SaverScreen& screen)
{
    if (QCoreApplication::instance())
        return; // started already (the maker's test run): its own screens stand
    std::string config = "{\"screens\":[";
    int n = 0;
    for (const auto& output : screen.outputInfos()) {
        if (n)
            config += ',';
        config += "{\"name\":\"output" + std::to_string(n++) + "\",\"x\":" + std::to_string(output.area.left)
            + ",\"y\":" + std::to_string(output.area.top) + ",\"width\":" + std::to_string(output.area.width())
            + ",\"height\":" + std::to_string(output.area.height()) + ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}";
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
    auto compositor = wayland::Compositor::connect();
    if (!compositor)
        return std::nullopt; // no Wayland session: the X server's grabs hold the screen
    if (!compositor->offers().layerShell)
        return wayland::noWayToHoldTheScreen();
    keepToolkitOffScreen(wayland::SaverScreen::start(std::move(compositor)));
    return std::nullopt;
}

bool SaverScreenPath::onWayland() { return wayland::SaverScreen::active() != nullptr; }

}
