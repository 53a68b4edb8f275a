/*
 * Drives real windows through Qt and checks both directions: pixels going out to the widget, and
 * input coming back as messages. Qt events sent to the native widget turn into queued messages,
 * which pumpQueue dispatches to a window that records them before handling them as usual. The
 * application test runs the real loop instead, from a posted close request to the end of the
 * program.
 */
#include "platform/windows/Application.h"
#include "platform/events/EventLoop.h"
#include "platform/windows/qt/NativeWindow.h"
#include "platform/windows/Window.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QKeyEvent>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class Recorder : public Window {
public:
    Recorder() : Window(nullptr, "recorder") {}
    // Recording comes first, so messages raised while this one is being handled appear after it in
    // the list.
    LResult windowProc(const Message& message) override
    {
        seen.push_back(message);
        return Window::windowProc(message);
    }
    bool canClose() override { return allowClose; }
    std::vector<Message> seen;
    bool allowClose = true;
};

// Handling one message can queue another or give Qt new work, hence several rounds. WM_QUIT is
// taken from the queue but not dispatched, and ends that round's inner loop.
void pumpQueue()
{
    auto& loop = EventLoop::current();
    Message m;
    // Only what is queued: an empty peek would wait for input that never comes here.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents();
        while (loop.hasPosted() && loop.peek(m) && m.id != WM_QUIT)
            loop.dispatch(m);
    }
}

TEST(Window, TheSurfaceIsWhatTheScreenShows)
{
    Recorder window;
    window.moveWindow({0, 0, 64, 48}, false);
    ASSERT_TRUE(window.create());
    window.show(ShowCommand::Show);
    window.surface().fill({10, 10, 20, 20}, pixelOf(200, 10, 30));
    // Filling the surface directly bypasses a drawing context, so the changed area is reported by
    // hand before presenting.
    window.markDirty({10, 10, 20, 20});
    EventLoop::current().systemEvents()->present();
    QCoreApplication::processEvents();
    const QImage shown = window.native()->widget()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(15, 15)), QColor(200, 10, 30));
    EXPECT_EQ(window.takeDirty(), Rect{}) << "presenting takes the changed rectangle";
}

TEST(Window, QtInputBecomesMessagesWithPositions)
{
    Recorder window;
    window.moveWindow({0, 0, 100, 100}, false);
    ASSERT_TRUE(window.create());
    window.show(ShowCommand::Show);
    QWidget* widget = window.native()->widget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(12, 34), QPointF(12, 34), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 50), QPointF(40, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(widget, &key);
    QKeyEvent altKey(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(widget, &altKey);
    // Set before the queue is pumped, because the close request from Alt+F4 is answered in there.
    window.allowClose = false;
    pumpQueue();

    std::vector<std::uint32_t> ids;
    for (const auto& m : window.seen)
        ids.push_back(m.id);
    // Fatal, since the checks below index the first four entries. They also rely on no other
    // message being recorded before the button press.
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids[0], WM_RBUTTONDOWN);
    EXPECT_EQ(pointParamX(window.seen[0].lParam), 12);
    EXPECT_EQ(pointParamY(window.seen[0].lParam), 34);
    EXPECT_EQ(ids[1], WM_MOUSEMOVE);
    EXPECT_EQ(pointParamX(window.seen[1].lParam), 40);
    EXPECT_EQ(ids[2], WM_KEYDOWN);
    EXPECT_EQ(window.seen[2].wParam, std::uint32_t('A'));
    EXPECT_EQ(ids[3], WM_SYSKEYDOWN);
    // Alt+F4 becomes the close command, then a close request the window may refuse.
    EXPECT_NE(std::find(ids.begin(), ids.end(), WM_SYSCOMMAND), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), WM_CLOSE), ids.end());
    EXPECT_FALSE(window.isDestroyed());
}

class OneWindowApp : public Application {
public:
    OneWindowApp() : Application("test") {}
    Window* made = nullptr;

protected:
    // The caller takes ownership of the window, while `made` is only a plain pointer to it.
    std::unique_ptr<Window> initMainWindow() override
    {
        auto window = std::make_unique<Recorder>();
        window->moveWindow({0, 0, 50, 50}, false);
        made = window.get();
        // The close request arrives once the loop runs.
        window->post(WM_CLOSE);
        return window;
    }
};

// The recorder allows closing by default, so the posted WM_CLOSE destroys the window, the loop
// ends with code 0 and the application no longer has a main window.
TEST(Application, DestroyingTheMainWindowEndsTheLoop)
{
    OneWindowApp app;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.mainWindow(), nullptr);
}

}
