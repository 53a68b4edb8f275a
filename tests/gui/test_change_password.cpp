/*
 * Scripts the change-password dialog through the event loop and compares what it leaves in three
 * places: the message boxes, the SaverContent in memory and the bytes of CONTROL.INI. A test
 * normally calls startWith, which writes the file and loads content from it, and then run, which
 * opens the dialog and feeds it the steps. exec() blocks until the dialog ends, so the script has
 * to be queued before it, as open actions and timers. run leaves its findings in boxes,
 * enabledAtOpen and leftOpen, and the next run overwrites them, so they are checked in between.
 * content outlives a run, so a second dialog starts from what the first one left.
 */
#include "password/ChangePasswordDialog.h"
#include "password/PasswordCode.h"
#include "platform/dialogs/Controls.h"
#include "platform/testing/DialogDriver.h"
#include "platform/events/EventLoop.h"
#include "platform/dialogs/MessageBox.h"
#include "saverfile/SaverSettings.h"
#include "settings/SettingsStore.h"
#include "saverfile/SaverContent.h"
#include "support/ScopedVariable.h"
#include "support/ScopedWindowsDirectory.h"

#include "support/Later.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vantrel;
using platform::Dialog;
using platform::DialogDriver;
using Ids = ChangePasswordDialog;

namespace {

using testsupport::Later;

// A message box as it showed.
struct Box {
    std::string text;    // as shown, line breaks as '\n'
    std::string caption;
    // Text of the template control with the icon's id; stays empty when the box has no such
    // control.
    std::string icon;
    // An OK button and no Cancel; other buttons are not looked for.
    bool okOnly = false;
    bool ownedByDialog = false;
};

// Labels are listed beside their entries, so comparing a whole map also catches a label that does
// not follow its entry.
constexpr int AllFields[] = {Ids::OldLabelId, Ids::OldEntryId, Ids::NewLabelId, Ids::NewEntryId, Ids::RetypeLabelId,
    Ids::RetypeEntryId};

class ChangePassword : public ::testing::Test {
protected:
    using Step = std::function<void(Dialog&, DialogDriver&)>;

    // The section name has to match the one startWith writes PWProtected under, or ReadSaverKeys
    // would look in a section the file does not have.
    void SetUp() override
    {
        platform::EventLoop::current().reset();
        content = SaverContent{};
        content.saverKind = SaverKind::GeneratedSaver;
        content.saverDescription = "Harbour Lights";
        content.settingsSection = "Screen Saver.Harbour Lights";
    }
    void TearDown() override
    {
        // A timer's callback holds this and a reference to the dialog of its run, so the timers go
        // before the loop is reset and the fixture is taken apart.
        laters.clear();
        DialogDriver::clearOpenActions();
        platform::EventLoop::current().reset();
        content = SaverContent{};
    }

