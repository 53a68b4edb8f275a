// One length rule for passwords: whatever the change-password dialog sets, the prompt of the
// protected saver takes, whatever fits in either field's width.

#include "test_password_prompt_support.h"

#include "password/ChangePasswordDialog.h"
#include "saverfile/SaverSettings.h"
#include "settings/SettingsStore.h"

#include <cstddef>

using namespace prompttest;
using platform::Dialog;
using platform::DialogDriver;

TEST_F(PromptFlow, EveryPasswordTheChangeDialogSetsIsTakenAtThePrompt)
{
    // Before, the change dialog's fields took 14 asterisks and the prompt's 12: the lengths
    // around those and the most the settings keep.
    const std::string longest = "Zebra Crossing 9 Wide Walls & Mountains!";
    ASSERT_EQ(longest.size(), PasswordEntryMaxLength);
    for (const std::size_t length : {1u, 12u, 13u, 20u, 40u}) {
        const std::string password = longest.substr(0, length);
        SCOPED_TRACE(password);
        opened.clear();
        writeProtection("1");
        ReadPasswordEntry(content);
        ReadSaverKeys(content);
        ASSERT_FALSE(content.oldPasswordRequired);

        // Set through the real dialog, typed twice.
        platform::DialogDriver::clearOpenActions();
        int boxes = 0;
        std::string keptNew, keptRetyped;
        ChangePasswordDialog change(content);
        DialogDriver::onNextOpen([&](Dialog& d) {
            DialogDriver driver(d);
            driver.type(ChangePasswordDialog::NewEntryId, password);
            driver.type(ChangePasswordDialog::RetypeEntryId, password);
            keptNew = d.itemText(ChangePasswordDialog::NewEntryId);
            keptRetyped = d.itemText(ChangePasswordDialog::RetypeEntryId);
            driver.click(platform::IDOK);
        });
        // A message means it refused; Cancel then, so the run goes on.
        DialogDriver::onNextOpen([&](Dialog& box) {
            ++boxes;
            box.done(platform::IDOK);
            change.done(platform::IDCANCEL);
        });
        EXPECT_EQ(change.exec(), platform::IDOK);
        EXPECT_EQ(keptNew, password);
        EXPECT_EQ(keptRetyped, password);
        EXPECT_EQ(boxes, 0);

        // A later run of the saver reads it back from the file, then a key brings the prompt.
        content.storedPasswordCode.clear();
        ReadPasswordEntry(content);
        ReadSaverKeys(content);
        ASSERT_EQ(content.storedPasswordCode, EncodePassword(password));
        answerEveryBox();
        std::string keptAtPrompt;
        answers.push_back([&](Dialog& d, DialogDriver& driver) {
            driver.type(PromptDialog::EntryId, password);
            keptAtPrompt = d.itemText(PromptDialog::EntryId);
            driver.key(DialogDriver::Key::Enter);
        });
        open();
        dismiss();
        ASSERT_TRUE(runUntil([this] { return closed(); }));
        EXPECT_EQ(keptAtPrompt, password);
        EXPECT_EQ(opened.size(), 1u); // one prompt: the first answer was right
        EXPECT_TRUE(window->dismissal().passwordAccepted());
        window.reset();
    }
}
