// The maker's Image command with pictures of today: what it asks, what the test run shows and
// what Save writes.

#include "test_config_support.h"

#include "display/SaverWindow.h"
#include "image/ChosenPicture.h"
#include "saverfile/SaverFileLayout.h"
#include "support/PictureFiles.h"

using namespace platform;
using configtest::ConfigTest;

namespace {

// Each test starts with the dialog already open, so it only has to queue answers and click. The
// scripted dialogs and the recorded boxes belong to the base fixture.
class PictureChoiceTest : public ConfigTest {
protected:
    void SetUp() override
    {
        // The base must run first: it fills content and installs the scripted dialogs, and open()
        // builds the dialog on that content.
        ConfigTest::SetUp();
        open();
    }
    std::string picture(const char* name) const { return (picturetest::pictures() / name).string(); }
    // The answer is queued before the click because click() drains the loop and the command takes
    // its answer during that time; an empty queue would answer Cancel. When the picture is
    // expected to raise a box, the box's action has to be registered before calling this.
    void choose(const char* name)
    {
        dialogs.openAnswers.push_back(picture(name));
        click(103);
    }
    // What the saver would be shown: the bitmap made, or the chosen file itself.
    picturetest::Decoded shown() const
    {
        const auto& s = content;
        return picturetest::decode(s.selectedImageBitmap.empty() ? testsupport::readFile(s.selectedImagePath) : s.selectedImageBitmap);
    }
};

// Builds the expected bytes straight from ChosenPicture, without going through the dialog. Both
// results are dereferenced unchecked, so pass only a picture that opens and yields a bitmap.
std::vector<std::uint8_t> bitmapOf(const std::string& path, vantrel::BackgroundColor background)
{
    return *vantrel::ChosenPicture::open(path)->bitmapFor(background);
}

}

TEST_F(PictureChoiceTest, APictureBecomesABitmapMadeAgainWhenTheBackgroundChanges)
{
    choose("alpha.png");
    EXPECT_TRUE(opened.empty()); // nothing to ask
    EXPECT_EQ(content.selectedImagePath, picture("alpha.png"));
    // 192, 192, 192 is the background in force before a colour has been chosen.
    EXPECT_EQ(content.selectedImageBitmap, bitmapOf(picture("alpha.png"), {192, 192, 192}));

    dialogs.colourAnswers = {rgb(0, 0, 255)};
    click(102);
    EXPECT_EQ(content.selectedImageBitmap, bitmapOf(picture("alpha.png"), {0, 0, 255}));
    // Guards the line above: if both backgrounds gave the same bytes, a bitmap that was never
    // remade would pass too.
    EXPECT_NE(content.selectedImageBitmap, bitmapOf(picture("alpha.png"), {192, 192, 192}));

    // A bitmap chosen next is the file itself again.
    choose("plain8.bmp");
    EXPECT_TRUE(content.selectedImageBitmap.empty());
    EXPECT_TRUE(opened.empty());
}

TEST_F(PictureChoiceTest, ALargeBitmapIsAskedAboutOnceAndNoKeepsIt)
{
    // Registered before the choice, since the box is modal and opens while choose() is still
    // running.
    whenBoxOpensClick(IDNO);
    choose("large8.bmp");
    // ASSERT rather than EXPECT, because the lines below index opened[0].
    ASSERT_EQ(opened.size(), 1u);
    // The fitted size is asked of the picture itself, so the text is checked against the computed
    // size and not a second copy of it.
    const auto fitted = vantrel::ChosenPicture::open(picture("large8.bmp"))->fittedSize();
    EXPECT_EQ(opened[0].caption, "Scale the picture down?");
    EXPECT_NE(opened[0].text.find("400 x 251 pixels"), std::string::npos) << opened[0].text;
    EXPECT_NE(opened[0].text.find(std::to_string(fitted.width) + " x " + std::to_string(fitted.height)), std::string::npos)
        << opened[0].text;
    // No does not keep a still picture: the saver shows only its notice.
    EXPECT_NE(opened[0].text.find("No keeps it as it is: the saver then shows only its notice \"Bitmap is too large\""),
        std::string::npos) << opened[0].text;
    EXPECT_EQ(opened[0].text.find("shows it still"), std::string::npos) << opened[0].text;
    EXPECT_EQ(opened[0].parent, dialog.get());
    EXPECT_EQ(content.selectedImagePath, picture("large8.bmp"));
    EXPECT_TRUE(content.selectedImageBitmap.empty()); // kept as it is: the file itself
    EXPECT_EQ(shown().pixels->size(), (Size{400, 251}));

    // Asked once: a new background does not ask again.
    dialogs.colourAnswers = {rgb(9, 9, 9)};
    // No box action is registered for this click, and the count staying at 1 shows that the No
    // given earlier still holds.
    click(102);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(content.selectedImageBitmap.empty());

    // An action serves one box only, so choosing the same file again needs a new one.
    whenBoxOpensClick(IDYES);
    choose("large8.bmp");
    ASSERT_EQ(opened.size(), 2u);
    // After Yes there is a made bitmap for shown() to decode. Had it stayed empty, shown() would
    // read the file and report 400 x 251.
    const auto scaled = shown();
    ASSERT_TRUE(scaled.pixels);
    EXPECT_EQ(scaled.pixels->size(), fitted);
    EXPECT_TRUE(scaled.turnable);
}

