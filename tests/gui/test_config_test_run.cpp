/*
 * Drives the Test command through whole passes of the start-up loop, alternating between the
 * configuration dialog and the saver window. Each pass leaves the mode in which the next one runs,
 * so the passes depend on their order. What the first dialog chose reaches the later passes
 * through the fixture's shared content and the keys in CONTROL.INI, and both are checked.
 */
#include "test_config_support.h"

#include "display/SaverWindow.h"

using namespace platform;
using configtest::ConfigTest;
using vantrel::RunMode;

namespace {

constexpr Pixel Black = pixelOf(0, 0, 0);

// Tests one pixel of the control's picture, black when the mark is drawn. A control without a
// picture also gives false, so false alone does not prove the mark is off.
bool checkMarkShown(Dialog& dialog, int id)
{
    const auto picture = DialogDriver(dialog).itemPicture(id);
    return picture && picture->pixel(9, 2) == Black;
}

class TestRunTest : public ConfigTest {
protected:
    // What a test pass found when its saver window was up.
    struct SaverSeen {
        // The defaults describe a failed pass, so a callback that never ran is noticed.
        bool isSaver = false;
        bool imageMissing = true;
        platform::Size image;
        std::optional<std::string> flipOnDisk;
    };

    // The callback keeps a reference to `seen`, which must therefore outlive the pass.
    std::function<void(Window&)> dismissSaver(SaverSeen& seen)
    {
        return [this, &seen](Window& main) {
            // The pointer cast gives null for another kind of window, so the test reports it
            // through isSaver instead of throwing.
            auto* saver = dynamic_cast<vantrel::SaverWindow*>(&main);
            seen.isSaver = saver != nullptr;
            if (saver) {
                seen.imageMissing = saver->imageMissing();
                if (const auto* source = saver->sourceImage())
                    seen.image = {source->imageWidth(), source->imageHeight()};
            }
            // Read while the saver is up, which shows the key was written by then and not at the
            // end of the pass.
            seen.flipOnDisk = onDisk("FlipImage");
            main.post(saverkit::SaverWindowBase::DismissRequest);
        };
    }
};

}

TEST_F(TestRunTest, TestRunsTheSaverWithTheChoicesAndTheDialogComesBackAsOftenAsAsked)
{
    const testsupport::TempDir pictures;
    const std::string image = testsupport::writeSamplePicture(pictures / "sample.bmp");
    // Only one answer is queued: the later passes must reuse the choice without asking again.
    dialogs.openAnswers = {image};
    dialogs.colourAnswers = {rgb(0, 0, 128)};
    mode = RunMode::Configure;
    std::vector<RunMode> after;

    // Pass 1: the workbench. Image, colour, Flip off, then Test.
    runPass([](Window& main) {
        auto& workbench = dynamic_cast<vantrel::ConfigurationDialog&>(main);
        DialogDriver d(workbench);
        // 104 comes last because it ends the pass; the other three must have taken effect by then.
        for (const int id : {103, 102, 701, 104})
            EXPECT_TRUE(d.click(id)) << id;
    });
    after.push_back(mode);

    // Pass 2: the saver, with the chosen image; the keys were written before it started.
    SaverSeen first;
    runPass(dismissSaver(first));
    after.push_back(mode);
    EXPECT_TRUE(first.isSaver);
    EXPECT_FALSE(first.imageMissing);
    EXPECT_EQ(first.image, (platform::Size{127, 64}));
    EXPECT_EQ(first.flipOnDisk, "0");
    EXPECT_EQ(content.backgroundColor, (vantrel::BackgroundColor{0, 0, 128}));

    // Pass 3: the dialog again, with the same flags; Test once more.
    bool flipShown = true;
    bool twirlShown = false;
    runPass([&](Window& main) {
        auto& workbench = dynamic_cast<vantrel::ConfigurationDialog&>(main);
        flipShown = checkMarkShown(workbench, 701);
        twirlShown = checkMarkShown(workbench, 702);
        EXPECT_TRUE(DialogDriver(workbench).click(104));
    });
    after.push_back(mode);
    EXPECT_FALSE(flipShown);
    EXPECT_TRUE(twirlShown);

    SaverSeen second;
    runPass(dismissSaver(second));
    after.push_back(mode);
    EXPECT_TRUE(second.isSaver);
    EXPECT_EQ(second.image, (platform::Size{127, 64}));

    // Pass 5: Exit ends the program.
    runPass([](Window& main) { EXPECT_TRUE(DialogDriver(dynamic_cast<Dialog&>(main)).click(2)); });
    after.push_back(mode);

    // Each entry is the mode a pass left, not the one it ran in: pass 1 ran as Configure and left
    // TestSaver.
    EXPECT_EQ(after, (std::vector<RunMode>{RunMode::TestSaver, RunMode::Configure, RunMode::TestSaver,
                         RunMode::Configure, RunMode::ShowSaver}));
    EXPECT_EQ(content.selectedImagePath, image);
    EXPECT_EQ(content.backgroundColor, (vantrel::BackgroundColor{0, 0, 128}));
    EXPECT_EQ(dialogs.openAsked.size(), 1u);
    EXPECT_EQ(onDisk("FlipImage"), "0");
    EXPECT_EQ(onDisk("TwirlImage"), "1");
    EXPECT_EQ(onDisk("InvertImage"), "1");
}
