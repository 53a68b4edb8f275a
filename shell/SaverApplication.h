#pragma once

#include "saverkit/IdleApplication.h"

#include <cstdint>
#include <optional>

namespace vantrel {

// The program's application object; one is built, run and destroyed per pass of the start-up loop.
class SaverApplication : public saverkit::IdleApplication {
public:
    // `previousInstance`: another saver of the same file held this display when this pass's
    // saver run took its lock (a setup or maker that is only open does not count). `host`: the
    // X window of a host program the saver draws inside; none: full screen.
    explicit SaverApplication(bool previousInstance, std::optional<std::uint32_t> host = std::nullopt);

protected:
    std::unique_ptr<platform::Window> initMainWindow() override { return ChooseMainWindow(); }
    std::unique_ptr<platform::Window> ChooseMainWindow();

private:
    bool previousInstance_;
    std::optional<std::uint32_t> host_;
};

}
