#pragma once

#include "saverkit/DismissRequest.h"
#include "platform/drawing/Geometry.h"
#include "platform/windows/Window.h"

#include <optional>

namespace saverkit {

// A reusable screen-saver window: a popup with no caption or border that covers the whole
// desktop with the pointer hidden, turns any key, mouse button or real mouse movement into a
// dismiss request, and refuses the system's command to start a screen saver over it.
class SaverWindowBase : public platform::Window {
public:
    static constexpr std::uint32_t DismissRequest = saverkit::DismissRequest;

    // `host`: an X window of a host program to draw inside (see platform::Window::embedIn);
    // none: the saver's own full-screen window.
    SaverWindowBase(platform::Window* parent, std::string title, std::optional<std::uint32_t> host = std::nullopt);
    ~SaverWindowBase() override;

    platform::LResult windowProc(const platform::Message& message) override;
    platform::LResult defaultProcessing(const platform::Message& message) override;

protected:
    std::string className() const override { return "ScreenSaverClass"; }
    void describeClass(platform::WindowClass& windowClass) const override;
    void setupWindow() override;

private:
    bool skipFirstMove_ = true;
    platform::Point startCursorPos_;
};

}