    // CONTROL.INI with this password and protection, read as start-up reads it.
    void startWith(const std::string& password, int protection = 1)
    {
        // No password writes the key with nothing after it, without calling EncodePassword. The
        // stream is a temporary: it closes at the end of this statement, so the text is in the
        // file before the two reads below.
        std::ofstream(windows.controlIni(), std::ios::binary)
            << "[ScreenSaver]\r\nPassword=" << (password.empty() ? "" : EncodePassword(password)) << "\r\n"
            << "[Screen Saver.Harbour Lights]\r\nPWProtected=" << protection << "\r\n";
        ReadPasswordEntry(content);
        ReadSaverKeys(content);
    }
    std::string fileText() const
    {
        // Binary mode keeps "\r\n" as written, so whole files can be compared byte for byte and a
        // search can include the line end.
        std::ifstream in(windows.controlIni(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Opens the dialog and runs the steps one after the other, each once the previous one's
    // messages are handled; every message box is seen and answered with OK at once. A dialog
    // still open after the last step is cancelled (and noted), so no script can hang.
    int run(std::vector<Step> steps)
    {
        steps_ = std::move(steps);
        next_ = 0;
        leftOpen = false;
        boxes.clear();
        ChangePasswordDialog dialog(content);
        // Each opening takes one action, in the order they were queued. This one must come first,
        // since the password dialog opens before its message boxes and would otherwise be taken
        // for one of them.
        DialogDriver::onNextOpen([this](Dialog& d) {
            enabledAtOpen.clear();
            for (int id : AllFields)
                enabledAtOpen[id] = d.isItemEnabled(id);
            scheduleNext(d);
        });
        // Ten is the most boxes one script can have answered. The actions keep a reference to the
        // dialog, to compare it with the owner of a box.
        for (int i = 0; i < 10; ++i)
            DialogDriver::onNextOpen([this, &dialog](Dialog& box) { seenBox(box, dialog); });
        const int result = dialog.exec();
        // Unused box actions still refer to the local dialog, which ends with this function; left
        // queued, they would also catch the openings of the next run.
        DialogDriver::clearOpenActions();
        return result;
    }

    static Step type(int id, std::string text)
    {
        // The id and text are copied into the step, because it runs long after type() has
        // returned. The driver's result is dropped, so a refused entry shows only in what the test
        // checks later.
        return [id, text](Dialog&, DialogDriver& d) { d.type(id, text); };
    }
    static Step clear(int id)
    {
        // key() takes no control id, so the empty type() comes first to address the field. Then
        // one Backspace follows for each character it held: after "x" that is one, after a
        // 41-character entry 41.
        return [id](Dialog& dialog, DialogDriver& d) {
            const std::size_t n = dialog.itemText(id).size();
            d.type(id, "");
            for (std::size_t i = 0; i < n; ++i)
                d.key(DialogDriver::Key::Backspace);
        };
    }
    static Step ok()
    {
        return [](Dialog&, DialogDriver& d) { d.click(platform::IDOK); };
    }
    static Step cancel()
    {
        // Goes through the keyboard and not the button; CancelStoresNothing relies on Escape
        // ending the dialog with IDCANCEL.
        return [](Dialog&, DialogDriver& d) { d.key(DialogDriver::Key::Escape); };
    }
    // Notes which fields are enabled at this point of the script.
    Step look(std::map<int, bool>& into)
    {
        // Unlike the typing steps this one keeps a reference: the map must live until run returns.
        return [&into](Dialog& dialog, DialogDriver&) {
            for (int id : AllFields)
                into[id] = dialog.isItemEnabled(id);
        };
    }
    static std::map<int, bool> enabled(bool oldFields, bool newFields)
    {
        // All six ids get an entry, since map equality compares the keys too. enabled(true, false)
        // gives true for the old label and entry and false for the other four.
        std::map<int, bool> m;
        m[Ids::OldLabelId] = m[Ids::OldEntryId] = oldFields;
        m[Ids::NewLabelId] = m[Ids::NewEntryId] = m[Ids::RetypeLabelId] = m[Ids::RetypeEntryId] = newFields;
        return m;
    }
    static std::string shown(std::string_view text)
    {
        // The dialog's texts break lines with '\r' and the boxes report '\n', so an expected
        // "\r\r" has to become "\n\n" before the two can be equal.
        std::string s(text);
        for (char& c : s)
            if (c == '\r')
                c = '\n';
        return s;
    }

    SaverContent content;
    testsupport::ScopedWindowsDirectory windows;
    // Filled as the dialog opens, before the first step can change anything.
    std::map<int, bool> enabledAtOpen;
    std::vector<Box> boxes;
    // True after a run means the last step did not close the dialog, for instance an OK that was
    // refused.
    bool leftOpen = false;

private:
    void scheduleNext(Dialog& d)
    {
        // Each callback runs one step and queues the next, so three steps need a fourth callback,
        // which finds next_ at 3 and cancels a dialog still open. The push_back happens while a
        // callback owned by this vector is running: growing the vector moves only the unique_ptrs,
        // so the running Later stays where it is.
        laters.push_back(std::make_unique<Later>(1, [this, &d] {
            if (next_ >= steps_.size()) {
                leftOpen = true;
                d.done(platform::IDCANCEL);
                return;
            }
            DialogDriver driver(d);
            // next_ moves on before the step is called, so it already points past a step that is
            // still at work.
            steps_[next_++](d, driver);
            scheduleNext(d);
        }));
    }
    void seenBox(Dialog& box, Dialog& owner)
    {
        // Everything is copied out before done(), because the box is of no use once it has been
        // answered. done() also lets the dialog code that waits on the box carry on.
        Box b;
        b.text = DialogDriver(box).shownText(platform::MessageBox::TextId);
        b.caption = box.title();
        for (const auto& c : box.dialogTemplate().controls)
            if (c.id == platform::MessageBox::IconId)
                b.icon = c.text;
        b.okOnly = box.hasItem(platform::IDOK) && !box.hasItem(platform::IDCANCEL);
        // Compares addresses, so only a box owned by the very dialog of this run counts.
        b.ownedByDialog = box.parent() == &owner;
        boxes.push_back(b);
        box.done(platform::IDOK);
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::vector<std::unique_ptr<Later>> laters;
};

}

TEST_F(ChangePassword, TheMessagesAreTheSystemsOwnTexts)
{
    // The numbers pin the layout of the text: 42 characters, the two '\r' at 42 and 43, then 52
    // more make 96. The missing '\n' is why the other tests pass these texts through shown().
    EXPECT_EQ(Ids::WrongOldPasswordText.size(), 96u);
    EXPECT_EQ(Ids::MismatchText.size(), 77u);
    EXPECT_EQ(Ids::WrongOldPasswordText.find("\r\r"), 42u);
    EXPECT_EQ(Ids::WrongOldPasswordText.find('\n'), std::string_view::npos);
}

TEST_F(ChangePassword, WithNoPasswordStoredOnlyTheNewFieldsOpenAndTwoAlikeTextsAreStored)
{
    startWith("");
    // The script never touches the old field, so OK has to succeed without it.
    EXPECT_EQ(run({type(Ids::NewEntryId, "Night"), type(Ids::RetypeEntryId, "Night"), ok()}), platform::IDOK);
    EXPECT_EQ(enabledAtOpen, enabled(false, true));
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(boxes.empty());
    const std::string code = EncodePassword("Night");
    EXPECT_EQ(content.storedPasswordCode, code);
    EXPECT_EQ(content.passwordEntryCode, code);
    EXPECT_TRUE(content.oldPasswordRequired);
    // Flushed under "Screensaver", and found again where start-up reads it.
    EXPECT_NE(fileText().find("Password=" + code + "\r\n"), std::string::npos) << fileText();
    // Emptying content first proves that the code comes from the file and not from what the dialog
    // left in memory.
    content = SaverContent{};
    ReadPasswordEntry(content);
    EXPECT_EQ(content.passwordEntryCode, code);
}

TEST_F(ChangePassword, AStoredPasswordOpensOnlyTheOldFieldUntilItsFirstCharacter)
{
    startWith("Secret");
    std::map<int, bool> afterOne, afterErasing;
    // "x" is not the stored password: the new fields open because something was typed, not because
    // it was right. Whether it is right is checked at OK.
    run({type(Ids::OldEntryId, "x"), look(afterOne), clear(Ids::OldEntryId), look(afterErasing), cancel()});
    EXPECT_EQ(enabledAtOpen, enabled(true, false));
    EXPECT_EQ(afterOne, enabled(true, true));
    EXPECT_EQ(afterErasing, enabled(true, true)); // nothing closes again
    EXPECT_FALSE(leftOpen);
}

TEST_F(ChangePassword, AWrongOldPasswordIsReportedAndStoresNothing)
{
    // Protection off: the check still holds, against the entry as read at start.
    for (int protection : {1, 0}) {
        SCOPED_TRACE(protection);
        startWith("Secret", protection);
        const std::string before = fileText();
        const SaverContent stateBefore = content;
        // "Secrets" is the stored password plus one letter, so a comparison that stops at the
        // shorter text would fail here. The two new entries are alike, which leaves the old
        // password as the only reason to refuse.
        run({type(Ids::OldEntryId, "Secrets"), type(Ids::NewEntryId, "new"), type(Ids::RetypeEntryId, "new"), ok(),
            cancel()});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, shown(Ids::WrongOldPasswordText));
        EXPECT_EQ(boxes[0].caption, "Change Password");
        EXPECT_EQ(boxes[0].icon, "system:stop");
        EXPECT_TRUE(boxes[0].okOnly);
        EXPECT_TRUE(boxes[0].ownedByDialog);
        EXPECT_FALSE(leftOpen); // the dialog stayed for the Cancel that followed
        EXPECT_EQ(fileText(), before);
        EXPECT_EQ(content.storedPasswordCode, stateBefore.storedPasswordCode);
        EXPECT_EQ(content.passwordEntryCode, stateBefore.passwordEntryCode);
        EXPECT_TRUE(content.oldPasswordRequired);
    }
}

TEST_F(ChangePassword, TheOldPasswordIgnoresLetterCaseAndTheRetypeDoesNot)
{
    for (int protection : {1, 0}) {
        SCOPED_TRACE(protection);
        startWith("Secret", protection);
        // The single box expected below is the mismatch, which shows that "sECRET" passed for
        // "Secret" while "moon" did not pass for "Moon". Correcting the retyped text alone is then
        // enough for the second OK.
        EXPECT_EQ(run({type(Ids::OldEntryId, "sECRET"), type(Ids::NewEntryId, "Moon"), type(Ids::RetypeEntryId, "moon"),
                      ok(), clear(Ids::RetypeEntryId), type(Ids::RetypeEntryId, "Moon"), ok()}),
            platform::IDOK);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, shown(Ids::MismatchText));
        EXPECT_EQ(boxes[0].caption, "Change Password");
        EXPECT_EQ(boxes[0].icon, "system:stop");
        EXPECT_TRUE(boxes[0].okOnly);
        EXPECT_EQ(content.passwordEntryCode, EncodePassword("Moon"));
        EXPECT_EQ(content.storedPasswordCode, EncodePassword("Moon"));
    }
}

TEST_F(ChangePassword, AfterAMismatchTheOldPasswordIsNotAskedAgainInThisRun)
{
    startWith("Secret");
    // The second OK passes though the old field now holds something else.
    run({type(Ids::OldEntryId, "Secret"), type(Ids::NewEntryId, "one"), type(Ids::RetypeEntryId, "two"), ok(),
        type(Ids::OldEntryId, "garbage"), clear(Ids::RetypeEntryId), type(Ids::RetypeEntryId, "one"), ok()});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, shown(Ids::MismatchText));
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(content.passwordEntryCode, EncodePassword("one"));

