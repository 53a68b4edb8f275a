/*
 * Connects to the compositor, binds the globals its registry announces and keeps them in a Globals
 * object that the registry listener fills. connect() hands out a Compositor only after one round
 * trip has brought the first globals, a compositor and shared memory among them. From then on the
 * owner waits on descriptor(), takes events in with dispatch() and sends requests with flush();
 * registry events handled on the way keep the output map current and reach onOutputsChanged.
 */
#include "platform/wayland/Compositor.h"

#include "platform/wayland/Globals.h"

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "wlr-input-inhibitor-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace platform::wayland {

namespace {

// Binds at the lower of the two versions, since asking for more than was offered is a protocol
// error. A seat wanted at 5 is bound at 5 when 7 is offered, and at 3 when 3 is.
template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered, std::uint32_t wanted)
{
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

void globalAdded(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    auto& g = *static_cast<Compositor::Globals*>(data);
    // As a string_view, == compares the text; two plain char pointers would compare addresses.
    const std::string_view kind(interface);
    if (kind == wl_compositor_interface.name)
        g.compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
    else if (kind == wl_shm_interface.name)
        g.shm = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    else if (kind == wl_seat_interface.name && !g.seat)
        g.seat = bind<wl_seat>(registry, name, wl_seat_interface, version, 5);
    else if (kind == zwlr_layer_shell_v1_interface.name)
        g.layerShell = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 4);
    else if (kind == zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name)
        g.shortcutsInhibitManager = bind<zwp_keyboard_shortcuts_inhibit_manager_v1>(
            registry, name, zwp_keyboard_shortcuts_inhibit_manager_v1_interface, version, 1);
    else if (kind == zwlr_input_inhibit_manager_v1_interface.name)
        g.inputInhibitManager = bind<zwlr_input_inhibit_manager_v1>(registry, name, zwlr_input_inhibit_manager_v1_interface, version, 1);
    else if (kind == zxdg_output_manager_v1_interface.name)
        g.outputManager = bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 2);
    else if (kind == "ext_idle_notifier_v1") {
        // Noted but not bound: IdleWatch::open() binds it later, by the name kept here.
        g.idleNotify = true;
        g.idleNotifyName = name;
        g.idleNotifyVersion = version;
    } else if (kind == "org_kde_kwin_idle") {
        g.kdeIdle = true;
        g.kdeIdleName = name;
        g.kdeIdleVersion = version;
    }
    else if (kind == wl_output_interface.name) {
        // Version 2 tells the output's scale, for a picture drawn in device pixels.
        g.outputs[name] = bind<wl_output>(registry, name, wl_output_interface, version, 2);
        // During connect() no callback can be set yet, so the outputs present at the start are not
        // reported here; they are read from outputs().
        if (g.owner && g.owner->onOutputsChanged)
            g.owner->onOutputsChanged(name, true);
    }
}

void globalRemoved(void* data, wl_registry*, std::uint32_t name)
{
    auto& g = *static_cast<Compositor::Globals*>(data);
    // Removal is announced for every kind of global by number alone. A name that is not in the map
    // belongs to something other than an output and is ignored.
    const auto found = g.outputs.find(name);
    if (found == g.outputs.end())
        return;
    wl_output_destroy(found->second);
    g.outputs.erase(found);
    if (g.owner && g.owner->onOutputsChanged)
        g.owner->onOutputsChanged(name, false);
}

constexpr wl_registry_listener RegistryListener{globalAdded, globalRemoved};

}

// Must run while the display is still connected, as the destroy calls work through it. Globals
// that were never announced are still null and are skipped.
Compositor::Globals::~Globals()
{
    for (const auto& [name, output] : outputs)
        wl_output_destroy(output);
    if (inputInhibitManager)
        zwlr_input_inhibit_manager_v1_destroy(inputInhibitManager);
    if (outputManager)
        zxdg_output_manager_v1_destroy(outputManager);
    if (shortcutsInhibitManager)
        zwp_keyboard_shortcuts_inhibit_manager_v1_destroy(shortcutsInhibitManager);
    if (layerShell)
        zwlr_layer_shell_v1_destroy(layerShell);
    if (seat)
        wl_seat_destroy(seat);
    if (shm)
        wl_shm_destroy(shm);
    if (compositor)
        wl_compositor_destroy(compositor);
    if (registry)
        wl_registry_destroy(registry);
}

