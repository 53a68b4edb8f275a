/*
 * Drives the configuration dialog's Save button from the choice of a file to the finished saver on
 * disk. Each test first queues the answers for the boxes it expects, in the order in which they
 * will open, then clicks Save with a prepared answer for the file dialog. Afterwards it compares
 * the boxes that opened with the files left in the target directory. Refused, cancelled and failed
 * saves must leave that directory as it was.
 */
#include "test_config_support.h"

#include "platform/dialogs/Controls.h"
#include "saverfile/SaverFileLayout.h"
#include "saverfile/StartupReading.h"
#include "support/RunningMaster.h"
#include "support/Later.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;
using configtest::ConfigTest;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// The name the file dialog is expected to offer on every asking, even after another name was
// chosen and given up.
constexpr const char* DefaultName = "\\windows\\vttest.scr";
constexpr const char* Unable = "Unable to create new saver";

class GenerateSaverTest : public ConfigTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, and the content is filled in before open(), so that the
        // dialog starts with these choices.
        ConfigTest::SetUp();
        image = testsupport::writeSamplePicture(pictures / "sample.bmp");
        content.selectedImagePath = image;
        content.backgroundColor = {10, 20, 30};
        content.flipImage = false;
        open();
    }

    // The boxes of a save that goes through: the description typed, then the closing notice.
    void answerNameAndNotice(std::string description)
    {
        // The description is captured by value because the action runs only when the box opens,
        // after this function has returned.
        whenBoxOpens([description](Dialog&, DialogDriver& d) {
            EXPECT_EQ(d.shownText(101), ""); // starts empty every time
            EXPECT_TRUE(d.type(101, description));
            EXPECT_TRUE(d.click(1));
        });
        // Queued second, so it answers the closing notice, whose only button has the id 2.
        whenBoxOpensClick(2);
    }
    void save(std::optional<fs::path> target)
    {
        // An empty answer stands for Cancel in the file dialog.
        dialogs.saveAnswers.push_back(target ? std::optional<std::string>(target->string()) : std::nullopt);
        click(105);
    }
    Names filesInDir() const { return testsupport::fileNamesIn(dir.path()); }
    std::string descriptionIn(const fs::path& saver) const
    {
        const Bytes bytes = testsupport::readFile(saver);
        const std::size_t at = content.layout.descriptionFieldOffset;
        // The field is a length byte followed by the text: for "SCRNSAVE Free" the byte at the
        // offset is 13 and the text fills the 13 bytes after it.
        return std::string(bytes.begin() + long(at) + 1, bytes.begin() + long(at) + 1 + bytes[at]);
    }

    // Kept apart from the target directory, so that listing the latter shows only what a save left
    // there.
    testsupport::TempDir pictures;
    std::string image;
};

}