    // A mismatch, Cancel, and a later opening: only the new fields, and nothing asked of the old.
    startWith("Secret");
    // Getting as far as the mismatch means the old password was accepted. That result stays in
    // content and survives the Cancel, so the next dialog opens with the old field disabled
    // although nothing was stored.
    run({type(Ids::OldEntryId, "Secret"), type(Ids::NewEntryId, "one"), type(Ids::RetypeEntryId, "two"), ok(), cancel()});
    EXPECT_EQ(content.passwordEntryCode, EncodePassword("Secret")); // nothing stored yet
    EXPECT_EQ(run({type(Ids::NewEntryId, "three"), type(Ids::RetypeEntryId, "three"), ok()}), platform::IDOK);
    EXPECT_EQ(enabledAtOpen, enabled(false, true));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(content.passwordEntryCode, EncodePassword("three"));
    EXPECT_NE(fileText().find("Password=" + EncodePassword("three") + "\r\n"), std::string::npos);
}

TEST_F(ChangePassword, BothNewFieldsEmptyRemoveThePassword)
{
    startWith("Secret");
    // The new fields are never typed into: two empty texts are alike, and an empty password is
    // stored as no password.
    EXPECT_EQ(run({type(Ids::OldEntryId, "secret"), ok()}), platform::IDOK);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(content.storedPasswordCode, "");
    EXPECT_EQ(content.passwordEntryCode, "");
    EXPECT_FALSE(content.oldPasswordRequired);
    // The key stays, empty.
    EXPECT_NE(fileText().find("Password=\r\n"), std::string::npos) << fileText();
    // The old code must be gone from the whole file, not only from the line that start-up reads.
    EXPECT_EQ(fileText().find(EncodePassword("Secret")), std::string::npos);

    run({cancel()});
    EXPECT_EQ(enabledAtOpen, enabled(false, true));
}

TEST_F(ChangePassword, CancelStoresNothing)
{
    startWith("Secret");
    const std::string before = fileText();
    // The entries are all valid, so OK would have stored "x"; only the Cancel keeps it out.
    EXPECT_EQ(run({type(Ids::OldEntryId, "Secret"), type(Ids::NewEntryId, "x"), type(Ids::RetypeEntryId, "x"), cancel()}),
        platform::IDCANCEL);
    EXPECT_EQ(fileText(), before);
    EXPECT_EQ(content.passwordEntryCode, EncodePassword("Secret"));
}

// A password the file did not take is not in force: the dialog says where and why and stays
// open, the old password still holds, and no later flush stores the new one behind the user's
// back.
TEST_F(ChangePassword, APasswordTheFileDoesNotTakeIsSaidAndTheOldOneHolds)
{
    startWith("Old");
    // A plain file stands where a folder is needed, so nothing can be created below it and the
    // write fails with "Not a directory".
    const auto blocked = windows.path() / "blocked";
    std::ofstream(blocked) << "a file where a folder should be";
    {
        testsupport::ScopedVariable unwritable("VANTREL_WINDOWS_DIR", (blocked / "windows").c_str());
        // There is no cancel step on purpose: leftOpen then shows that the refused OK kept the
        // dialog open.
        run({type(Ids::OldEntryId, "Old"), type(Ids::NewEntryId, "Night"), type(Ids::RetypeEntryId, "Night"), ok()});
        EXPECT_TRUE(leftOpen);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, shown("The new password could not be stored in " + (blocked / "windows" / "CONTROL.INI").string()
                + ": Not a directory.\r\rThe old password still holds."));
        EXPECT_EQ(boxes[0].caption, "Change Password");
        EXPECT_TRUE(boxes[0].ownedByDialog);
        EXPECT_EQ(content.storedPasswordCode, EncodePassword("Old"));
        EXPECT_EQ(content.passwordEntryCode, EncodePassword("Old"));
        EXPECT_TRUE(content.oldPasswordRequired);
        // The folder becomes writable: the next write stores only its own.
        std::filesystem::remove(blocked);
        // Only the outer folder is made here; the write below has to create "windows" in it. If
        // the refused password were still waiting in memory, this write would carry it into the
        // new file.
        std::filesystem::create_directory(blocked);
        ASSERT_TRUE(WriteProtection(content.settingsSection, true));
        std::ifstream in(blocked / "windows" / "CONTROL.INI");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("Password="), std::string::npos) << text;
    }
    EXPECT_NE(fileText().find("Password=" + EncodePassword("Old")), std::string::npos);
}

