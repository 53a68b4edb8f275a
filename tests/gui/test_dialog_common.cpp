#include "test_dialog_support.h"

#include "platform/dialogs/CommonDialogs.h"
#include "support/ScopedVariable.h"
#include "support/ScopedWindowsDirectory.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform;

namespace {

// Answers the common dialogs from a script, and keeps what it was asked.
class ScriptedDialogs : public CommonDialogProvider {
public:
    // Serves both openFile and saveFile; left unset, it stands for Cancel.
    std::optional<std::string> file;
    std::optional<ColorRef> colour;
    std::string asked;

    std::optional<std::string> openFile(Window*, const std::string& pattern, const std::vector<FileFilter>&) override
    {
        asked = "open " + pattern;
        return file;
    }
    std::optional<std::string> saveFile(Window*, const std::string& initialPath) override
    {
        asked = "save " + initialPath;
        return file;
    }
    std::optional<ColorRef> chooseColor(Window*, ColorRef initial, std::array<ColorRef, 16>& custom) override
    {
        asked = "colour " + std::to_string(initial);
        // Changes the caller's table, so the test can see that it is passed through by reference
        // and not as a copy.
        custom[0] = rgb(1, 2, 3);
        return colour;
    }
};

// Types a name into a file dialog's name box and presses its Open or Save button, as a user would.
void typeAndAccept(QFileDialog* dialog, const QString& name)
{
    // Looks up the name box by the object name Qt gives it in its own widget dialog. If it is
    // missing, the ASSERT leaves only this helper, and the Answerer then rejects the dialog.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    // QFileDialog makes accept() protected, while in QDialog it is public. The call is virtual, so
    // the file dialog's own handling of the typed name still runs.
    static_cast<QDialog*>(dialog)->accept();
}

// Acts on the Qt dialog that comes up modally, from a timer of the program: the same way a
// user's answer arrives while the dialog's loop runs.
class Answerer : public Window {
public:
    explicit Answerer(std::function<void(QWidget*)> answer) : Window(nullptr, "answerer"), answer_(std::move(answer))
    {
        // The timer keeps ticking, so it does not matter how long the dialog takes to come up.
        setTimer(1, 1);
    }
    LResult windowProc(const Message& m) override
    {
        if (m.id == WM_TIMER) {
            // Ticks that arrive before a modal widget is up, or after the answer was given, do
            // nothing.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && answer_) {
                // Taken out and cleared before the call, so a tick arriving while the answer runs
                // cannot give it twice.
                auto answer = std::move(answer_);
                answer_ = nullptr;
                answer(modal);
                // An answer that failed halfway must not leave the test waiting on the dialog.
                if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
                    dialog->reject();
            }
        }
        return 0;
    }

private:
    // Empty once used: an Answerer acts on one dialog, and a second dialog needs another Answerer.
    std::function<void(QWidget*)> answer_;
};

class CommonDialogsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A provider set by a test is a local of that test and is gone by now, so its pointer must
        // not stay registered.
        CommonDialogs::setProvider(nullptr);
        EventLoop::current().reset();
    }
    testsupport::ScopedWindowsDirectory windows;

    QString windowsDir() const { return QString::fromStdString(windows.path().string()); }
    // One byte is enough, since these tests only choose names and do not load the files.
    void touch(const char* name) { std::ofstream(windows.path() / name) << "x"; }
};

}

TEST_F(CommonDialogsTest, AScriptedProviderAnswersInTheirPlace)
{
    ScriptedDialogs script;
    CommonDialogs::setProvider(&script);
    EXPECT_EQ(CommonDialogs::provider(), &script);

    script.file = "/tmp/picture.bmp";
    EXPECT_EQ(CommonDialogs::openFile(nullptr, "\\windows\\*.bmp"), script.file);
    EXPECT_EQ(script.asked, "open \\windows\\*.bmp");
    // With no file set the script answers Cancel, which must reach the caller as nullopt.
    script.file.reset();
    EXPECT_EQ(CommonDialogs::saveFile(nullptr, "\\windows\\vttest.scr"), std::nullopt);
    EXPECT_EQ(script.asked, "save \\windows\\vttest.scr");

    script.colour = rgb(10, 20, 30);
    std::array<ColorRef, 16> custom{};
    EXPECT_EQ(CommonDialogs::chooseColor(nullptr, rgb(192, 192, 192), custom), rgb(10, 20, 30));
    EXPECT_EQ(script.asked, "colour " + std::to_string(rgb(192, 192, 192)));
    EXPECT_EQ(custom[0], rgb(1, 2, 3));

    CommonDialogs::setProvider(nullptr);
    EXPECT_NE(CommonDialogs::provider(), &script);
}

