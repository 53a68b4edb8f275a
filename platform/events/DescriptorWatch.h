#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Calls `onReadable` whenever the descriptor has something to read, from whichever loop of the
// program is running (a window's message loop, a modal box's, a service's). The loop sleeps
// meanwhile: nothing is polled. The watch may be destroyed from inside its own call.
//
// The toolkit's loop hears of a watch through a notifier, made as soon as the toolkit exists;
// a loop that does without the toolkit for a while waits on every watch at once (waitAny).
class DescriptorWatch {
public:
    DescriptorWatch(int descriptor, std::function<void()> onReadable);
    ~DescriptorWatch();
    DescriptorWatch(const DescriptorWatch&) = delete;
    DescriptorWatch& operator=(const DescriptorWatch&) = delete;

    void setEnabled(bool enabled);

    // Gives the toolkit's loop every watch it does not know yet: the layer calls it once the
    // toolkit exists (again after it was taken down and started anew).
    static void joinToolkit();
    // Waits until an enabled watch's descriptor is readable, `timeoutMs` at most (no value: no
    // limit), and calls each readable one; whether any was. Returns at once with nothing to wait
    // for and no limit. The descriptors are handed to the kernel once, when the watches change,
    // not on every wait.
    static bool waitAny(std::optional<std::uint32_t> timeoutMs);

private:
    struct Notifier;
    void makeNotifier();
    static void renewWaitSet();

    int descriptor_;
    bool enabled_ = true;
    std::uint64_t serial_;
    std::shared_ptr<std::function<void()>> onReadable_; // outlives the watch while it runs
    std::unique_ptr<Notifier> notifier_;                 // the toolkit's loop's, while it has one
};

}
