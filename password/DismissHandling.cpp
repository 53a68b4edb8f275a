#include "password/DismissHandling.h"

#include "password/PasswordCode.h"
#include "platform/dialogs/PromptDialog.h"
#include "settings/SettingsStore.h"

namespace vantrel {

DismissHandling::DismissHandling(const SaverContent& content) : content_(content) {}

bool DismissHandling::passwordOwed() const { return !content_.storedPasswordCode.empty() && !passwordAccepted_; }

bool DismissHandling::HandleDismissRequest(const platform::Window& saverWindow)
{
    repromptPending_ = false;
    // Queued requests handled under the prompt land here: the close query refuses them.
    if (!isProtected() || promptShowing_)
        return true;

    // Set before the modal run and cleared right after: requests handled inside it see it.
    promptShowing_ = true;
    std::optional<std::string> entered;
    {
        platform::PromptDialog prompt("password", content_.saverDescription, PromptEntryBufferSize);
        prompt_ = &prompt;
        entered = prompt.ask();
        prompt_ = nullptr;
    }
    promptShowing_ = false;
    // Closed under the prompt (nothing was owed): a re-prompt would greet the next saver.
    if (saverWindow.isDestroyed())
        return false;

    // Cancel, a box that could not open, or a wrong password: ask again at the next tick.
    if (!entered || EncodePassword(*entered) != content_.storedPasswordCode) {
        repromptPending_ = true;
        return false;
    }
    passwordAccepted_ = true;
    return true;
}

bool DismissHandling::permitsClose() const { return !passwordOwed(); }

bool DismissHandling::isProtected() const
{
    // Protection switched off in the file after start-up, while a password is still owed: the
    // close request would be refused and nothing else would ever end the saver, so ask for it.
    return ReadProtection(content_.settingsSection) != 0 || passwordOwed();
}

bool DismissHandling::promptLostInput() const
{
    if (!promptShowing_)
        return false;
    const platform::Window* prompt = promptWindow();
    return !(prompt && prompt->isActive());
}

platform::Window* DismissHandling::promptWindow() const
{
    // Asked on every tick: never a box that is not up yet or has gone.
    return prompt_ && prompt_->isCreated() && !prompt_->isDestroyed() ? prompt_ : nullptr;
}

}
