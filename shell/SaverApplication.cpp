#include "shell/SaverApplication.h"

#include "config/ConfigurationDialog.h"
#include "display/SaverWindow.h"
#include "core/ProgramState.h"

#include <cstdio>
#include <cstdlib>

namespace vantrel {

SaverApplication::SaverApplication(bool previousInstance, std::optional<std::uint32_t> host)
    : IdleApplication("Vantrel", state().idleTickInterval), previousInstance_(previousInstance), host_(host)
{
}

std::unique_ptr<platform::Window> SaverApplication::ChooseMainWindow()
{
    auto& s = state();
    s.idleTickInterval = 0;
    if (inSaverSet(s.runMode)) {
        // Second-instance rule: a saver never starts while another saver of the same saver file
        // runs on the same display, so two never share a screen.
        if (previousInstance_) {
            std::fprintf(stderr, "%s: this saver is already running on this display\n", state().programName().c_str());
            std::exit(0);
        }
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
