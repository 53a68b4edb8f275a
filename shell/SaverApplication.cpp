#include "shell/SaverApplication.h"

#include "config/ConfigurationDialog.h"
#include "display/SaverWindow.h"
#include "core/ProgramState.h"

namespace vantrel {

SaverApplication::SaverApplication(std::optional<std::uint32_t> host)
    : IdleApplication("Vantrel", state().idleTickInterval), host_(host)
{
}

std::unique_ptr<platform::Window> SaverApplication::ChooseMainWindow()
{
    auto& s = state();
    s.idleTickInterval = 0;
    if (inSaverSet(s.runMode)) {
        SaverWindow::Options options;
        options.host = host_;
        auto window = std::make_unique<SaverWindow>(nullptr, "Vantrel", std::move(options));
        if (s.runMode == RunMode::TestSaver)
            s.runMode = RunMode::Configure;
        return window;
    }
    // Its construction sets RunMode to ShowSaver: closing it ends the program unless Test runs.
    return std::make_unique<ConfigurationDialog>(nullptr, ConfigurationDialog::templateFor(s.saverKind));
}

}
