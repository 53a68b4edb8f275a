#include "password/ChangePasswordDialog.h"

#include "password/PasswordCode.h"
#include "platform/dialogs/MessageBox.h"
#include "settings/SettingsStore.h"

namespace vantrel {

ChangePasswordDialog::ChangePasswordDialog(SaverContent& content, std::string_view templateName)
    : Dialog(nullptr, templateName), content_(content)
{
}

void ChangePasswordDialog::setupWindow()
{
    Dialog::setupWindow();
    const bool oldRequired = content_.oldPasswordRequired;
    enableOldFields(oldRequired);
    enableNewFields(!oldRequired);
}

void ChangePasswordDialog::command(int id, int notification)
{
    Dialog::command(id, notification);
    if (id != OldEntryId)
        return;
    // Any text in the old field opens the new ones; emptying it again closes nothing.
    oldText_ = entry(OldEntryId);
    if (!oldText_.empty())
        enableNewFields(true);
}

void ChangePasswordDialog::ok()
{
    SaverContent& s = content_;
    oldText_ = entry(OldEntryId);
    newText_ = entry(NewEntryId);
    retypedText_ = entry(RetypeEntryId);

    // Against the entry as read at start or last written here, whatever PWProtected says.
    if (s.oldPasswordRequired && EncodePassword(oldText_) != s.passwordEntryCode) {
        platform::MessageBox::show(this, WrongOldPasswordText, Caption, platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }
    // The typed texts, letter case included: the code would hide a case slip.
    if (newText_ != retypedText_) {
        platform::MessageBox::show(this, MismatchText, Caption, platform::MB_OK | platform::MB_ICONSTOP);
        // The old password has passed (or was not owed): it is not asked again in this run.
        s.oldPasswordRequired = false;
        return;
    }
    // Start-up reads back only so many characters of the entry; a longer code would be cut
    // there, and the saver could never be ended again.
    if (newText_.size() > PasswordEntryMaxLength) {
        platform::MessageBox::show(this, tooLongText(), Caption, platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }

    // Nor may the code come back from the file as anything but itself.
    const std::string code = EncodePassword(newText_);
    if (!PasswordEntryKeeps(code)) {
        platform::MessageBox::show(this, NotKeptText, Caption, platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }

    // An empty code removes the password, and the key stays. What the file did not take is not
    // taken in memory either: the dialog stays open with the old password in force, and says why.
    if (const auto stored = WritePassword(code); !stored) {
        ForgetUnstoredWrites();
        platform::MessageBox::show(this, "The new password could not be stored in " + stored.error().message
                + ".\r\rThe old password still holds.", Caption, platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }
    s.oldPasswordRequired = !newText_.empty();
    s.storedPasswordCode = code;
    s.passwordEntryCode = code;
    Dialog::ok();
}

void ChangePasswordDialog::enableOldFields(bool enable)
{
    enableItem(OldLabelId, enable);
    enableItem(OldEntryId, enable);
}

void ChangePasswordDialog::enableNewFields(bool enable)
{
    for (int id : {NewLabelId, RetypeLabelId, NewEntryId, RetypeEntryId})
        enableItem(id, enable);
}

std::string ChangePasswordDialog::tooLongText()
{
    return "The value for New Password is longer than " + std::to_string(PasswordEntryMaxLength)
        + " characters.\r\rTry a shorter one.";
}

std::string ChangePasswordDialog::entry(int id) const { return itemText(id, EntryBufferSize); }

}
