#pragma once

#include "platform/windows/Window.h"
#include "saverfile/SaverContent.h"

#include <cstddef>

namespace vantrel {

// The password's part in ending a saver: whether a dismissal asks for the password, the modal
// prompt, and what is owed after it. The saver window owns one and acts on its answers; it
// paints its own screen.
class DismissHandling {
public:
    // The prompt reads the password as into a buffer of this size: at most 143 characters.
    static constexpr std::size_t PromptEntryBufferSize = 144;

    // `content` (the stored password code, the settings section, the description that captions
    // the prompt) must outlive this object.
    explicit DismissHandling(const SaverContent& content);

    // The answer to a DismissRequest: true when the window is to close now (no password owed,
    // or a prompt already up, whose close query then refuses), after the modal password prompt
    // when one is owed and the right password was typed. A wrong one or Cancel leaves a
    // re-prompt pending for the next tick. `saverWindow` gone under the prompt: false.
    bool HandleDismissRequest(const platform::Window& saverWindow);

    // The password's say in the saver window's close query: true when nothing is owed.
    bool permitsClose() const;

    // Whether a dismissal now asks for the password.
    bool isProtected() const;

    // First step of every tick: after a failed prompt, the screen is wiped and the window asks
    // again. Stays true until the next request is handled, so every tick asks until it is.
    bool repromptPending() const { return repromptPending_; }

    // Timer step before the tick: true while the prompt is up and another window has the
    // input; the window then raises itself, repaints, and raises the prompt above it again.
    bool promptLostInput() const;

    bool promptShowing() const { return promptShowing_; }
    bool passwordAccepted() const { return passwordAccepted_; }
    // The prompt box while it is up and set up; nothing otherwise.
    platform::Window* promptWindow() const;

private:
    bool passwordOwed() const;

    const SaverContent& content_;
    bool promptShowing_ = false;
    bool passwordAccepted_ = false;
    bool repromptPending_ = false;
    platform::Window* prompt_ = nullptr;
};

}