std::unique_ptr<Compositor> Compositor::connect()
{
    // Only the name WAYLAND_DISPLAY gives: without it there is no Wayland session, whatever
    // socket a default name might find.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return nullptr;
    wl_display* display = wl_display_connect(name);
    if (!display)
        return nullptr;
    // The constructor is private, which rules out make_unique. From here the object owns the
    // display, so a failed bindGlobals() disconnects it through the destructor.
    std::unique_ptr<Compositor> compositor(new Compositor(display));
    if (!compositor->bindGlobals())
        return nullptr;
    return compositor;
}

Compositor::Compositor(wl_display* display) : display_(display), globals_(std::make_unique<Globals>())
{
    globals_->owner = this;
}

Compositor::~Compositor()
{
    // Reset by hand, because members are destroyed after this body, when the display would already
    // be gone.
    globals_.reset();
    wl_display_disconnect(display_);
}

bool Compositor::bindGlobals()
{
    globals_->registry = wl_display_get_registry(display_);
    // The listener has to be in place before the round trip, which is what runs globalAdded() for
    // the globals announced.
    wl_registry_add_listener(globals_->registry, &RegistryListener, globals_.get());
    if (wl_display_roundtrip(display_) < 0)
        return false;
    const Globals& g = *globals_;
    if (!g.compositor || !g.shm)
        return false; // no compositor a window could be shown on
    // The offers are taken once. A global that appears later changes Globals but not these flags.
    offers_.layerShell = g.layerShell != nullptr;
    offers_.shortcutsInhibitor = g.shortcutsInhibitManager != nullptr;
    offers_.inputInhibitor = g.inputInhibitManager != nullptr;
    offers_.idleNotify = g.idleNotify;
    offers_.kdeIdle = g.kdeIdle;
    return true;
}

std::vector<std::uint32_t> Compositor::outputs() const
{
    // The map is ordered by global name, so the list ascends by that number and says nothing of
    // how the monitors lie.
    std::vector<std::uint32_t> names;
    for (const auto& [name, output] : globals_->outputs)
        names.push_back(name);
    return names;
}

// Tells of an error some earlier read or write met; it does not itself probe the connection.
bool Compositor::alive() const { return wl_display_get_error(display_) == 0; }

int Compositor::descriptor() const { return wl_display_get_fd(display_); }

bool Compositor::dispatch()
{
    // The reading half of the protocol's rule: prepare, read what is there, then dispatch.
    while (wl_display_prepare_read(display_) != 0) {
        // Preparing fails while events are still queued, so they are handled first. Their
        // listeners may run here, before anything is read.
        if (wl_display_dispatch_pending(display_) < 0)
            return false;
    }
    // A zero timeout makes this a look, not a wait. Once prepared, the read must be ended by
    // either reading or cancelling, or a later reader could block.
    pollfd ready{descriptor(), POLLIN, 0};
    if (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
        if (wl_display_read_events(display_) < 0)
            return false;
    } else {
        wl_display_cancel_read(display_);
    }
    // Reading just puts events in the queue; this call runs their listeners.
    return wl_display_dispatch_pending(display_) >= 0;
}

bool Compositor::roundtrip() { return wl_display_roundtrip(display_) >= 0; }

bool Compositor::flush()
{
    // EAGAIN means the socket's buffer is full, so this waits without limit until there is room
    // and goes on with the rest. If the compositor hangs up, poll() returns as well and the next
    // flush fails with another error.
    while (wl_display_flush(display_) < 0) {
        if (errno != EAGAIN)
            return false;
        pollfd writable{descriptor(), POLLOUT, 0};
        ::poll(&writable, 1, -1);
    }
    return true;
}

std::string noWayToHoldTheScreen()
{
    return "this desktop gives a program no way to hold the screen (its compositor offers no layer-shell), "
           "so the saver cannot keep typed keys from other windows";
}

}
