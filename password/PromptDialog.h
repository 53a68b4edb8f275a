#pragma once

#include "platform/dialogs/Dialog.h"

#include <cstddef>
#include <string_view>

namespace vantrel {

// A small box above everything else, captioned with the saver's description, whose OK keeps
// the text of its edit 101 in state().enteredText: the password prompt, and the boxes that
// name a new saver and report it saved. Run it with exec(); 1 is OK, 2 Cancel.
class PromptDialog : public platform::Dialog {
public:
    static constexpr int EntryId = 101;
    // The entry is read as into a buffer of this size: at most 143 characters.
    static constexpr std::size_t EntryBufferSize = 144;

    // Such boxes have no parent window.
    explicit PromptDialog(std::string_view templateName);
    ~PromptDialog() override;

    // The window of the prompt box most recently set up, while it is still there.
    static platform::Window* promptWindow();

protected:
    void setupWindow() override;
    void ok() override;
};

}