TEST_F(CommonDialogsTest, FileOpenListsTheMaskMatchingNamesInAnyCase)
{
    touch("a.bmp");
    touch("B.BMP");
    QStringList filters;
    Answerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        typeAndAccept(dialog, windowsDir() + "/B.BMP");
    });
    const auto chosen = CommonDialogs::openFile(nullptr, "\\windows\\*.bmp");
    // An ASSERT in the answer leaves only the lambda, so the filters may still be empty here, and
    // first() needs an entry.
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.first().contains("*.bmp") && filters.first().contains("*.BMP")) << filters.first().toStdString();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (windows.path() / "B.BMP").string());

    // The first Answerer is still alive but has spent its answer, so it leaves this dialog to the
    // new one.
    Answerer canceller([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(CommonDialogs::openFile(nullptr, "\\windows\\*.bmp"), std::nullopt);
}

// The Windows directory is a hidden settings folder: File Open starts where the user keeps
// pictures, then goes back to wherever the last file came from.
TEST_F(CommonDialogsTest, FileOpenStartsInThePicturesFolderThenWhereTheLastFileCameFrom)
{
    testsupport::TempDir home;
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(home / "Bilder");
    std::filesystem::create_directories(home / "elsewhere");
    // $HOME is written literally and has to be resolved through the variable set below, giving
    // home/Bilder.
    std::ofstream(home / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    std::ofstream(home / "elsewhere/photo.bmp") << "x";
    const testsupport::ScopedVariable homeVariable("HOME", home.path().c_str());
    const testsupport::ScopedVariable config("XDG_CONFIG_HOME", (home / "config").c_str());

    // Returns the folder File Open started in, not the one it ended in. An empty name cancels the
    // dialog; any other is typed and accepted.
    const auto startsIn = [&](const QString& typed) {
        QString directory;
        Answerer answerer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            directory = dialog->directory().absolutePath();
            if (typed.isEmpty())
                dialog->reject();
            else
                typeAndAccept(dialog, typed);
        });
        CommonDialogs::openFile(nullptr, "\\windows\\*.bmp");
        return directory.toStdString();
    };
    // Taken while the folder still exists, because canonical() fails on a missing path.
    const std::string pictures = std::filesystem::canonical(home / "Bilder").string();
    EXPECT_EQ(startsIn({}), pictures);
    EXPECT_EQ(startsIn({}), pictures) << "a cancelled File Open changes nothing";
    // This call itself still starts in the pictures folder; accepting photo.bmp moves the start of
    // the next one to elsewhere.
    EXPECT_EQ(startsIn(QString::fromStdString((home / "elsewhere/photo.bmp").string())), pictures);
    EXPECT_EQ(startsIn({}), std::filesystem::canonical(home / "elsewhere").string());

    // With no pictures folder, the home folder.
    std::filesystem::remove_all(home / "elsewhere");
    // The remembered folder has gone as well, so neither it nor the pictures folder can be the
    // start.
    std::filesystem::remove_all(home / "Bilder");
    EXPECT_EQ(startsIn({}), std::filesystem::canonical(home.path()).string());
}

TEST_F(CommonDialogsTest, FileOpenListsItsKindsInOrderMatchingNamesInAnyCase)
{
    touch("Photo.JPG");
    QStringList filters;
    bool caseSensitive = true;
    Answerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // With this flag off, the mask *.jpg also lists Photo.JPG. The variable starts as true, so
        // an answer that never ran fails the check.
        caseSensitive = dialog->filter().testFlag(QDir::CaseSensitive);
        typeAndAccept(dialog, windowsDir() + "/Photo.JPG");
    });
    const std::vector<FileFilter> kinds{{"Pictures", {"*.bmp", "*.png", "*.jpg"}}, {"Bitmaps", {"*.bmp"}}};
    const auto chosen = CommonDialogs::openFile(nullptr, "\\windows\\*.bmp", kinds);
    // The kinds keep their order and their masks as given, and "All files" is added after them
    // although the caller did not list it.
    EXPECT_EQ(filters, (QStringList{"Pictures (*.bmp *.png *.jpg)", "Bitmaps (*.bmp)", "All files (*)"}));
    EXPECT_FALSE(caseSensitive);
    EXPECT_EQ(chosen, (windows.path() / "Photo.JPG").string());
}

TEST_F(CommonDialogsTest, FileSaveAsStartsAtTheInitialPathAndAsksNothingMore)
{
    touch("taken.scr");
    QStringList offered;
    Answerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Read before typing, while the selection is still the one offered from the initial path.
        offered = dialog->selectedFiles();
        typeAndAccept(dialog, "taken.scr"); // an existing file: no question here
    });
    const auto chosen = CommonDialogs::saveFile(nullptr, "\\windows\\vttest.scr");
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.first(), QDir(windowsDir()).absoluteFilePath("vttest.scr"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (windows.path() / "taken.scr").string());
}

TEST_F(CommonDialogsTest, TheColourDialogStartsAtTheColourWithTheCustomTable)
{
    std::array<ColorRef, 16> custom{};
    // Gives every slot its own colour: slot 5 becomes (50, 5, 0), checked below, and the largest
    // value, 15 * 10 = 150, still fits a byte.
    for (std::size_t i = 0; i < custom.size(); ++i)
        custom[i] = rgb(std::uint8_t(i * 10), std::uint8_t(i), 0);
    QColor initial;
    QColor fifth;
    Answerer answerer([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        initial = dialog->currentColor();
        // Qt keeps custom colours in one static table, so the caller's values have to be there by
        // the time the dialog is up.
        fifth = QColorDialog::customColor(5);
        QColorDialog::setCustomColor(2, QColor(7, 8, 9)); // the user defines a colour
        dialog->setCurrentColor(QColor(250, 128, 4));
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(CommonDialogs::chooseColor(nullptr, rgb(192, 10, 20), custom), rgb(250, 128, 4));
    EXPECT_EQ(initial, QColor(192, 10, 20));
    EXPECT_EQ(fifth, QColor(50, 5, 0));
    // The table travels both ways: slot 2 brings back the colour defined in the dialog, and slot 5
    // returns unchanged.
    EXPECT_EQ(custom[2], rgb(7, 8, 9));
    EXPECT_EQ(custom[5], rgb(50, 5, 0));

    Answerer canceller([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(CommonDialogs::chooseColor(nullptr, rgb(1, 1, 1), custom), std::nullopt);
}
