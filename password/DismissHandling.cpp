#include "password/DismissHandling.h"

#include "password/PasswordCode.h"
#include "password/PromptDialog.h"
#include "platform/dialogs/Controls.h"
#include "saverfile/SettingsStore.h"
#include "core/ProgramState.h"
#include "saverkit/DismissRequest.h"

namespace vantrel {

namespace {

bool passwordOwed()
{
    const ProgramState& s = state();
    return !s.storedPasswordCode.empty() && !s.passwordAccepted;
}

}

void HandleDismissRequest(platform::Window& saverWindow)
{
    ProgramState& s = state();
    s.repromptPending = false;
    if (!PasswordProtected() || s.promptShowing) {
        // Queued requests handled under the prompt land here: the close query refuses them.
        saverWindow.post(platform::WM_CLOSE);
        return;
    }

    // Set before the modal run and cleared right after: requests handled inside it see it.
    s.promptShowing = true;
    std::optional<std::string> entered;
    {
        PromptDialog prompt("password");
        entered = prompt.ask();
    }
    s.promptShowing = false;
    // Closed under the prompt (nothing was owed): a re-prompt would greet the next saver.
    if (saverWindow.isDestroyed())
        return;

    // Cancel, a box that could not open, or a wrong password: ask again at the next tick.
    if (!entered || EncodePassword(*entered) != s.storedPasswordCode) {
        s.repromptPending = true;
        return;
    }
    s.passwordAccepted = true;
    saverWindow.post(platform::WM_CLOSE);
}

bool PasswordPermitsClose() { return !passwordOwed(); }

bool PasswordProtected()
{
    // Protection switched off in the file after start-up, while a password is still owed: the
    // close request would be refused and nothing else would ever end the saver, so ask for it.
    return ReadProtection() != 0 || passwordOwed();
}

bool DismissalHook(const SaverScreen& screen)
{
    if (!state().repromptPending)
        return false;
    // Left set until the handler runs: every tick asks again until it has.
    screen.windowDC.fillRect(screen.client, screen.backgroundBrush);
    screen.window.post(saverkit::DismissRequest);
    return true;
}

bool KeepPromptOnTop(const SaverScreen& screen)
{
    if (!state().promptShowing)
        return false;
    platform::Window* prompt = PromptDialog::promptWindow();
    if (prompt && prompt->isActive())
        return false;
    screen.window.bringToTop();
    screen.windowDC.fillRect(screen.client, screen.backgroundBrush);
    if (prompt)
        prompt->bringToTop();
    return true;
}

}
