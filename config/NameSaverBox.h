#pragma once

#include "platform/dialogs/PromptDialog.h"

#include <cstddef>
#include <string>

namespace vantrel {

// The box that asks for a new saver's description (template NameSaver). Its OK ends the box only
// when the saver file can keep the description exactly; otherwise a message names the first
// character it cannot keep (one outside the Windows-1252 codes, typed or pasted), and the box
// stays for the user to change it. With nothing typed, the file's name stands in for the
// description, and must be kept as exactly.
class NameSaverBox : public platform::PromptDialog {
public:
    // The description is read as into a buffer of this size: at most 143 characters.
    static constexpr std::size_t DescriptionBufferSize = 144;

    // `caption`: the saver's description, as every such box is captioned.
    NameSaverBox(std::string saverPath, std::string caption);

protected:
    void ok() override;

private:
    std::string saverPath_;
};

}
