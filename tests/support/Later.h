#pragma once

#include "platform/windows/Window.h"

#include <functional>

namespace testsupport {

// Runs an action once, `ms` after it was set, from the program's own queue: so it runs inside
// whatever modal loop is up at that moment.
class Later : public platform::Window {
public:
    Later(std::uint32_t ms, std::function<void()> action) : Window(nullptr, "later"), action_(std::move(action))
    {
        setTimer(1, ms);
    }
    platform::LResult windowProc(const platform::Message& message) override
    {
        if (message.id == platform::WM_TIMER) {
            killTimer(1);
            if (auto action = std::move(action_))
                action();
            return 0;
        }
        return Window::windowProc(message);
    }

private:
    std::function<void()> action_;
};

}
