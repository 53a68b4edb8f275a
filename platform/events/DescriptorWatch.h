#pragma once

#include <functional>

class QSocketNotifier;

namespace platform {

// Calls `onReadable` whenever the descriptor has something to read, from whichever loop of the
// program is running (a window's message loop, a modal box's, a service's). The loop sleeps
// meanwhile: nothing is polled. The watch may be destroyed from inside its own call.
class DescriptorWatch {
public:
    DescriptorWatch(int descriptor, std::function<void()> onReadable);
    ~DescriptorWatch();
    DescriptorWatch(const DescriptorWatch&) = delete;
    DescriptorWatch& operator=(const DescriptorWatch&) = delete;

    void setEnabled(bool enabled);

private:
    QSocketNotifier* notifier_;
};

}
