/*
 * Covers the outputs of a Wayland session with surfaces, paints them from one source callback and
 * passes the seat's input on. Each output gets an OutputState that gathers what wl_output and
 * xdg-output report; their done events lead to outputDone(), which updates or adds that output's
 * surface and reports a changed desktop. cover() makes the surfaces and waits for their sizes,
 * present() stores the source and draws, and a later configure draws again from the stored source.
 * Both maps are keyed by the output's name number. From the first cover() on, the watch brings
 * events to readEvents().
 */
#include "platform/wayland/SaverScreen.h"

#include "platform/events/DescriptorWatch.h"
#include "platform/wayland/Compositor.h"
#include "platform/wayland/Globals.h"
#include "platform/wayland/OutputSurface.h"

#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <poll.h>

#include <chrono>

namespace platform::wayland {

namespace {
SaverScreen* current = nullptr;
}

// What an output has said of itself: where it lies, its mode and its scale. Where the
// compositor tells outputs' places on the desktop (xdg-output), those count: wlroots puts every
// output at (0, 0) in the core protocol.
struct SaverScreen::OutputState {
    SaverScreen* screen = nullptr;
    std::uint32_t name = 0;
    Point position;         // logical
    Size size;              // of its current mode, in device pixels
    int scale = 1;
    bool rotated = false;
    zxdg_output_v1* placement = nullptr;
    // Empty until the first logical_position event; until then info() falls back to the core
    // protocol's position.
    std::optional<Point> placed; // logical, from xdg-output

    ~OutputState()
    {
        if (placement)
            zxdg_output_v1_destroy(placement);
    }

    OutputInfo info() const
    {
        // A mode's size is given before rotation, so a quarter turn swaps it: 1920x1080 turned by
        // 90 degrees covers 1080x1920.
        const Size shown = rotated ? Size{size.height, size.width} : size;
        const Point logical = placed ? *placed : position;
        // Positions are logical but the mode is in device pixels, so the position is scaled up:
        // logical x 1920 at scale 2 becomes 3840, and a 2560 wide mode then ends at 6400.
        const Point origin{logical.x * scale, logical.y * scale};
        return {{origin.x, origin.y, origin.x + shown.width, origin.y + shown.height}, scale};
    }

    static OutputState& of(void* data) { return *static_cast<OutputState*>(data); }
    static void geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t, std::int32_t,
        const char*, const char*, std::int32_t transform)
    {
        of(data).position = {x, y};
        // Half turns and plain flips keep width and height, so only the four quarter turns count.
        of(data).rotated = transform == WL_OUTPUT_TRANSFORM_90 || transform == WL_OUTPUT_TRANSFORM_270
            || transform == WL_OUTPUT_TRANSFORM_FLIPPED_90 || transform == WL_OUTPUT_TRANSFORM_FLIPPED_270;
    }
    static void mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t)
    {
        // An output may list several modes; the others must not overwrite the current size.
        if (flags & WL_OUTPUT_MODE_CURRENT)
            of(data).size = {width, height};
    }
    static void done(void* data, wl_output*) { of(data).screen->outputDone(of(data).name); }
    // A factor below 1 would collapse or mirror the positions that info() multiplies by it.
    static void scaleChanged(void* data, wl_output*, std::int32_t factor) { of(data).scale = factor > 0 ? factor : 1; }
    // The nulls stand for the name and description events, sent from wl_output version 4 on.
    // libwayland aborts on an event without a handler, so outputs must be bound below that
    // version.
    static constexpr wl_output_listener Listener{geometry, mode, done, scaleChanged, nullptr, nullptr};

    static void logicalPosition(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) { of(data).placed = Point{x, y}; }
    static void logicalSize(void*, zxdg_output_v1*, std::int32_t, std::int32_t) {}
    // From xdg-output version 3 on, wl_output's done takes the place of this event. Both lead to
    // outputDone(), which may therefore run twice for one change.
    static void placementDone(void* data, zxdg_output_v1*) { of(data).screen->outputDone(of(data).name); }
    static void placementName(void*, zxdg_output_v1*, const char*) {}
    static void placementDescription(void*, zxdg_output_v1*, const char*) {}
    static constexpr zxdg_output_v1_listener PlacementListener{logicalPosition, logicalSize, placementDone, placementName,
        placementDescription};
};

