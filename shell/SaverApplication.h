#pragma once

#include "config/ConfigurationDialog.h"
#include "config/PictureChoice.h"
#include "core/Vocabulary.h"
#include "saverfile/SaverContent.h"
#include "saverkit/IdleApplication.h"

#include <cstdint>
#include <optional>

namespace vantrel {

// The program's application object; one is built, run and destroyed per pass of the start-up loop.
class SaverApplication : public saverkit::IdleApplication {
public:
    // The window of every pass is timer-driven: the idle action drives no Tick.
    static constexpr std::int16_t IdleTickInterval = 0;

    // One pass in `mode`, over the run's `content` and `picture`, which outlive it. `host`: the
    // X window of a host program the saver draws inside; none: full screen.
    SaverApplication(SaverContent& content, PictureChoice& picture, RunMode mode,
                     std::optional<std::uint32_t> host = std::nullopt);

    // After the pass: the mode of the next one. A test run goes back to the configuration
    // dialog; the dialog's Test asks for a test run; anything else ends the program.
    RunMode nextRunMode() const;

protected:
    std::unique_ptr<platform::Window> initMainWindow() override { return ChooseMainWindow(); }
    std::unique_ptr<platform::Window> ChooseMainWindow();

private:
    SaverContent& content_;
    PictureChoice& picture_;
    RunMode mode_;
    std::optional<std::uint32_t> host_;
    ConfigurationDialog::Choice choice_ = ConfigurationDialog::Choice::Close;
};

}