TEST_F(PictureChoiceTest, ABitmapTheEffectsDoNotTurnIsOfferedConversion)
{
    // Kept so that the last check can prove the conversion left the user's file untouched.
    const std::vector<std::uint8_t> onDiskBefore = testsupport::readFile(picture("deep16.bmp"));
    whenBoxOpensClick(IDYES);
    choose("deep16.bmp");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].caption, "Convert the bitmap?");
    EXPECT_NE(opened[0].text.find("a 16-bit bitmap"), std::string::npos) << opened[0].text;
    EXPECT_NE(opened[0].text.find("24-bit"), std::string::npos) << opened[0].text;
    const auto converted = shown();
    EXPECT_EQ(converted.bits, 24);
    EXPECT_TRUE(converted.turnable);
    EXPECT_EQ(testsupport::readFile(picture("deep16.bmp")), onDiskBefore);
}

TEST_F(PictureChoiceTest, AFileThatIsNoPictureIsSaidAndChangesNothing)
{
    // A good choice comes first, so that each refusal below has a path and a bitmap to preserve.
    choose("palette.png");
    const auto before = content.selectedImageBitmap;
    testsupport::TempDir bad;
    for (const auto& b : picturetest::badPictures()) {
        SCOPED_TRACE(b.name);
        const std::string path = (bad / b.name).string();
        testsupport::writeFile(path, b.bytes);
        // Cleared each round, so opened[0] is the box of this bad picture and not of an earlier
        // one.
        opened.clear();
        whenBoxOpensClick(IDOK);
        dialogs.openAnswers.push_back(path);
        click(103);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].caption, "Unable to use the picture");
        EXPECT_NE(opened[0].text.find(path), std::string::npos) << opened[0].text;
        EXPECT_EQ(content.selectedImagePath, picture("palette.png"));
        EXPECT_EQ(content.selectedImageBitmap, before);
    }
}

// Starts from a bitmap used as the file itself, so the made bitmap must stay empty after a
// refusal, where the test before compares it with the one from a PNG. The reason given in the box
// is checked here as well.
TEST_F(PictureChoiceTest, APictureCutShortOrLyingIsSaidAndTheChoiceKept)
{
    choose("plain8.bmp");
    testsupport::TempDir bad;
    for (const auto& b : picturetest::badPictures()) {
        SCOPED_TRACE(b.name);
        const std::string path = (bad / b.name).string();
        testsupport::writeFile(path, b.bytes);
        opened.clear();
        whenBoxOpensClick(IDOK);
        dialogs.openAnswers.push_back(path);
        click(103);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].caption, "Unable to use the picture");
        // rfind with position 0 can match only at the very start, so a result of 0 means the text
        // begins with this sentence.
        EXPECT_EQ(opened[0].text.rfind("The picture " + path + " cannot be used: ", 0), 0u) << opened[0].text;
        EXPECT_NE(opened[0].text.find(b.says), std::string::npos) << opened[0].text;
        EXPECT_EQ(content.selectedImagePath, picture("plain8.bmp"));
        EXPECT_TRUE(content.selectedImageBitmap.empty());
    }
}

TEST_F(PictureChoiceTest, SaveWritesTheBitmapMadeAndTheTestRunShowsIt)
{
    choose("palette-alpha.png");
    // Two box actions are registered ahead, in the order the boxes open: NameSaver takes the
    // description, then SaverSaved is closed with 2.
    whenBoxOpens([](Dialog&, DialogDriver& d) {
        EXPECT_TRUE(d.type(101, "From a PNG"));
        EXPECT_TRUE(d.click(1));
    });
    whenBoxOpensClick(2);
    // The answer has no extension; the file is then looked for as png.scr, so Save has to add it.
    dialogs.saveAnswers = {(dir / "png").string()};
    click(105);
    ASSERT_EQ(openedNames(), (std::vector<std::string>{"NameSaver", "SaverSaved"}));
    const auto saver = dir / "png.scr";
    const auto layout = vantrel::SaverFileLayout::readFrom(saver.string());
    ASSERT_TRUE(layout);
    const auto bytes = testsupport::readFile(saver);
    // The bitmap follows the executable part and runs to the end of the file, so comparing the
    // whole tail also catches stray bytes after it.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + layout->executablePartSize, bytes.end()), content.selectedImageBitmap);
    auto palette = vantrel::PaletteBuffer::allocate();
    const auto loaded = vantrel::ImageLoader::LoadImage(saver.string(), layout->executablePartSize, *palette);
    ASSERT_TRUE(loaded.image) << describe(loaded.problem);
    EXPECT_EQ(loaded.image->bitCount(), 8);

    // Test: the saver window shows the bitmap made, not the PNG file.
    dialog.reset();
    // runPass starts in this mode and stores the one the pass leaves, so the click on 104 decides
    // what the second pass shows.
    mode = vantrel::RunMode::Configure;
    runPass([](Window& main) { EXPECT_TRUE(DialogDriver(dynamic_cast<Dialog&>(main)).click(104)); });
    // These start at values the checks below reject, so a callback that never ran cannot pass.
    bool missing = true;
    Size shownSize;
    int bits = 0;
    runPass([&](Window& main) {
        auto& saverWindow = dynamic_cast<vantrel::SaverWindow&>(main);
        missing = saverWindow.imageMissing();
        if (const auto* source = saverWindow.sourceImage()) {
            shownSize = {source->imageWidth(), source->imageHeight()};
            bits = source->bitCount();
        }
        // Posted, so the loop handles it after this callback has returned and the pass can then
        // end.
        main.post(saverkit::SaverWindowBase::DismissRequest);
    });
    EXPECT_FALSE(missing);
    EXPECT_EQ(shownSize, (Size{64, 48}));
    EXPECT_EQ(bits, 8);
}