// The first call makes the screen; a later one returns that same screen and does not use the
// compositor it was given.
SaverScreen& SaverScreen::start(std::unique_ptr<Compositor> compositor)
{
    static SaverScreen* screen = nullptr; // lives as long as the process, as the toolkit does
    if (!screen)
        screen = new SaverScreen(std::move(compositor));
    current = screen;
    return *screen;
}

SaverScreen* SaverScreen::active() { return current; }

SaverScreen::SaverScreen(std::unique_ptr<Compositor> compositor) : compositor_(std::move(compositor))
{
    auto& globals = compositor_->globals();
    for (const auto& [name, output] : globals.outputs)
        outputChanged(name, true);
    compositor_->onOutputsChanged = [this](std::uint32_t name, bool added) { outputChanged(name, added); };
    if (globals.seat) {
        input_ = std::make_unique<SeatInput>(globals.seat);
        input_->shm = globals.shm;
        input_->compositor = globals.compositor;
        // Returns false for a surface that is not in surfaces_, on which SeatInput drops the
        // pointer event.
        input_->locate = [this](wl_surface* surface, Point& origin, int& scale) {
            for (const auto& [name, output] : surfaces_) {
                if (output->surface() == surface) {
                    origin = {output->info().area.left, output->info().area.top};
                    scale = output->info().scale;
                    return true;
                }
            }
            return false;
        };
        // Checked at each event, not once here, because the owner can set its callbacks only after
        // construction.
        input_->onKey = [this](const KeyInput& key) {
            if (onKey)
                onKey(key);
        };
        input_->onPointer = [this](const PointerInput& pointer) {
            if (onPointer)
                onPointer(pointer);
        };
    }
    // What the outputs say of themselves, and what the seat has.
    wl_display_roundtrip(compositor_->display());
    // The first roundtrip brings the seat's capabilities, on which SeatInput asks for keyboard and
    // pointer; their first events, such as the keymap, need this second one.
    wl_display_roundtrip(compositor_->display());
}

SaverScreen::~SaverScreen()
{
    uncover();
    if (current == this)
        current = nullptr;
}

void SaverScreen::outputChanged(std::uint32_t name, bool added)
{
    if (!added) {
        surfaces_.erase(name);
        outputs_.erase(name);
        if (onDesktopChanged)
            onDesktopChanged();
        return;
    }
    auto& globals = compositor_->globals();
    const auto found = globals.outputs.find(name);
    if (found == globals.outputs.end())
        return;
    // The listeners keep the raw pointer to this state. It stays good when the unique_ptr moves
    // into the map, since the object itself does not move.
    auto state = std::make_unique<OutputState>();
    state->screen = this;
    state->name = name;
    wl_output_add_listener(found->second, &OutputState::Listener, state.get());
    if (globals.outputManager) {
        state->placement = zxdg_output_manager_v1_get_xdg_output(globals.outputManager, found->second);
        zxdg_output_v1_add_listener(state->placement, &OutputState::PlacementListener, state.get());
    }
    outputs_[name] = std::move(state);
}

void SaverScreen::outputDone(std::uint32_t name)
{
    const auto state = outputs_.find(name);
    if (state == outputs_.end())
        return;
    const bool known = surfaces_.count(name) != 0;
    if (known)
        surfaces_[name]->setInfo(state->second->info());
    else if (covered())
        addSurface(name); // an output plugged in while the saver shows
    if (onDesktopChanged)
        onDesktopChanged();
}

// The left and top of the union are dropped: one 1920x1080 output at (100, 0) gives {0, 0, 2020,
// 1080}. The 640x480 stands in while the union is empty.
Rect SaverScreen::desktop() const
{
    Rect all;
    for (const auto& [name, state] : outputs_)
        all = all.united(state->info().area);
    if (all.isEmpty())
        return {0, 0, 640, 480};
    return {0, 0, all.right, all.bottom};
}

std::vector<OutputInfo> SaverScreen::outputInfos() const
{
    std::vector<OutputInfo> infos;
    for (const auto& [name, state] : outputs_)
        infos.push_back(state->info());
    return infos;
}

