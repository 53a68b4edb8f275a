/*
 * Puts two unrelated timers, the X server's and the Wayland compositor's, behind the one
 * IdleSource interface. Calls go straight down to the timer, and its state changes come back up
 * through the source's own onStateChanged.
 */
#include "programs/vantrel-idle/IdleSource.h"

#include "platform/desktop/ServerScreenSaver.h"
#include "platform/wayland/IdleWatch.h"

namespace vantrel::idle {

namespace {

// Both keep the same promises under other names; each source passes its news on.
template <typename Timer>
class SourceOf final : public IdleSource {
public:
    explicit SourceOf(Timer& timer) : timer_(timer)
    {
        // The handler is looked up at each change, so it may be set or cleared after construction.
        timer_.onStateChanged = [this](bool idle) {
            if (onStateChanged)
                onStateChanged(idle);
        };
    }
    // The timer's callback holds `this`, so it must go before the source does; the timer must
    // outlive both.
    ~SourceOf() override { timer_.onStateChanged = nullptr; }

    void setTimeout(int seconds) override { timer_.setTimeout(seconds); }
    void suspend(bool suspended) override { timer_.suspend(suspended); }
    void resetIdle() override { timer_.resetIdle(); }
    bool isIdle() const override;
    void catchUp() override { timer_.catchUp(); }

private:
    Timer& timer_;
};

// The X timer calls its idle state isOn(), so this one call is written per timer.
template <>
bool SourceOf<platform::ServerScreenSaver>::isIdle() const { return timer_.isOn(); }
template <>
bool SourceOf<platform::wayland::IdleWatch>::isIdle() const { return timer_.isIdle(); }

}

std::unique_ptr<IdleSource> IdleSourceOf(platform::ServerScreenSaver& server)
{
    return std::make_unique<SourceOf<platform::ServerScreenSaver>>(server);
}

std::unique_ptr<IdleSource> IdleSourceOf(platform::wayland::IdleWatch& compositor)
{
    return std::make_unique<SourceOf<platform::wayland::IdleWatch>>(compositor);
}

}
