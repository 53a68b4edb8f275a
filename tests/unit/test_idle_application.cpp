/*
 * Checks when an idle-driven application ticks its main window and when its message loop ends.
 * CountingApp counts passes of the loop that find no message, and FakeSaver writes the current
 * count into ticksAt on each tick, so a test can compare exact pass numbers. The event loop is
 * shared through EventLoop::current(), so the fixture resets it before and after each test.
 */
#include "platform/events/EventLoop.h"
#include "saverkit/IdleApplication.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class CountingApp;

struct FakeSaver : Window, saverkit::IdleDriven {
    explicit FakeSaver(CountingApp& app) : Window(nullptr, "fake"), app(app) {}
    void Tick() override;
    CountingApp& app;
};

// The interval lives in a base constructed before the application that refers to it.
struct IntervalHolder {
    std::int16_t interval;
};

// Counts the empty passes of the loop and ends it after a given number of them.
class CountingApp : private IntervalHolder, public saverkit::IdleApplication {
public:
    // this->interval is the member in the base, not the parameter of the same name; a reference to
    // the parameter would dangle once the constructor returned.
    explicit CountingApp(std::int16_t interval) : IntervalHolder{interval}, IdleApplication("test", this->interval) {}

    // The limit is compared with emptyPasses, which is not reset here, so it is a total that
    // includes passes already made through idleOnce().
    void runLoop(int passes, std::function<void(int)> onPass = {})
    {
        stopAfter = passes;
        this->onPass = std::move(onPass);
        messageLoop();
    }
    FakeSaver* adoptSaver()
    {
        auto saver = std::make_unique<FakeSaver>(*this);
        // Taken before the move, since ownership goes to the application; the pointer is good only
        // until the window is destroyed.
        auto* raw = saver.get();
        installMainWindow(std::move(saver));
        return raw;
    }
    void idleOnce() { IdleAction(); }

    int emptyPasses = 0;
    int stopAfter = 0;
    std::vector<int> ticksAt;
    std::function<void(int)> onPass;

protected:
    std::unique_ptr<Window> initMainWindow() override { return nullptr; }
    void IdleAction() override
    {
        // Counting comes before the base action so that a tick records the number of the pass it
        // happens in, starting at 1.
        ++emptyPasses;
        IdleApplication::IdleAction();
        if (onPass)
            onPass(emptyPasses);
        if (emptyPasses == stopAfter)
            EventLoop::current().postQuit(0);
    }
};

void FakeSaver::Tick() { app.ticksAt.push_back(app.emptyPasses); }

class IdleApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { EventLoop::current().reset(); }
    void TearDown() override { EventLoop::current().reset(); }
};

TEST_F(IdleApplicationTest, QuitEndsTheLoopAtOnceWithMoreQueued)
{
    CountingApp app(0);
    auto* saver = app.adoptSaver();
    int dispatched = 0;
    struct Counter : Window {
        explicit Counter(int& n) : Window(nullptr, "counter"), n(n) {}
        LResult windowProc(const Message&) override { return ++n; }
        int& n;
    } counter(dispatched);
    auto& loop = EventLoop::current();
    // The quit sits between two messages: the first is dispatched, and those behind it are not,
    // nor does an empty pass occur.
    loop.post(&counter, WM_USER);
    loop.postQuit(0);
    loop.post(&counter, WM_USER);
    loop.post(saver, WM_USER);
    app.runLoop(1000);
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(app.emptyPasses, 0);
}

TEST_F(IdleApplicationTest, IntervalZeroNeverTicksFromTheIdleAction)
{
    CountingApp app(0);
    app.adoptSaver();
    app.runLoop(500);
    EXPECT_EQ(app.emptyPasses, 500);
    EXPECT_TRUE(app.ticksAt.empty());
}

TEST_F(IdleApplicationTest, IntervalTwoTicksEveryThirdEmptyPassWhateverArrivesBetween)
{
    CountingApp app(2);
    auto* saver = app.adoptSaver();
    // Messages between empty passes must not reset the count.
    app.runLoop(9, [&](int pass) {
        if (pass % 2 == 0)
            EventLoop::current().post(saver, WM_USER);
    });
    // An interval of n lets n passes go by and ticks on the next, so 2 gives 3, 6, 9. The messages
    // posted on even passes would shift these numbers if they restarted the count.
    EXPECT_EQ(app.ticksAt, (std::vector<int>{3, 6, 9}));
}

TEST_F(IdleApplicationTest, NothingTicksOnceTheMainWindowIsDestroyed)
{
    CountingApp app(2);
    auto* saver = app.adoptSaver();
    saver->destroy();
    EXPECT_EQ(app.mainWindow(), nullptr);
    for (int i = 0; i < 10; ++i)
        app.idleOnce();
    EXPECT_TRUE(app.ticksAt.empty());
    // The destruction posted the quit message that ends the loop.
    app.runLoop(1000);
    // Still the ten manual passes: the loop met the quit message before it had an empty pass of
    // its own.
    EXPECT_EQ(app.emptyPasses, 10);
}

TEST_F(IdleApplicationTest, SuspendedIdleDoesNothing)
{
    CountingApp app(1);
    app.adoptSaver();
    app.idleSuspended = true;
    // Passes are still counted while suspended, which is what ends this loop.
    app.runLoop(20);
    EXPECT_TRUE(app.ticksAt.empty());
}

}
