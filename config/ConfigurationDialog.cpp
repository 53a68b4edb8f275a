#include "config/ConfigurationDialog.h"

#include "config/AboutBox.h"
#include "config/CustomColours.h"
#include "config/PlacementRule.h"
#include "config/ScreenSize.h"
#include "password/ChangePasswordDialog.h"
#include "platform/windows/Application.h"
#include "platform/windows/SaverScreenPath.h"
#include "platform/drawing/BitmapResource.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/drawing/DeviceCaps.h"
#include "platform/drawing/DeviceContext.h"
#include "config/GenerateSaver.h"
#include "saverfile/SaverSettings.h"
#include "settings/SettingsStore.h"

#include <cctype>

namespace vantrel {

std::string_view ConfigurationDialog::templateFor(SaverKind kind)
{
    return kind == SaverKind::GeneratedSaver ? "CorpDialog" : "ConfigDialog";
}

ConfigurationDialog::ConfigurationDialog(platform::Window* parent, std::string_view templateName, SaverContent& content,
                                         PictureChoice& picture, Choice& choice)
    : Dialog(parent, templateName), content_(content), picture_(picture), choice_(choice), kind_(content.saverKind)
{
    choice_ = Choice::Close;
    if (!isMaster())
        return; // the password controls need no objects of their own here
    artwork_.emplace();
    background_ = std::make_unique<OwnerDrawButton>(BackgroundId, *artwork_);
    alterationsFrame_ = std::make_unique<OwnerDrawButton>(AlterationsFrameId, *artwork_);
    testingFrame_ = std::make_unique<OwnerDrawButton>(TestingFrameId, *artwork_);
    untitledFrame_ = std::make_unique<OwnerDrawButton>(UntitledFrameId, *artwork_);
    flipBox_ = std::make_unique<OwnerDrawButton>(FlipId, *artwork_);
    twirlBox_ = std::make_unique<OwnerDrawButton>(TwirlId, *artwork_);
    invertBox_ = std::make_unique<OwnerDrawButton>(InvertId, *artwork_);
    logo_ = std::make_unique<OwnerDrawButton>(LogoId, *artwork_);
    artwork_->logoBitmap = platform::loadBitmapResource("LogoBitmap");
}

ConfigurationDialog::~ConfigurationDialog()
{
    // Whichever way the dialog went, Test included: the test run and the next start see them.
    // A close through ok() or cancel() has stored them already, and said so if it failed.
    if (isMaster() && !effectKeysStored_)
        (void)WriteEffectKeys(content_); // nobody is left to tell of a failure
}

void ConfigurationDialog::setupWindow()
{
    Dialog::setupWindow();
    {
        const platform::DeviceContext dc(*this);
        measuredScreen() = {std::int16_t(platform::getDeviceCaps(dc, platform::HORZRES)),
            std::int16_t(platform::getDeviceCaps(dc, platform::VERTRES))};
    }
    if (isMaster()) {
        PlacementRule::apply(*this, measuredScreen(), false); // the form has no title bar
        describeArtwork();
    }
    // Start-up hid the show command; the main window appears plainly shown.
    if (platform::Application* application = platform::Application::current())
        application->setShowCommand(platform::ShowCommand::Show);
    if (!isMaster()) {
        if (ReadProtection(content_.settingsSection) != 0)
            setChecked(ProtectedId, true);
        enableItem(SetPasswordId, isChecked(ProtectedId));
        setItemText(DescriptionId, content_.saverDescription);
    }
}

platform::LResult ConfigurationDialog::windowProc(const platform::Message& message)
{
    if (message.id == platform::WM_DRAWITEM) {
        drawItem(*reinterpret_cast<const platform::DrawItemStruct*>(message.lParam));
        return 1;
    }
    return Dialog::windowProc(message);
}

void ConfigurationDialog::drawItem(const platform::DrawItemStruct& item)
{
    if (!isMaster())
        return;
    const SaverContent& s = content_;
    // By the id alone: every request repaints the whole item.
    switch (item.controlId) {
    case LogoId: logo_->DrawLogo(item); break;
    case BackgroundId: background_->FillBackground(item); break;
    case AlterationsFrameId: alterationsFrame_->DrawGroupFrame(item, "Alterations"); break;
    case TestingFrameId: testingFrame_->DrawGroupFrame(item, "Testing and Storage"); break;
    case UntitledFrameId: untitledFrame_->DrawGroupFrame(item, ""); break;
    case FlipId: flipBox_->DrawCheckBox(item, "Flip Image", s.flipImage); break;
    case TwirlId: twirlBox_->DrawCheckBox(item, "Twirl Image", s.twirlImage); break;
    case InvertId: invertBox_->DrawCheckBox(item, "Invert Image ", s.invertImage); break;
    default: break;
    }
}

void ConfigurationDialog::command(int id, int notification)
{
    SaverContent& s = content_;
    if (isMaster()) {
        switch (id) {
        case ImageCommand: chooseImage(); return;
        case BackgroundCommand: chooseBackground(); return;
        case FlipId: toggleEffect(s.flipImage, id); return;
        case TwirlId: toggleEffect(s.twirlImage, id); return;
        case InvertId: toggleEffect(s.invertImage, id); return;
        case TestCommand:
            if (!screenCanBeHeld())
                return; // the dialog stays: a test run here would cover nothing
            choice_ = Choice::Test;
            ok();
            return;
        case SaveCommand: GenerateSaver(this, content_); return;
        case AboutCommand: showAbout(); return;
        default: break;
        }
    } else {
        switch (id) {
        case ProtectedId: // the check box has toggled itself already
            enableItem(SetPasswordId, isChecked(ProtectedId));
            return;
        case SetPasswordId: setPassword(); return;
        default: break;
        }
    }
    Dialog::command(id, notification);
}

bool ConfigurationDialog::screenCanBeHeld()
{
    // Chosen here, once: the test run that follows holds the screen the way found now.
    const auto refusal = platform::SaverScreenPath::choose();
    if (!refusal)
        return true;
    std::string text = *refusal;
    text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
    platform::MessageBox::show(this, text + ".", "Test", platform::MB_OK | platform::MB_ICONSTOP);
    return false;
}

void ConfigurationDialog::ok()
{
    if (isMaster()) {
        storeEffectKeys();
    } else if (const auto stored = WriteProtection(content_.settingsSection, isChecked(ProtectedId)); !stored) {
        // The user switched protection on or off and expects it to hold: nothing closes on a
        // setting that was not stored.
        ForgetUnstoredWrites();
        platform::MessageBox::show(this, "The password protection setting could not be stored in "
                + stored.error().message + ".", "Screen Saver Setup", platform::MB_OK | platform::MB_ICONSTOP);
        return;
    }
    Dialog::ok();
}

void ConfigurationDialog::cancel()
{
    if (isMaster())
        storeEffectKeys();
    Dialog::cancel();
}

void ConfigurationDialog::storeEffectKeys()
{
    effectKeysStored_ = true;
    // The choices still hold for this run (a test run shows them); the user hears that the
    // next start will not know them.
    if (const auto stored = WriteEffectKeys(content_); !stored) {
        ForgetUnstoredWrites();
        platform::MessageBox::show(this, "The effect choices could not be stored in " + stored.error().message
                + ".\r\rThey hold until the maker is closed.", "Vantrel", platform::MB_OK | platform::MB_ICONSTOP);
    }
}

// The drawn controls, as assistive technology should know them: the picture shows the
// check boxes, frames and logo only to the eye.
void ConfigurationDialog::describeArtwork()
{
    using platform::ItemRole;
    describeItem(LogoId, ItemRole::Picture, "Vantrel Screen Saver Maker");
    describeItem(BackgroundId, ItemRole::Picture, "");
    describeItem(AlterationsFrameId, ItemRole::Frame, "Alterations");
    describeItem(TestingFrameId, ItemRole::Frame, "Testing and Storage");
    describeItem(UntitledFrameId, ItemRole::Frame, "");
    const SaverContent& s = content_;
    const struct {
        int id;
        const char* name;
        bool checked;
    } boxes[] = {{FlipId, "Flip Image", s.flipImage}, {TwirlId, "Twirl Image", s.twirlImage}, {InvertId, "Invert Image", s.invertImage}};
    for (const auto& box : boxes) {
        describeItem(box.id, ItemRole::CheckBox, box.name);
        setChecked(box.id, box.checked);
    }
}

void ConfigurationDialog::toggleEffect(bool& flag, int id)
{
    flag = !flag;
    setChecked(id, flag);
    // Redrawn through the draw-item dispatch; CONTROL.INI hears of it when the dialog goes.
    invalidateItem(id);
}

void ConfigurationDialog::chooseImage() { picture_.choose(this, content_); }

void ConfigurationDialog::chooseBackground()
{
    auto custom = MakeCustomColours(random_);
    auto& colour = content_.backgroundColor;
    if (auto chosen = platform::CommonDialogs::chooseColor(this, colour.colorValue(), custom)) {
        colour = BackgroundColor::fromColorValue(*chosen);
        picture_.backgroundChanged(content_);
    }
}

void ConfigurationDialog::showAbout()
{
    AboutBox box(this);
    box.exec();
}

void ConfigurationDialog::setPassword()
{
    // Without an owner. It stores the password itself; its result is not used here.
    ChangePasswordDialog box(content_, "NewPassword");
    box.exec();
}

}
