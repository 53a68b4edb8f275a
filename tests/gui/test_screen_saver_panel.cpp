// The desktop's Screen Saver panel in-process: the savers it lists, what OK and Cancel store,
// the autostart entry, and the watcher it starts.
#include "test_dialog_support.h"

#include "programs/vantrel-desktop/AutostartEntry.h"
#include "programs/vantrel-desktop/ScreenSaverPanel.h"

#include "platform/dialogs/Controls.h"
#include "platform/system/InstanceLock.h"
#include "platform/testing/DialogDriver.h"
#include "saverfile/SaverFileLayout.h"
#include "saverfile/SaverWriter.h"
#include "support/ScopedVariable.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using platform::DialogDriver;
using vantrel::desktop::ScreenSaverPanel;

namespace {

namespace fs = std::filesystem;

// Each case gets its own Windows directory, configuration home and tools directory, so the panel
// reads and writes nothing outside them. A case sets up its INI files and programs first, then
// calls open(), drives the controls, and looks at the disk.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EventLoop::current().reset();
        programs.master = testsupport::masterPath().string();
        programs.watcher = (tools / "vantrel-idle").string();
        makeSaver(windows.path() / "zebra.scr", "Zebra Stripes");
        makeSaver(windows.path() / "APPLES.SCR", "apples"); // listed whatever the case of .scr
        // The two near misses: here a real saver without the .scr ending, and below the ending
        // without a saver inside.
        makeSaver(windows.path() / "saver.bin", "Not Looked For");
        std::ofstream(windows.path() / "fake.scr") << "only named like a saver";
    }
    void TearDown() override
    {
        // The panel goes first and the loop is drained after it, while the directories and
        // variables still stand; the members are destroyed only after TearDown.
        panel.reset();
        dialogtest::drain();
        platform::EventLoop::current().reset();
    }

    // An ASSERT leaves only this function: SetUp goes on after a failed write, though the test is
    // marked as failed.
    static void makeSaver(const fs::path& path, const std::string& description)
    {
        const std::string master = testsupport::masterPath().string();
        vantrel::SaverWriter::Settings settings;
        settings.description = description;
        const auto written = vantrel::SaverWriter(master, *vantrel::SaverFileLayout::readFrom(master))
                                 .write(path.string(), (fs::path(VANTREL_SOURCE_DIR) / "resources/images/builtin.bmp").string(), settings);
        ASSERT_TRUE(written.written()) << written.message;
    }
    // Replaces the whole file. The stream is a temporary, so the text is closed onto the disk
    // before the next statement runs.
    void writeIni(const char* name, const std::string& text) { std::ofstream(windows.path() / name) << text; }

    // Set programs and write the INI files before this call. To open again, reset the panel first:
    // the assignment would otherwise build the new panel while the old one still exists.
    ScreenSaverPanel& open()
    {
        panel = std::make_unique<ScreenSaverPanel>(programs);
        EXPECT_TRUE(panel->create());
        panel->show(platform::ShowCommand::Show);
        dialogtest::drain();
        return *panel;
    }
    // Reads each text by selecting its item, so the last item is left selected.
    std::vector<std::string> listed() const
    {
        std::vector<std::string> items;
        for (int i = 0; i < panel->listCount(ScreenSaverPanel::NameId); ++i) {
            panel->setListSelection(ScreenSaverPanel::NameId, i);
            items.push_back(panel->itemText(ScreenSaverPanel::NameId));
        }
        return items;
    }
    // Chooses an item as a user would: the focus on the list, then arrow keys.
    void choose(int index)
    {
        DialogDriver driver(*panel);
        panel->setFocusItem(ScreenSaverPanel::NameId);
        // As many Ups as there are items reach the top from anywhere, as long as the list stops
        // there and does not wrap round. With four items, three would do from the last one; the
        // index then counts Downs from (None) at 0.
        for (int i = 0; i < panel->listCount(ScreenSaverPanel::NameId); ++i)
            driver.key(DialogDriver::Key::Up);
        for (int i = 0; i < index; ++i)
            driver.key(DialogDriver::Key::Down);
        dialogtest::drain();
    }
    // A positive count presses Up and lengthens the delay, a negative one presses Down. Each step
    // is one minute.
    void stepDelay(int steps)
    {
        DialogDriver driver(*panel);
        panel->setFocusItem(ScreenSaverPanel::DelayId);
        for (int i = 0; i < std::abs(steps); ++i)
            driver.key(steps > 0 ? DialogDriver::Key::Up : DialogDriver::Key::Down);
        dialogtest::drain();
    }
    void click(int id)
    {
        EXPECT_TRUE(DialogDriver(*panel).click(id));
        dialogtest::drain();
    }
    // A file that is not there reads as "missing", so a single comparison covers both contents and
    // absence.
    std::string onDisk(const char* name) const
    {
        return fs::exists(windows.path() / name) ? testsupport::readText(windows.path() / name) : "missing";
    }

    testsupport::ScopedWindowsDirectory windows;
    // No display to start a watcher on, unless a case gives one.
    testsupport::ScopedVariable noDisplay{"DISPLAY", nullptr};
    testsupport::TempDir config;
    // The autostart entry is written below this directory, not in the user's own configuration. It
    // must be declared after config, whose path it takes.
    testsupport::ScopedVariable configHome{"XDG_CONFIG_HOME", config.path().c_str()};
    testsupport::TempDir tools;
    vantrel::desktop::PanelPrograms programs;
    std::unique_ptr<ScreenSaverPanel> panel;
};

}

