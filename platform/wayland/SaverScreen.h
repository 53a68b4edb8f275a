#pragma once

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Geometry.h"
#include "platform/wayland/OutputInfo.h"
#include "platform/wayland/SeatInput.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct zwlr_input_inhibitor_v1;

namespace platform {
class DescriptorWatch;
}

namespace platform::wayland {

class Compositor;
class OutputSurface;

// The saver screen of a Wayland session: an overlay surface on every output, the keyboard to
// itself, the compositor's shortcuts held off and, for a protected saver, every other client's
// input too where the compositor offers that. Outputs that come or go are followed. One per
// program, made by start() before any window of the toolkit.
class SaverScreen {
public:
    // Starts the Wayland path on the compositor; the screen shows once cover() is called.
    static SaverScreen& start(std::unique_ptr<Compositor> compositor);
    // The Wayland saver screen of this program; null when it runs another way.
    static SaverScreen* active();
    ~SaverScreen();

    // The whole desktop every output makes up, in device pixels, from (0, 0).
    Rect desktop() const;
    // Each output's area, for the toolkit's stand-in screens.
    std::vector<OutputInfo> outputInfos() const;

    // Covers every output; `holdEveryInput` also keeps input from every other client where the
    // compositor can. Returns once every surface has its size, or after a second.
    void cover(bool holdEveryInput);
    void uncover();
    // Takes, or lets go of, every other client's input, where the compositor can keep it.
    void holdAllInput(bool hold);
    bool covered() const { return !surfaces_.empty(); }
    // Whether the saver has the keyboard: keys typed reach it and nothing else.
    bool hasKeyboard() const { return input_ && input_->hasKeyboard(); }
    // Another surface has the keyboard (another client's exclusive one, a lock screen): keys
    // typed go there. Not in the first moment after covering, while the keyboard comes over.
    bool keyboardHeldElsewhere() const;
    // The pointer's arrow shows over the surfaces, or not (see SeatInput::showPointer).
    void showPointer(bool shown);

    // Shows `area` of the desktop anew; `source` fills a bitmap of an output's pixels.
    using Source = std::function<void(Bitmap& into, Point origin, const Rect& area)>;
    void present(const Rect& area, Source source);

    std::function<void(const KeyInput&)> onKey;
    std::function<void(const PointerInput&)> onPointer;
    // The outputs changed: the desktop is another size now.
    std::function<void()> onDesktopChanged;
    // The compositor went away or refused the saver: the screen can no longer be held.
    std::function<void()> onLost;

private:
    explicit SaverScreen(std::unique_ptr<Compositor> compositor);
    void readEvents();
    void outputChanged(std::uint32_t name, bool added);
    void outputDone(std::uint32_t name);
    void addSurface(std::uint32_t name);
    void waitForSizes();

    std::unique_ptr<Compositor> compositor_;
    std::unique_ptr<SeatInput> input_;
    std::unique_ptr<DescriptorWatch> watch_;
    struct OutputState;
    std::map<std::uint32_t, std::unique_ptr<OutputState>> outputs_;
    std::map<std::uint32_t, std::unique_ptr<OutputSurface>> surfaces_;
    zwlr_input_inhibitor_v1* inputInhibitor_ = nullptr;
    bool holdAllInput_ = false;
    Source lastSource_;
    std::chrono::steady_clock::time_point coveredAt_;
};

}
