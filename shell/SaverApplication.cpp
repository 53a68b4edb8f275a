/*
 * Supplies the main window for one pass and afterwards names the mode of the next. The two steps
 * meet in choice_, which is handed to the dialog and read by nextRunMode once the pass has run.
 */
#include "shell/SaverApplication.h"

#include "display/SaverWindow.h"

namespace vantrel {

SaverApplication::SaverApplication(SaverContent& content, PictureChoice& picture, RunMode mode,
                                   std::optional<std::uint32_t> host)
    : IdleApplication("Vantrel", IdleTickInterval), content_(content), picture_(picture), mode_(mode), host_(host)
{
}

std::unique_ptr<platform::Window> SaverApplication::ChooseMainWindow()
{
    // Only the saver window is given host_; the configuration dialog opens without it.
    if (inSaverSet(mode_)) {
        SaverWindow::Options options;
        options.host = host_;
        options.idleTickInterval = IdleTickInterval;
        return std::make_unique<SaverWindow>(nullptr, "Vantrel", content_, std::move(options));
    }
    // Closing it ends the program unless Test runs.
    return std::make_unique<ConfigurationDialog>(nullptr, ConfigurationDialog::templateFor(content_.saverKind), content_,
                                                 picture_, choice_);
}

RunMode SaverApplication::nextRunMode() const
{
    switch (mode_) {
    case RunMode::TestSaver: return RunMode::Configure;
    // ShowSaver is the answer that ends the start-up loop, not a request for another saver pass.
    case RunMode::Configure: return choice_ == ConfigurationDialog::Choice::Test ? RunMode::TestSaver : RunMode::ShowSaver;
    default: return RunMode::ShowSaver;
    }
}

}
