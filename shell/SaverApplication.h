#pragma once

#include "saverkit/IdleApplication.h"

#include <cstdint>
#include <optional>

namespace vantrel {

// The program's application object; one is built, run and destroyed per pass of the start-up loop.
class SaverApplication : public saverkit::IdleApplication {
public:
    // `host`: the X window of a host program the saver draws inside; none: full screen.
    explicit SaverApplication(std::optional<std::uint32_t> host = std::nullopt);

protected:
    std::unique_ptr<platform::Window> initMainWindow() override { return ChooseMainWindow(); }
    std::unique_ptr<platform::Window> ChooseMainWindow();

private:
    std::optional<std::uint32_t> host_;
};

}
