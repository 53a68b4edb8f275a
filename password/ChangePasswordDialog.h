#pragma once

#include "platform/dialogs/Dialog.h"
#include "saverfile/SaverContent.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

// Sets, changes or removes the shared screen-saver password: the old one first when one is
// owed, the new one typed twice alike. Only the password is stored here; whether a saver asks
// for it is its own setting.
class ChangePasswordDialog : public platform::Dialog {
public:
    static constexpr int OldLabelId = 100;
    static constexpr int NewLabelId = 101;
    static constexpr int RetypeLabelId = 102;
    static constexpr int OldEntryId = 104;
    static constexpr int NewEntryId = 105;
    static constexpr int RetypeEntryId = 106;
    // Each entry is read as into a buffer of this size: at most 143 characters.
    static constexpr std::size_t EntryBufferSize = 144;
    static constexpr std::string_view Caption = "Change Password";
    static constexpr std::string_view WrongOldPasswordText =
        "The value for Old Password is not correct.\r\rCheck your screen-saver password, and then try again";
    static constexpr std::string_view MismatchText =
        "The values for New Password and Retype New Password do not match.\r\rTry again.";
    // What a new password longer than the settings keep is told, rather than being cut to a
    // password that nobody could type at the prompt.
    static std::string tooLongText();
    // What a new password is told whose code the settings file would not give back whole (a
    // code can begin or end with a blank, which the file drops).
    static constexpr std::string_view NotKeptText =
        "The value for New Password cannot be stored as it is.\r\rChange or add a character, and then try again.";

    // Such a box has no parent window; "NewPassword" is its template. The password it stores is
    // `content`'s too, which must outlive the box.
    explicit ChangePasswordDialog(SaverContent& content, std::string_view templateName = "NewPassword");

protected:
    void setupWindow() override;
    void command(int id, int notification) override;
    void ok() override;

private:
    void enableOldFields(bool enable);
    void enableNewFields(bool enable);
    std::string entry(int id) const;

    SaverContent& content_;
    std::string oldText_;
    std::string newText_;
    std::string retypedText_;
};

}
