/*
 * Runs a one-line question box: setupWindow() replaces the template's caption, ok() stores the
 * entry, and ask() returns it only when exec() ended with IDOK.
 */
#include "platform/dialogs/PromptDialog.h"

#include "platform/dialogs/Controls.h"

namespace platform {

PromptDialog::PromptDialog(std::string_view templateName, std::string caption, std::size_t entryBufferSize)
    : Dialog(nullptr, templateName), caption_(std::move(caption)), entryBufferSize_(entryBufferSize)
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
    if (exec() != IDOK)
        return std::nullopt;
    return entry_;
}

void PromptDialog::ok()
{
    // Read before the base class handles OK, so entry_ is filled by the time exec() returns.
    entry_ = itemText(EntryId, entryBufferSize_);
    Dialog::ok();
}

}
