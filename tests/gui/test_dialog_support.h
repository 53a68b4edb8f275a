#pragma once

// Helpers shared by the dialog tests.

#include "platform/dialogs/Dialog.h"
#include "platform/events/EventLoop.h"
#include "platform/testing/DialogDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <utility>
#include <vector>

namespace dialogtest {

// A dialog that keeps every command it gets, then answers it as any dialog does.
class RecordingDialog : public platform::Dialog {
public:
    using Dialog::Dialog;
    std::vector<std::pair<int, int>> commands;

    bool got(int id, int notification) const
    {
        for (const auto& c : commands) {
            if (c.first == id && c.second == notification)
                return true;
        }
        return false;
    }

protected:
    void command(int id, int notification) override
    {
        commands.emplace_back(id, notification);
        Dialog::command(id, notification);
    }
};

// Lets Qt deliver what is pending, then dispatches what that posted, as the program's loop does.
inline void drain()
{
    auto& loop = platform::EventLoop::current();
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents();
        platform::Message m;
        while (loop.hasPosted() && loop.peek(m)) {
            if (m.id == platform::WM_QUIT)
                return;
            loop.dispatch(m);
        }
    }
}

// A dialog from its template, created and shown, with a driver that acts on it as a user would.
struct ShownDialog {
    explicit ShownDialog(const char* name) : dialog(nullptr, name) { showIt(); }
    explicit ShownDialog(platform::DialogTemplate form) : dialog(nullptr, std::move(form)) { showIt(); }
    ~ShownDialog() { drain(); }
    RecordingDialog dialog;
    platform::DialogDriver driver{dialog};

private:
    void showIt()
    {
        EXPECT_TRUE(dialog.create());
        dialog.show(platform::ShowCommand::Show);
        drain();
    }
};

}
