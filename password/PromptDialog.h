#pragma once

#include "platform/dialogs/Dialog.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// A small box above everything else, captioned with the saver's description, whose OK keeps
// the text of its edit 101: the password prompt, and the boxes that name a new saver and report
// it saved. ask() runs it and returns the entry, or nothing when it did not end with OK; exec()
// runs it too (1 is OK, 2 Cancel), the entry kept for entry().
class PromptDialog : public platform::Dialog {
public:
    static constexpr int EntryId = 101;
    // The entry is read as into a buffer of this size: at most 143 characters.
    static constexpr std::size_t EntryBufferSize = 144;

    // Such boxes have no parent window.
    explicit PromptDialog(std::string_view templateName);
    ~PromptDialog() override;

    std::optional<std::string> ask();
    // The entry as OK read it; nothing before that.
    const std::optional<std::string>& entry() const { return entry_; }

    // The window of the prompt box most recently set up, while it is still there.
    static platform::Window* promptWindow();

protected:
    void setupWindow() override;
    void ok() override;

private:
    std::optional<std::string> entry_;
};

}
