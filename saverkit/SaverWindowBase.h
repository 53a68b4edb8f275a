#pragma once

#include "saverkit/DismissRequest.h"
#include "platform/drawing/Geometry.h"
#include "platform/windows/Window.h"

namespace saverkit {

// A reusable screen-saver window: a popup with no caption or border that covers the whole
// desktop with the pointer hidden, turns any key, mouse button or real mouse movement into a
// dismiss request, and refuses the system's command to start a screen saver over it.
class SaverWindowBase : public platform::Window {
public:
    static constexpr std::uint32_t DismissRequest = saverkit::DismissRequest;

    SaverWindowBase(platform::Window* parent, std::string title);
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
