#pragma once

#include "platform/windows/Window.h"

#include <memory>
#include <string>

namespace platform {

// The application object: asks the program for its main window, creates and shows it, and runs
// the message loop until the main window has gone.
class Application {
public:
    explicit Application(std::string name);
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Chooses the main window, creates and shows it; then runs messageLoop(). Returns the exit code.
    int run();

    Window* mainWindow() const { return mainWindow_.get(); }
    const std::string& name() const { return name_; }
    ShowCommand showCommand() const { return showCommand_; }
    void setShowCommand(ShowCommand command) { showCommand_ = command; }

    static Application* current() { return current_; }

protected:
    // The program's choice of main window (ChooseMainWindow).
    virtual std::unique_ptr<Window> initMainWindow() = 0;
    // The blocking loop of the platform; a derived application may replace it.
    virtual void messageLoop();
    // Makes `window` the main window: its destruction will end the message loop.
    void installMainWindow(std::unique_ptr<Window> window);
    // Application-level pre-translation of a message; true when it consumed it.
    virtual bool processAppMessage(const Message& message);

private:
    std::string name_;
    ShowCommand showCommand_ = ShowCommand::Show;
    std::unique_ptr<Window> mainWindow_;
    Application* previous_;
    static Application* current_;
};

}
