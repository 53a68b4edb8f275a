#pragma once

#include "platform/dialogs/Dialog.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A box from a template, with no owner, above every other window, that asks for one line of
// text in its edit 101 (a box may also only tell something and have no such edit). Its
// caption is given here and replaces the template's. OK keeps the entry as read through a
// buffer of the size given here. ask() runs it and returns the entry, or nothing when it did not
// end with OK; exec() runs it too (1 is OK, 2 Cancel), the entry kept for entry().
class PromptDialog : public Dialog {
public:
    static constexpr int EntryId = 101;

    // `entryBufferSize`: the entry is cut to one character less, as such a buffer holds it.
    PromptDialog(std::string_view templateName, std::string caption, std::size_t entryBufferSize);

    std::optional<std::string> ask();
    // The entry as OK read it; nothing before that.
    const std::optional<std::string>& entry() const { return entry_; }
    std::size_t entryBufferSize() const { return entryBufferSize_; }

protected:
    void setupWindow() override;
    void ok() override;

private:
    std::string caption_;
    std::size_t entryBufferSize_;
    std::optional<std::string> entry_;
};

}
