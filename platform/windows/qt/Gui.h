#pragma once

// The GUI toolkit behind the layer. Private to platform/.

#include "platform/events/EventLoop.h"

#include <QObject>
#include <QTimer>

#include <vector>

namespace platform {

class Window;

// Makes sure a Qt application exists and feeds its events to the program's queue.
class Gui : public SystemEvents {
public:
    static Gui& ensure();

    void pump(bool wait, std::optional<std::uint32_t> waitMs) override;
    void present() override;

    // Every window whose native exists, so the layer can present what each one drew.
    static void attach(Window* window);
    static void detach(Window* window);

private:
    Gui();
    QTimer wake_;
    std::vector<Window*> windows_;
};

}
