#pragma once

#include "programs/vantrel-desktop/PanelPrograms.h"
#include "programs/vantrel-desktop/SaverCatalog.h"

#include "platform/dialogs/Dialog.h"
#include "platform/system/ChildProcess.h"

#include <optional>
#include <string>
#include <vector>

namespace vantrel::desktop {

// The desktop's Screen Saver panel: the saver to start when the desktop is idle, chosen among
// the savers found and listed by their descriptions, with its delay; a live preview of it;
// its own setup (/c) and a full-screen test; and whether the watcher starts with the session.
// OK stores the choice and makes sure the watcher runs; Cancel stores nothing.
class ScreenSaverPanel : public platform::Dialog {
public:
    static constexpr int NameId = 101;
    static constexpr int DelayId = 102;
    static constexpr int TestId = 103;
    static constexpr int SetupId = 104;
    static constexpr int AutostartId = 105;
    static constexpr int PreviewId = 111;
    static constexpr const char* NoSaver = "(None)";

    explicit ScreenSaverPanel(PanelPrograms programs);
    ~ScreenSaverPanel() override;

    // The savers listed after "(None)", in their order in the list.
    const std::vector<SaverChoice>& savers() const { return savers_; }
    // The preview running now, if any.
    const platform::ChildProcess* preview() const { return preview_ ? &*preview_ : nullptr; }

    platform::LResult windowProc(const platform::Message& message) override;

protected:
    void setupWindow() override;
    void command(int id, int notification) override;
    void ok() override;
    void cancel() override;

private:
    const SaverChoice* chosenSaver() const;
    void choiceChanged();
    void startPreview();
    void stopPreview();
    // Runs the chosen saver with the arguments and waits for it, the panel's messages going on.
    void runChosen(std::vector<std::string> arguments);
    void startWatcherIfNotRunning();
    void complain(const std::string& text);

    PanelPrograms programs_;
    std::vector<SaverChoice> savers_;
    std::optional<platform::ChildProcess> preview_;
    bool running_ = false;
};

}
