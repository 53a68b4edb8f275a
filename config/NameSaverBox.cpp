/*
 * Holds back the OK of the description box until the text can be stored exactly. The entry's own
 * characters are checked first, and only when they all fit is the description worked out from the
 * text and the target path. An empty message means both checks passed and lets PromptDialog close
 * the box.
 */
#include "config/NameSaverBox.h"

#include "platform/dialogs/MessageBox.h"
#include "platform/system/TextCodec.h"
#include "saverfile/SaverDescription.h"

namespace vantrel {

namespace {

constexpr char Caption[] = "Enter Saver Description";

// The character as the box can name it: its number, since the code page cannot show it.
std::string unkeptText(const platform::UnheldCharacter& c)
{
    const std::string where = "character " + std::to_string(c.position);
    if (c.broken())
        return where;
    // Covers both control ranges, 0x00 to 0x1F and 0x7F to 0x9F: 0x85 gets the extra words, 0xA0
    // does not.
    const bool control = c.codePoint < 0x20 || (c.codePoint >= 0x7F && c.codePoint <= 0x9F);
    return where + " (" + c.codePointText() + (control ? ", a control character" : "") + ")";
}

}

NameSaverBox::NameSaverBox(std::string saverPath, std::string caption)
    : PromptDialog("NameSaver", std::move(caption), DescriptionBufferSize), saverPath_(std::move(saverPath))
{
}

void NameSaverBox::ok()
{
    std::string message;
    if (const auto unheld = itemUnheldCharacter(EntryId)) {
        message = "The description cannot keep its " + unkeptText(*unheld)
            + ": a saver's description holds only the characters of the Windows Western code page. Please change it.";
    } else {
        const auto description = DescribeNewSaver(platform::windows1252ToUtf8(itemText(EntryId, entryBufferSize())), saverPath_);
        if (description.unkept)
            message = "Without a description the saver is listed under its file's name, but the description cannot keep "
                "its " + unkeptText(*description.unkept) + ". Please enter a description.";
    }
    if (message.empty()) {
        PromptDialog::ok();
        return;
    }
    platform::MessageBox::show(this, message, Caption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // PromptDialog::ok is not reached on this path, so the box stays open with the focus back in
    // the entry.
    setFocusItem(EntryId);
}

}
