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

    // Such boxes have no parent window. `caption`: the saver's description.
    PromptDialog(std::string_view templateName, std::string caption);

    std::optional<std::string> ask();
    // The entry as OK read it; nothing before that.
    const std::optional<std::string>& entry() const { return entry_; }

protected:
    void setupWindow() override;
    void ok() override;

private:
    std::string caption_;
    std::optional<std::string> entry_;
};

}