TEST_F(PanelTest, ListsEverySaverByItsOwnDescriptionAfterNone)
{
    open();
    // (None) is always first and the rest are sorted without regard to case: by byte value
    // "apples" would come last, as 'a' is 97 and 'Z' is 90. The master is listed too, although it
    // lies outside the Windows directory.
    const std::vector<std::string> expected = {"(None)", "apples", "Vantrel 1.5", "Zebra Stripes"};
    EXPECT_EQ(listed(), expected) << "a saver anywhere but a .scr of the Windows directory, or a file only named .scr, is listed";
}

TEST_F(PanelTest, SelectsTheCurrentChoice)
{
    const std::string zebra = (windows.path() / "zebra.scr").string();
    const struct {
        // Written as the value of ScreenSaveActive, except that "missing" leaves the key out,
        // which must count as switched off.
        const char* active;
        std::string saver;
        const char* shown;
    } cases[] = {
        {"1", zebra, "Zebra Stripes"},
        {"0", zebra, "(None)"}, // switched off
        {"1", programs.master, "Vantrel 1.5"},
        {"1", (windows.path() / "gone.scr").string(), "(None)"},
        {"missing", zebra, "(None)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.active) + " " + c.saver);
        writeIni("WIN.INI", std::string("[windows]\nScreenSaveTimeOut=120\n") +
                                (std::string(c.active) == "missing" ? "" : std::string("ScreenSaveActive=") + c.active + "\n"));
        writeIni("SYSTEM.INI", "[boot]\nSCRNSAVE.EXE=" + c.saver + "\n");
        open();
        EXPECT_EQ(panel->itemText(ScreenSaverPanel::NameId), c.shown);
        // The 120 seconds in WIN.INI are 2 minutes, shown even where no saver is selected.
        EXPECT_EQ(panel->itemInt(ScreenSaverPanel::DelayId), 2);
        EXPECT_EQ(panel->isItemEnabled(ScreenSaverPanel::SetupId), std::string(c.shown) != "(None)");
        panel.reset();
        dialogtest::drain();
    }
}

TEST_F(PanelTest, OkStoresExactlyTheChosenSaverAndDelay)
{
    const std::string apples = (windows.path() / "APPLES.SCR").string();
    const struct {
        int index;
        // The delay is stored in seconds and held between 1 and 60 minutes: 10 + 2 gives 12 * 60 =
        // 720, 10 - 20 stops at 1 and gives 60, and 10 + 70 stops at 60 and gives 3600.
        int steps; // from the default of 10 minutes
        const char* winIni;
        std::string systemIni;
    } cases[] = {
        {1, 2, "[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=720\n", "[boot]\nSCRNSAVE.EXE=" + apples + "\n"},
        {0, -3, "[windows]\nScreenSaveActive=0\nScreenSaveTimeOut=420\n", "missing"}, // (None) keeps SYSTEM.INI
        {1, -20, "[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=60\n", "[boot]\nSCRNSAVE.EXE=" + apples + "\n"},
        {1, 70, "[windows]\nScreenSaveActive=1\nScreenSaveTimeOut=3600\n", "[boot]\nSCRNSAVE.EXE=" + apples + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.winIni);
        // Without this the next round would start from the delay stored by the last one instead of
        // 10 minutes, and a left-over SYSTEM.INI would hide that (None) writes none.
        fs::remove(windows.path() / "WIN.INI");
        fs::remove(windows.path() / "SYSTEM.INI");
        open();
        choose(c.index);
        stepDelay(c.steps);
        click(platform::IDOK);
        EXPECT_TRUE(panel->isDestroyed());
        EXPECT_EQ(onDisk("WIN.INI"), c.winIni);
        EXPECT_EQ(onDisk("SYSTEM.INI"), c.systemIni);
        // Exactly read and write for the owner, nothing for group or others. The mask drops the
        // bits outside the ordinary nine, such as set-user-ID.
        EXPECT_EQ(fs::status(windows.path() / "WIN.INI").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        panel.reset();
        dialogtest::drain();
    }
}

TEST_F(PanelTest, CancelStoresNothing)
{
    const struct {
        const char* way;
        std::function<void(DialogDriver&)> close;
    } ways[] = {
        {"Cancel", [](DialogDriver& d) { EXPECT_TRUE(d.click(platform::IDCANCEL)); }},
        {"Escape", [](DialogDriver& d) { d.key(DialogDriver::Key::Escape); }},
        {"close box", [](DialogDriver& d) { d.closeBox(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        open();
        // Saver, delay and box are all changed first, so that anything stored on the way out would
        // show.
        choose(2);
        stepDelay(5);
        panel->setChecked(ScreenSaverPanel::AutostartId, true);
        DialogDriver driver(*panel);
        way.close(driver);
        dialogtest::drain();
        EXPECT_TRUE(panel->isDestroyed());
        // Just the four files from SetUp: neither WIN.INI nor SYSTEM.INI was made.
        EXPECT_EQ(testsupport::fileNamesIn(windows.path()),
                  (std::vector<std::string>{"APPLES.SCR", "fake.scr", "saver.bin", "zebra.scr"}));
        EXPECT_FALSE(fs::exists(vantrel::desktop::AutostartEntryPath()));
        panel.reset();
        dialogtest::drain();
    }
}

TEST_F(PanelTest, TheAutostartBoxWritesAValidEntryAndRemovesIt)
{
    // A path with the characters an Exec line must quote.
    programs.watcher = (tools / "my tools $HOME \"x\" 100%" / "vantrel-idle").string();
    open();
    EXPECT_FALSE(panel->isChecked(ScreenSaverPanel::AutostartId));
    click(ScreenSaverPanel::AutostartId);
    click(platform::IDOK);
    const fs::path entry = config.path() / "autostart" / "vantrel-idle.desktop";
    ASSERT_TRUE(fs::exists(entry));
    const std::string text = testsupport::readText(entry);
    // Exec is escaped twice: the quoted argument needs a backslash before $ and ", and the entry's
    // string syntax doubles that backslash. So $HOME is stored as \\$HOME and "x" as \\"x\\",
    // while % becomes %% because a single one starts a field code. TryExec is a plain path and
    // takes none of this.
    EXPECT_NE(text.find("Exec=\"" + (tools / "my tools \\\\$HOME \\\\\"x\\\\\" 100%%" / "vantrel-idle").string() + "\"\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("TryExec=" + programs.watcher + "\n"), std::string::npos) << text;
    const std::string validate = "desktop-file-validate '" + entry.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(validate.c_str()), 0) << text;

    // A new panel has to find the tick from the entry on disk, not from the old panel's state.
    panel.reset();
    open();
    EXPECT_TRUE(panel->isChecked(ScreenSaverPanel::AutostartId));
    click(ScreenSaverPanel::AutostartId);
    click(platform::IDOK);
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(PanelTest, OkStartsTheWatcherOnlyWhenNoneRuns)
{
    testsupport::ScopedVariable display{"DISPLAY", ":97"};
    const fs::path started = tools / "started";
    programs.watcher = (tools / "watcher.sh").string();
    // The script leaves a file as the sign that it ran. The stream is closed at the end of the
    // statement, which matters because Linux refuses to execute a file still open for writing.
    std::ofstream(programs.watcher) << "#!/bin/sh\necho started >> '" << started.string() << "'\n";
    fs::permissions(programs.watcher, fs::perms::owner_all);

    // The order matters: the started file is never removed, so if the round without a watcher came
    // first, its file would make the other round fail.
    for (bool running : {true, false}) {
        SCOPED_TRACE(running ? "a watcher runs" : "none runs");
        // Declared outside the if so that the lock is held until the round ends, past the click on
        // OK and the wait.
        std::optional<platform::InstanceLock> watcherLock;
        if (running) {
            auto taken = platform::InstanceLock::take(programs.watcher, ":97.0"); // the same display, whatever the screen
            ASSERT_TRUE(taken) << taken.error().message;
            watcherLock.emplace(taken.releaseValue());
        }
        open();
        click(platform::IDOK);
        bool appeared = false;
        // Starting is asynchronous, so this polls for up to 100 * 20 ms, about 2 seconds. With a
        // watcher running the whole time is spent, since only waiting can show that nothing
        // starts.
        for (int i = 0; i < 100 && !appeared; ++i) {
            appeared = fs::exists(started);
            if (!appeared)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(appeared, !running);
        panel.reset();
        dialogtest::drain();
    }
}
