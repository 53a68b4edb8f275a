#pragma once

#include "platform/drawing/DeviceContext.h"
#include "platform/drawing/GdiObjects.h"
#include "platform/drawing/Geometry.h"
#include "platform/windows/Window.h"

namespace vantrel {

// What the saver window lends the password steps for repainting: itself, its window context,
// its BackgroundBrush and its client rectangle as the tick last fetched it.
struct SaverScreen {
    platform::Window& window;
    platform::DeviceContext& windowDC;
    const platform::Brush& backgroundBrush;
    platform::Rect client;
};

// The answer to a DismissRequest: a close request when no password is owed or a prompt is
// already up; otherwise the modal password prompt, and the close request only after the right
// password. A wrong one or Cancel leaves a re-prompt pending for the next tick.
void HandleDismissRequest(platform::Window& saverWindow);

// The password's say in the saver window's close query: true when nothing is owed.
bool PasswordPermitsClose();

// Whether a dismissal now asks for the password.
bool PasswordProtected();

// First step of every tick: after a failed prompt, wipe the screen and ask again. True when
// it painted the screen.
bool DismissalHook(const SaverScreen& screen);

// Timer step before the tick: while the prompt is up and another window has the input, raise
// the saver, repaint it, and raise the prompt above it again. True when it painted the screen.
bool KeepPromptOnTop(const SaverScreen& screen);

}