void SaverScreen::addSurface(std::uint32_t name)
{
    auto& globals = compositor_->globals();
    const auto output = globals.outputs.find(name);
    const auto state = outputs_.find(name);
    if (output == globals.outputs.end() || state == outputs_.end())
        return;
    auto surface = std::make_unique<OutputSurface>(globals, name, output->second);
    surface->setInfo(state->second->info());
    // The callback is stored in the surface it points to, so the raw pointer does not outlive it.
    // The origin is read at each configure because setInfo() may have moved the output.
    OutputSurface* raw = surface.get();
    surface->onConfigured = [this, raw] {
        // A new size: the whole output is drawn again from what the saver shows.
        if (!lastSource_)
            return;
        const Point origin{raw->info().area.left, raw->info().area.top};
        raw->present(raw->info().area, [this, origin](Bitmap& into, const Rect& area) { lastSource_(into, origin, area); });
    };
    surfaces_[name] = std::move(surface);
}

void SaverScreen::showPointer(bool shown)
{
    if (!input_)
        return;
    input_->showPointer(shown);
    compositor_->flush();
}

bool SaverScreen::keyboardHeldElsewhere() const
{
    using namespace std::chrono;
    // A seat without a keyboard has nothing for another to hold.
    return covered() && input_ && input_->seatHasKeyboard() && !hasKeyboard() && steady_clock::now() - coveredAt_ > seconds(1);
}

// May be called again while covered: outputs that have a surface keep it, but the keyboard's grace
// second starts anew.
void SaverScreen::cover(bool holdEveryInput)
{
    coveredAt_ = std::chrono::steady_clock::now();
    // Watched from the program's loop, which exists by now (the toolkit starts after start()).
    if (!watch_)
        watch_ = std::make_unique<DescriptorWatch>(compositor_->descriptor(), [this] { readEvents(); });
    for (const auto& [name, state] : outputs_) {
        if (!surfaces_.count(name))
            addSurface(name);
    }
    holdAllInput(holdEveryInput);
    waitForSizes();
}

void SaverScreen::waitForSizes()
{
    using namespace std::chrono;
    const auto until = steady_clock::now() + seconds(1);
    // A closed surface will get no size, so it counts as settled; with no surfaces at all the wait
    // ends at once.
    auto allSized = [this] {
        for (const auto& [name, surface] : surfaces_) {
            if (!surface->configured() && !surface->closed())
                return false;
        }
        return true;
    };
    while (!allSized() && steady_clock::now() < until && compositor_->alive()) {
        // The requests must leave the client's buffer first, or the compositor would have nothing
        // to answer. The 50 ms poll keeps a silent compositor from holding the loop much past its
        // deadline.
        compositor_->flush();
        pollfd ready{compositor_->descriptor(), POLLIN, 0};
        ::poll(&ready, 1, 50);
        compositor_->dispatch();
    }
}

// Repeating a call is harmless: inputInhibitor_ tells whether the hold is in place, and destroying
// it gives other clients their input back.
void SaverScreen::holdAllInput(bool hold)
{
    holdAllInput_ = hold;
    auto& globals = compositor_->globals();
    if (hold && globals.inputInhibitManager && !inputInhibitor_)
        inputInhibitor_ = zwlr_input_inhibit_manager_v1_get_inhibitor(globals.inputInhibitManager);
    if (!hold && inputInhibitor_) {
        zwlr_input_inhibitor_v1_destroy(inputInhibitor_);
        inputInhibitor_ = nullptr;
    }
    compositor_->flush();
}

void SaverScreen::uncover()
{
    // Surfaces go before lastSource_, since their drawing callbacks call it. The outputs and the
    // watch stay, so cover() can follow again.
    surfaces_.clear();
    holdAllInput(false);
    lastSource_ = nullptr;
    if (compositor_)
        compositor_->flush();
}

void SaverScreen::present(const Rect& area, Source source)
{
    // Stored before the loop because the callbacks below read the member, not the parameter. Each
    // surface gets the same desktop area, and its origin tells the source where that output
    // begins.
    lastSource_ = std::move(source);
    for (const auto& [name, surface] : surfaces_) {
        const Point origin{surface->info().area.left, surface->info().area.top};
        surface->present(area, [this, origin](Bitmap& into, const Rect& desktopArea) { lastSource_(into, origin, desktopArea); });
    }
    compositor_->flush();
}

void SaverScreen::readEvents()
{
    if (!compositor_->dispatch() || !compositor_->alive()) {
        // A closed connection stays readable, so an enabled watch would fire without end. cover()
        // does not enable it again.
        watch_->setEnabled(false);
        if (onLost)
            onLost();
        return;
    }
    // Handlers run by the dispatch may have queued requests, which would otherwise wait for the
    // next flush.
    compositor_->flush();
}

}
