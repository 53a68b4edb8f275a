/*
 * Runs a program around one main window: run() gets it from the derived class, creates and shows
 * it, then handles messages until its destruction posts the quit. Applications may nest, each
 * restoring the previous one when it goes.
 */
#include "platform/windows/Application.h"

#include "platform/events/EventLoop.h"

namespace platform {

Application* Application::current_ = nullptr;

Application::Application(std::string name) : name_(std::move(name)), previous_(current_) { current_ = this; }

Application::~Application()
{
    if (mainWindow_) {
        // Cleared first, so that destroying the window here does not post a quit or move
        // mainWindow_ during its reset.
        mainWindow_->onDestroyed = nullptr;
        mainWindow_.reset();
    }
    current_ = previous_;
}

int Application::run()
{
    auto& loop = EventLoop::current();
    installMainWindow(initMainWindow());
    if (!mainWindow_)
        return 1;
    if (!mainWindow_->create())
        return 1;
    mainWindow_->show(showCommand_);
    messageLoop();
    const int exitCode = loop.exitCode();
    loop.reset();
    return exitCode;
}

void Application::installMainWindow(std::unique_ptr<Window> window)
{
    mainWindow_ = std::move(window);
    if (!mainWindow_)
        return;
    // Destroying the main window ends the loop: the platform's rule for main windows.
    mainWindow_->onDestroyed = [this](Window&) {
        auto& loop = EventLoop::current();
        loop.postQuit(0);
        // The window is still inside its own notification, so the loop deletes it later;
        // mainWindow() is null from here on.
        loop.deleteLater(std::move(mainWindow_));
    };
}

void Application::messageLoop()
{
    auto& loop = EventLoop::current();
    Message message;
    while (loop.get(message)) {
        if (!processAppMessage(message))
            loop.dispatch(message);
    }
}

bool Application::processAppMessage(const Message&) { return false; }

}
