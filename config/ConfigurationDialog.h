#pragma once

#include "config/ConfigArtwork.h"
#include "config/OwnerDrawButton.h"
#include "config/PictureChoice.h"
#include "core/ClockSeededRandom.h"
#include "platform/dialogs/Dialog.h"
#include "core/Vocabulary.h"
#include "saverfile/SaverContent.h"

#include <memory>
#include <optional>
#include <string_view>

namespace vantrel {

// The main window of a Configure pass. For the master saver ("ConfigDialog") the maker's
// workbench: image, background colour, effects, Test, Save, About, Exit, painted through its
// owner-drawn controls; its effect flags reach CONTROL.INI whenever it goes. For a generated
// saver ("CorpDialog") only the password settings, stored by OK.
//
// Not a modal box: closing it ends the pass, and the choice it leaves tells the start-up loop
// whether a test run follows.
class ConfigurationDialog : public platform::Dialog {
public:
    // Controls of the master's form.
    static constexpr int LogoId = 801;
    static constexpr int BackgroundId = 802;
    static constexpr int AlterationsFrameId = 803;
    static constexpr int TestingFrameId = 804;
    static constexpr int UntitledFrameId = 805;
    static constexpr int FlipId = 701;
    static constexpr int TwirlId = 702;
    static constexpr int InvertId = 703;
    static constexpr int BackgroundCommand = 102;
    static constexpr int ImageCommand = 103;
    static constexpr int TestCommand = 104;
    static constexpr int SaveCommand = 105;
    static constexpr int AboutCommand = 106;
    // Controls of a generated saver's form.
    static constexpr int ProtectedId = 601;
    static constexpr int SetPasswordId = 602;
    static constexpr int DescriptionId = 105;

    // The template for a saver of this kind.
    static std::string_view templateFor(SaverKind kind);

    // What the user chose by closing it: to end the program, or a test run and then the dialog again.
    enum class Choice { Close, Test };

    // The dialog works on `content` and `picture`, which outlive it. It sets `choice` to Close
    // first, so that closing the dialog ends the program unless Test asks for a test run.
    ConfigurationDialog(platform::Window* parent, std::string_view templateName, SaverContent& content,
                        PictureChoice& picture, Choice& choice);
    ~ConfigurationDialog() override;

    platform::LResult windowProc(const platform::Message& message) override;

protected:
    void setupWindow() override;
    void command(int id, int notification) override;
    // Both forms: a generated saver's stores PWProtected first, and stays open, saying why,
    // when the file does not take it; then the dialog closes. The master's stores the effect
    // keys as it closes, whichever way it closes.
    void ok() override;
    void cancel() override;

private:
    bool isMaster() const { return kind_ == SaverKind::MasterSaver; }
    void drawItem(const platform::DrawItemStruct& item);
    void describeArtwork();
    void toggleEffect(bool& flag, int id);
    // Whether a test run could hold the screen here, and if so readies the way it will; says
    // why not in a message box.
    bool screenCanBeHeld();
    void chooseImage();
    void chooseBackground();
    void showAbout();
    void setPassword();
    void storeEffectKeys();

    SaverContent& content_;
    PictureChoice& picture_;
    Choice& choice_;
    SaverKind kind_;
    std::optional<ConfigArtwork> artwork_;
    std::unique_ptr<OwnerDrawButton> logo_;
    std::unique_ptr<OwnerDrawButton> background_;
    std::unique_ptr<OwnerDrawButton> alterationsFrame_;
    std::unique_ptr<OwnerDrawButton> testingFrame_;
    std::unique_ptr<OwnerDrawButton> untitledFrame_;
    std::unique_ptr<OwnerDrawButton> flipBox_;
    std::unique_ptr<OwnerDrawButton> twirlBox_;
    std::unique_ptr<OwnerDrawButton> invertBox_;
    ClockSeededRandom random_;
    bool effectKeysStored_ = false;
};

}