// Start-up reads back at most 40 characters of the entry, so a longer new password is refused
// with a message, never cut to a code the prompt could not be given: typed or pasted, and
// also past the 143 characters an entry is read with.
TEST_F(ChangePassword, ANewPasswordLongerThanTheEntryKeepsIsRefusedAndNothingIsCut)
{
    const std::string longest = "Zebra Crossing 9 Wide Walls & Mountains!";
    ASSERT_EQ(longest.size(), 40u);
    // Repeats the 40 characters from the start: text(41) is longest plus "Z", and text(200) is
    // five copies. The first 40 are a valid password, so a silent cut would store something and be
    // noticed.
    auto text = [&longest](std::size_t length) {
        std::string s;
        while (s.size() < length)
            s += longest[s.size() % longest.size()];
        return s;
    };
    auto paste = [](int id, std::string t) -> Step { return [id, t](Dialog&, DialogDriver& d) { d.paste(id, t); }; };
    struct Case {
        const char* name;
        std::size_t length;
        bool pasted;
    };
    // 41 is the first length over the limit; 200 also lies past the 143 characters an entry is
    // read with.
    for (const Case& c : {Case{"41 typed", 41, false}, Case{"41 pasted", 41, true}, Case{"200 typed", 200, false}}) {
        SCOPED_TRACE(c.name);
        startWith("Old");
        const std::string before = fileText();
        const std::string longer = text(c.length);
        const Step putNew = c.pasted ? paste(Ids::NewEntryId, longer) : type(Ids::NewEntryId, longer);
        const Step putRetyped = c.pasted ? paste(Ids::RetypeEntryId, longer) : type(Ids::RetypeEntryId, longer);
        std::string keptNew;
        // Runs before OK. The explicit 1000 leaves room for the longest case, so a short result
        // would mean the field itself had cut the text.
        const Step keep = [&keptNew](Dialog& d, DialogDriver&) { keptNew = d.itemText(Ids::NewEntryId, 1000); };
        run({type(Ids::OldEntryId, "Old"), putNew, putRetyped, keep, ok(), cancel()});
        EXPECT_EQ(keptNew, longer); // the field took it whole
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, shown(Ids::tooLongText()));
        // Fixes the limit in the wording as a literal, since the line above only compares the box
        // with the dialog's own function.
        EXPECT_NE(boxes[0].text.find("longer than 40 characters"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].caption, "Change Password");
        EXPECT_EQ(boxes[0].icon, "system:stop");
        EXPECT_TRUE(boxes[0].okOnly);
        EXPECT_TRUE(boxes[0].ownedByDialog);
        EXPECT_FALSE(leftOpen); // it stayed for the Cancel
        EXPECT_EQ(fileText(), before);
        EXPECT_EQ(content.storedPasswordCode, EncodePassword("Old"));
        EXPECT_EQ(content.passwordEntryCode, EncodePassword("Old"));
        EXPECT_TRUE(content.oldPasswordRequired);
    }

    // Told, the user shortens both to 40, and the same dialog takes it.
    startWith("");
    // The first OK is refused for the 41 characters and gives the one box. Both fields are then
    // emptied and filled with the 40, which the second OK accepts.
    EXPECT_EQ(run({type(Ids::NewEntryId, text(41)), type(Ids::RetypeEntryId, text(41)), ok(), clear(Ids::NewEntryId),
                  type(Ids::NewEntryId, longest), clear(Ids::RetypeEntryId), type(Ids::RetypeEntryId, longest), ok()}),
        platform::IDOK);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(content.passwordEntryCode, EncodePassword(longest));
    content = SaverContent{};
    ReadPasswordEntry(content);
    EXPECT_EQ(content.passwordEntryCode, EncodePassword(longest));
}