TEST_F(GenerateSaverTest, WithoutAnImageOnlyAsksForOne)
{
    content.selectedImagePath.clear();
    whenBoxOpensClick(IDOK);
    click(105);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].text, "Please select a new image first.");
    EXPECT_EQ(opened[0].caption, Unable);
    EXPECT_EQ(opened[0].parent, dialog.get());
    // The missing image is noticed before the file dialog, so no name is asked for.
    EXPECT_TRUE(dialogs.saveAsked.empty());
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(GenerateSaverTest, ANewSaverStartsAsAGeneratedSaverWithItsOwnSettingsAndImage)
{
    answerNameAndNotice("Office Fish");
    save(dir / "Office Fish"); // typed without the extension, in mixed case
    EXPECT_EQ(dialogs.saveAsked, Names{DefaultName});
    EXPECT_EQ(dialogs.owners.back(), dialog.get());
    ASSERT_EQ(openedNames(), (Names{"NameSaver", "SaverSaved"}));
    for (const auto& box : opened) {
        EXPECT_EQ(box.caption, "Vantrel 1.5");
        EXPECT_TRUE(box.topmost);
        // These two boxes have no parent, whereas the request for an image belongs to the
        // configuration dialog.
        EXPECT_EQ(box.parent, nullptr);
    }
    ASSERT_EQ(filesInDir(), Names{"Office Fish.scr"});
    const fs::path saver = dir / "Office Fish.scr";
    EXPECT_NE(fs::status(saver).permissions() & fs::perms::owner_exec, fs::perms::none);

    const auto layout = vantrel::SaverFileLayout::readFrom(saver.string());
    ASSERT_TRUE(layout);
    const Bytes saverBytes = testsupport::readFile(saver);
    const Bytes imageBytes = testsupport::readFile(image);
    // A saver is the executable part with the image file's bytes appended unchanged, so the two
    // sizes must add up exactly.
    ASSERT_EQ(saverBytes.size(), layout->executablePartSize + imageBytes.size());
    EXPECT_TRUE(std::equal(imageBytes.begin(), imageBytes.end(), saverBytes.begin() + layout->executablePartSize));
    // The dialog's choices are left as they were.
    EXPECT_EQ(content.selectedImagePath, image);
    EXPECT_FALSE(content.flipImage);

    // The new file read as its own start-up reads it.
    content = vantrel::SaverContent{};
    // The content was replaced by a fresh one above, so the values checked below can only come
    // from the file or from defaults, not from the dialog's choices.
    content.moduleFileName = saver.string();
    vantrel::SaverFileError error;
    ASSERT_TRUE(testsupport::readSaverFileInto(content, *layout, error)) << error.message;
    EXPECT_EQ(content.saverKind, vantrel::SaverKind::GeneratedSaver);
    EXPECT_EQ(content.backgroundColor, (vantrel::BackgroundColor{10, 20, 30}));
    EXPECT_FALSE(content.flipImage);
    EXPECT_TRUE(content.twirlImage);
    EXPECT_TRUE(content.invertImage);
    // The description comes back without the "SCRNSAVE " that precedes it in the file, and it also
    // forms the end of the settings section's name.
    EXPECT_EQ(content.saverDescription, "Office Fish");
    EXPECT_EQ(content.settingsSection, "Screen Saver.Office Fish");

    // Its Configure pass shows the setup dialog with its description.
    dialog.reset();
    // The mode is set before the pass starts, and the pass itself changes it: after the setup
    // dialog closes it is ShowSaver.
    mode = vantrel::RunMode::Configure;
    std::string shownTemplate;
    std::string shownDescription;
    runPass([&](Window& main) {
        // The cast to a reference throws if the pass opens a window that is no dialog, so a wrong
        // window cannot be read by mistake.
        auto& setup = dynamic_cast<Dialog&>(main);
        shownTemplate = setup.dialogTemplate().name;
        shownDescription = DialogDriver(setup).shownText(105);
        DialogDriver(setup).key(DialogDriver::Key::Escape);
    });
    EXPECT_EQ(shownTemplate, "CorpDialog");
    EXPECT_EQ(shownDescription, "Office Fish");
    EXPECT_EQ(mode, vantrel::RunMode::ShowSaver);
}

