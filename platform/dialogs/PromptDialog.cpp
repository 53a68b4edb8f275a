#include "platform/dialogs/PromptDialog.h"

#include "platform/dialogs/Controls.h"

namespace vantrel {

PromptDialog::PromptDialog(std::string_view templateName, std::string caption)
    : Dialog(nullptr, templateName), caption_(std::move(caption))
{
}

void PromptDialog::setupWindow()
{
    Dialog::setupWindow();
    setText(caption_);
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