// A code can begin or end with a blank (only from 29 characters on), and the file drops those:
// such a password is refused as well, and one character changed makes it one the file keeps.
TEST_F(ChangePassword, ANewPasswordWhoseCodeTheFileWouldTrimIsRefused)
{
    struct Case {
        const char* name;
        std::string password;
        std::string changed;
    };
    // The passwords have 40 and 29 characters, so the length limit does not refuse them. Each
    // changed text replaces only the blank at the end concerned, with "!" or "-".
    const Case cases[] = {
        {"code ends in a blank", "Zebra Crossing 9 Zebra Crossing 9 Zebra ", "Zebra Crossing 9 Zebra Crossing 9 Zebra!"},
        {"code starts with a blank", " xtkxnuxobowscmvw gaauazj gwh", "-xtkxnuxobowscmvw gaauazj gwh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string code = EncodePassword(c.password);
        // Guards the premise: should the encoding change so that neither end is a blank, the case
        // would no longer test trimming, and it stops here.
        ASSERT_TRUE(code.front() == ' ' || code.back() == ' ') << code;
        startWith("");
        const std::string before = fileText();
        run({type(Ids::NewEntryId, c.password), type(Ids::RetypeEntryId, c.password), ok(), cancel()});
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, shown(Ids::NotKeptText));
        EXPECT_EQ(boxes[0].caption, "Change Password");
        EXPECT_EQ(boxes[0].icon, "system:stop");
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(fileText(), before);
        EXPECT_EQ(content.passwordEntryCode, "");

        EXPECT_EQ(run({type(Ids::NewEntryId, c.changed), type(Ids::RetypeEntryId, c.changed), ok()}), platform::IDOK);
        EXPECT_TRUE(boxes.empty());
        content = SaverContent{};
        ReadPasswordEntry(content);
        // Equality after a fresh read shows that the changed password's code lost nothing at
        // either end.
        EXPECT_EQ(content.passwordEntryCode, EncodePassword(c.changed));
    }
}