TEST_F(GenerateSaverTest, ACancelBeforeTheWriteLeavesNothingBehind)
{
    save(std::nullopt); // the file dialog
    EXPECT_TRUE(opened.empty());
    whenBoxOpensClick(IDCANCEL); // the description box
    // A valid target is given, yet the cancelled description box must still prevent the file from
    // being created.
    save(dir / "cancelled");
    EXPECT_EQ(openedNames(), Names{"NameSaver"});
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(GenerateSaverTest, CancelInFileExistsOffersTheDefaultNameAgain)
{
    testsupport::writeFile(dir / "taken.scr", Bytes{'o', 'l', 'd'});
    // This Cancel meets the FileExists box, which opens before the name box.
    whenBoxOpensClick(IDCANCEL);
    answerNameAndNotice("Free");
    // The first answer leads to FileExists and the second is used when the file dialog comes up
    // again.
    dialogs.saveAnswers = {(dir / "taken.scr").string(), (dir / "free").string()};
    click(105);
    EXPECT_EQ(dialogs.saveAsked, (Names{DefaultName, DefaultName}));
    ASSERT_EQ(openedNames(), (Names{"FileExists", "NameSaver", "SaverSaved"}));
    EXPECT_EQ(opened[0].caption, "File Already  Exists");
    EXPECT_EQ(opened[0].parent, nullptr);
    EXPECT_EQ(testsupport::readFile(dir / "taken.scr"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(descriptionIn(dir / "free.scr"), "SCRNSAVE Free");
}

TEST_F(GenerateSaverTest, SavingTwiceUnderOneNameAsksBeforeOverwriting)
{
    answerNameAndNotice("First");
    // The extension is recognised in capitals, so the file stays twice.SCR and gets no second
    // extension.
    save(dir / "twice.SCR");
    EXPECT_EQ(openedNames(), (Names{"NameSaver", "SaverSaved"}));
    opened.clear();
    whenBoxOpensClick(IDOK);
    answerNameAndNotice("Second");
    save(dir / "twice.SCR");
    EXPECT_EQ(openedNames(), (Names{"FileExists", "NameSaver", "SaverSaved"}));
    EXPECT_EQ(filesInDir(), Names{"twice.SCR"});
    EXPECT_EQ(descriptionIn(dir / "twice.SCR"), "SCRNSAVE Second");
}

TEST_F(GenerateSaverTest, AnImageThatCannotBeReadIsReportedAndTheOldFileStaysWhole)
{
    testsupport::writeFile(dir / "kept.scr", Bytes{'o', 'l', 'd'});
    // No such file is created, so reading the picture fails after the user has already agreed to
    // overwrite.
    content.selectedImagePath = (dir / "gone.bmp").string();
    whenBoxOpensClick(IDOK); // FileExists: overwrite
    whenBoxOpens([](Dialog&, DialogDriver& d) {
        EXPECT_TRUE(d.type(101, "Broken"));
        EXPECT_TRUE(d.click(1));
    });
    whenBoxOpensClick(IDOK); // what failed
    save(dir / "kept.scr");
    ASSERT_EQ(openedNames(), (Names{"FileExists", "NameSaver", "MessageBox"}));
    EXPECT_EQ(opened[2].caption, Unable);
    EXPECT_EQ(opened[2].text, "Cannot read the picture " + (dir / "gone.bmp").string() + ": No such file or directory");
    // The old file is alone in the directory, which also shows that no temporary file remains.
    EXPECT_EQ(filesInDir(), Names{"kept.scr"});
    EXPECT_EQ(testsupport::readFile(dir / "kept.scr"), (Bytes{'o', 'l', 'd'}));
}

// A disk that fills up while the saver is written, as a file size limit stands for one.
TEST_F(GenerateSaverTest, AFullDiskLeavesNoFileAndTellsTheUser)
{
    whenBoxOpens([](Dialog&, DialogDriver& d) {
        EXPECT_TRUE(d.type(101, "Full"));
        EXPECT_TRUE(d.click(1));
    });
    whenBoxOpensClick(IDOK);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG instead,
    // which is the "File too large" of the message below.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Half of the executable part is too little even before the image is reached. Only the soft
    // limit is lowered, so the old value can be set again.
    small.rlim_cur = content.layout.executablePartSize / 2;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    save(dir / "full");
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are put back before the checks, because both hold for the whole process
    // and a failed ASSERT leaves the test at once.
    std::signal(SIGXFSZ, oldHandler);

    ASSERT_EQ(openedNames(), (Names{"NameSaver", "MessageBox"}));
    EXPECT_EQ(opened[1].caption, Unable);
    EXPECT_EQ(opened[1].text, "Cannot write " + (dir / "full.scr").string() + ": File too large");
    EXPECT_TRUE(filesInDir().empty()); // no saver, no temporary file
}

// A description the saver file cannot keep exactly keeps the name box up with a message that
// names the character; the user changes it and the saver is written with what was typed.
TEST_F(GenerateSaverTest, ANameBoxDescriptionTheFileCannotKeepIsRefusedByName)
{
    bool stayedUp = false;
    // Declared outside the action so that the delayed step outlives it; destroyed with the action,
    // it could not run once the message is gone.
    std::unique_ptr<testsupport::Later> then;
    whenBoxOpens([&](Dialog& box, DialogDriver& d) {
        EXPECT_TRUE(d.type(101, "Fi\u0436"));
        EXPECT_TRUE(d.click(1));
        // Once the message is gone, the box is still there with the text as typed.
        then = std::make_unique<testsupport::Later>(1, [&box, &stayedUp] {
            DialogDriver again(box);
            stayedUp = !box.isDestroyed() && again.shownText(101) == "Fi\u0436";
            // Backspace takes away the refused third character, and "sh" then completes "Fish".
            again.key(DialogDriver::Key::Backspace);
            EXPECT_TRUE(again.type(101, "sh"));
            EXPECT_TRUE(again.click(1));
        });
    });
    // This answers the message. The name box uses up no second action, since it stays open instead
    // of opening again.
    whenBoxOpensClick(IDOK);
    whenBoxOpensClick(2);
    save(dir / "fish");
    ASSERT_EQ(openedNames(), (Names{"NameSaver", "MessageBox", "SaverSaved"}));
    EXPECT_TRUE(stayedUp);
    EXPECT_EQ(opened[1].caption, "Enter Saver Description");
    EXPECT_NE(opened[1].text.find("cannot keep its character 3 (U+0436)"), std::string::npos) << opened[1].text;
    EXPECT_EQ(descriptionIn(dir / "fish.scr"), "SCRNSAVE Fish");
}

// With nothing typed the saver is listed under its file's name, never as a blank line; a name
// that cannot stand in for the description is said so, and the box waits for one.
TEST_F(GenerateSaverTest, ASaverSavedWithoutADescriptionIsNamedAfterItsFile)
{
    answerNameAndNotice("");
    save(dir / "Office Fish");
    // The name is taken without directory and extension: "Office Fish.scr" gives "Office Fish".
    EXPECT_EQ(descriptionIn(dir / "Office Fish.scr"), "SCRNSAVE Office Fish");

    opened.clear();
    std::unique_ptr<testsupport::Later> then;
    whenBoxOpens([&](Dialog& box, DialogDriver& d) {
        // OK with nothing typed makes the file's name the description, and the target below begins
        // with U+0424, which the field cannot hold.
        EXPECT_TRUE(d.click(1));
        then = std::make_unique<testsupport::Later>(1, [&box] {
            DialogDriver again(box);
            EXPECT_TRUE(again.type(101, "Photo"));
            EXPECT_TRUE(again.click(1));
        });
    });
    whenBoxOpensClick(IDOK);
    whenBoxOpensClick(2);
    save(dir / "\u0424\u043E\u0442\u043E");
    ASSERT_EQ(openedNames(), (Names{"NameSaver", "MessageBox", "SaverSaved"}));
    EXPECT_NE(opened[1].text.find("listed under its file's name, but the description cannot keep its character 1 (U+0424)"),
              std::string::npos) << opened[1].text;
    // Only the description is limited to such characters; the file keeps its Cyrillic name.
    EXPECT_EQ(descriptionIn(dir / "\u0424\u043E\u0442\u043E.scr"), "SCRNSAVE Photo");
}

// A target that is the picture itself (under any name) or no regular file is refused at once:
// nothing is asked, nothing written.
TEST_F(GenerateSaverTest, ATargetThatIsThePictureOrNoRegularFileIsRefused)
{
    const auto photo = dir / "photo.scr";
    // The picture is copied under a saver's extension into the target directory, so that a save
    // can be aimed at it directly and through the link.
    testsupport::writeFile(photo, testsupport::readFile(image));
    content.selectedImagePath = photo.string();
    fs::create_symlink(photo, dir / "link.scr");
    // Opening a FIFO for writing normally waits for a reader, so the kind of file has to be
    // checked before any open.
    ASSERT_EQ(::mkfifo((dir / "pipe.scr").c_str(), 0600), 0);
    const Bytes picture = testsupport::readFile(photo);
    struct Case {
        fs::path target;
        std::string why;
    };
    const Case cases[] = {
        {photo, "it is the picture itself"},
        {dir / "link.scr", "it is the picture itself"},
        {dir / "pipe.scr", "it is a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        // The list of opened boxes grows across saves, so it is emptied for each case to let the
        // check below see this save alone.
        opened.clear();
        whenBoxOpensClick(IDOK);
        save(c.target);
        // No FileExists box comes first although all three targets exist: the refusal precedes the
        // question about overwriting.
        ASSERT_EQ(openedNames(), Names{"MessageBox"});
        EXPECT_EQ(opened[0].caption, Unable);
        EXPECT_EQ(opened[0].parent, dialog.get());
        EXPECT_EQ(opened[0].text, "Cannot write " + c.target.string() + ": " + c.why);
        EXPECT_TRUE(testsupport::readFile(photo) == picture);
        EXPECT_EQ(filesInDir(), (Names{"link.scr", "photo.scr", "pipe.scr"}));
        // The pipe must still be a pipe, which would not hold if a finished saver had been moved
        // over it.
        EXPECT_EQ(fs::status(dir / "pipe.scr").type(), fs::file_type::fifo);
    }
}
