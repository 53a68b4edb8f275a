#include "password/PromptDialog.h"

#include "core/ProgramState.h"
#include "platform/dialogs/Controls.h"

namespace vantrel {

namespace {

platform::Window* lastPromptWindow = nullptr;

}

PromptDialog::PromptDialog(std::string_view templateName) : Dialog(nullptr, templateName) {}

PromptDialog::~PromptDialog()
{
    // The keep-on-top step asks for this window on every tick; it must not find a dead one.
    if (lastPromptWindow == this)
        lastPromptWindow = nullptr;
}

platform::Window* PromptDialog::promptWindow() { return lastPromptWindow; }

void PromptDialog::setupWindow()
{
    Dialog::setupWindow();
    lastPromptWindow = this;
    setText(state().saverDescription);
    // Not yet shown, so it keeps its template place and size.
    setTopmost(true);
}

std::optional<std::string> PromptDialog::ask()
{
    if (exec() != platform::IDOK)
        return std::nullopt;
    return entry_;
}

void PromptDialog::ok()
{
    entry_ = itemText(EntryId, EntryBufferSize);
    Dialog::ok();
}

}
