#include "platform/x11/SaverScreen.h"

#include "platform/drawing/DeviceCaps.h"
#include "platform/events/DescriptorWatch.h"
#include "platform/x11/ConvertingPut.h"
#include "platform/x11/KeyReader.h"
#include "platform/x11/RootProperty.h"
#include "platform/x11/SurfacePresenter.h"

#include <xcb/randr.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h> // a reply read only once it has come

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::x11 {

namespace {

template <typename T> using Reply = std::unique_ptr<T, void (*)(void*)>;

SaverScreen* current = nullptr;

// Another client's grab that lasts less than this (a menu, a drag) is waited out attempt by
// attempt; after it the grab is tried now and then, for as long as the saver runs.
constexpr auto EagerRetry = std::chrono::milliseconds(1500);
constexpr auto PatientRetry = std::chrono::milliseconds(500);
// A grab that ends tells its holder only by the focus or the pointer leaving its window, which
// the saver's window hears of and asks again at once (see handle). The server says nothing where
// the focus or the pointer was in the window itself, whose input then still comes to it, until
// another client grabs and they leave it. So asking again now and then is only a safety net:
// each time costs the server two grabs' worth of work and a wake.
constexpr auto ConfirmEvery = std::chrono::seconds(5);

xcb_connection_t* connect()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return connection;
}

}

SaverScreen* SaverScreen::start()
{
    static SaverScreen* screen = nullptr; // lives as long as the process, as the toolkit does
    if (screen) {
        current = screen;
        return screen;
    }
    xcb_connection_t* connection = connect();
    if (!connection)
        return nullptr;
    xcb_connection_t* drawing = connect();
    if (!drawing) {
        xcb_disconnect(connection);
        return nullptr;
    }
    screen = new SaverScreen(connection, drawing, SurfacePresenter::sharedMemoryOn(drawing));
    current = screen;
    return screen;
}

SaverScreen* SaverScreen::active() { return current; }

SaverScreen::SaverScreen(xcb_connection_t* connection, xcb_connection_t* drawing, std::optional<std::uint8_t> completion)
    : connection_(connection), drawing_(drawing), presenter_(std::make_unique<SurfacePresenter>(drawing, completion))
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    depth_ = screen->root_depth;
    size_ = {screen->width_in_pixels, screen->height_in_pixels};
    // What the saver tells of the display's colours is the screen's, not the toolkit's off screen.
    setDrawnScreenBits(depth_);
    // A screen of fewer bits gets converted pixels; one whose pixels cannot be made says so.
    if (depth_ != 24 && depth_ != 32)
        problem_ = ConvertingPut(connection_, root_).problem();
    // Every other top-level window's mapping and stacking, and the screen's size.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEvents);
    // Monitors set, added or taken away.
    if (const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection_, &xcb_randr_id); randr && randr->present) {
        randrEvent_ = randr->first_event;
        xcb_randr_select_input(connection_, root_,
            XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE
                | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
    }
    monitors_ = readMonitors();
    xcb_flush(connection_);
}

SaverScreen::~SaverScreen()
{
    uncover();
    watch_.reset();
    presenter_.reset(); // it talks to the server on the drawing connection
    converting_.reset();
    keys_.reset();
    xcb_disconnect(drawing_);
    xcb_disconnect(connection_);
    if (current == this)
        current = nullptr;
}

Rect SaverScreen::desktop() const
{
    // Every monitor together; the desktop's rectangle starts at (0, 0), so a monitor that does
    // not starts where it lies.
    Rect all;
    for (const Rect& monitor : monitors_)
        all = all.united(monitor);
    if (all.isEmpty())
        return {0, 0, size_.width, size_.height};
    return {0, 0, all.right, all.bottom};
}

std::vector<Rect> SaverScreen::readMonitors() const
{
    std::vector<Rect> areas;
    const Reply<xcb_randr_get_monitors_reply_t> reply(
        xcb_randr_get_monitors_reply(connection_, xcb_randr_get_monitors(connection_, root_, 1), nullptr), std::free);
    if (reply) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem; xcb_randr_monitor_info_next(&it))
            areas.push_back({it.data->x, it.data->y, it.data->x + it.data->width, it.data->y + it.data->height});
    }
    if (areas.empty())
        areas.push_back({0, 0, size_.width, size_.height});
    return areas;
}

void SaverScreen::monitorsChanged()
{
    std::vector<Rect> now = readMonitors();
    if (now == monitors_)
        return;
    monitors_ = std::move(now);
    if (onDesktopChanged)
        onDesktopChanged();
}

void SaverScreen::setArea(const Rect& area)
{
    if (!window_ || area.isEmpty())
        return;
    const std::uint32_t values[] = {std::uint32_t(area.left), std::uint32_t(area.top), std::uint32_t(area.width()),
        std::uint32_t(area.height())};
    xcb_configure_window(connection_, window_,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(connection_);
}

std::string SaverScreen::rootProperty(const char* name) const { return x11::rootProperty(connection_, root_, name); }

Point SaverScreen::pointerPosition() const
{
    const Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr), std::free);
    return reply ? Point{reply->root_x, reply->root_y} : Point{};
}

std::uint32_t SaverScreen::blankCursor()
{
    if (blank_)
        return blank_;
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, 1, pixmap, root_, 1, 1);
    blank_ = xcb_generate_id(connection_);
    xcb_create_cursor(connection_, blank_, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_pixmap(connection_, pixmap);
    return blank_;
}

void SaverScreen::cover(Pixel backdrop, const std::string& title)
{
    if (window_ || !problem_.empty())
        return;
    // Input comes in on this connection from now on; the loop reads it as it arrives.
    if (!watch_)
        watch_ = std::make_unique<DescriptorWatch>(xcb_get_file_descriptor(connection_), [this] { readEvents(); });

    window_ = xcb_generate_id(connection_);
    // A window of the screen's own visual shows 32-bit pixels as they are where it is 24 or 32
    // bits deep; any other gets converted pixels.
    std::uint32_t background = depth_ == 32 ? backdrop : backdrop & 0xFFFFFFu;
    const Rect area = desktop();
    const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS
        | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_EXPOSURE
        | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_LEAVE_WINDOW;
    // The background value is set once the window exists: an indexed visual's comes from its map.
    const std::uint32_t values[] = {0, 1, events, blankCursor()};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, std::int16_t(area.left), std::int16_t(area.top),
        std::uint16_t(std::max(area.width(), 1)), std::uint16_t(std::max(area.height(), 1)), 0,
        XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_CURSOR, values);
    if (depth_ != 24 && depth_ != 32) {
        ConvertingPut::takeDefaultColormap(connection_, window_);
        converting_ = std::make_unique<ConvertingPut>(connection_, window_);
        converting_->keepExact(backdrop);
        background = converting_->valueOf(backdrop);
    }
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXEL, &background);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
        std::uint32_t(title.size()), title.data());
    static constexpr char windowClass[] = "vantrel\0Vantrel";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        sizeof windowClass, windowClass);
    xcb_map_window(connection_, window_);
    raise();
    presenter_->bind(window_, depth_, converting_.get());
    // Mapped, the window shows its background all over: the background needs no fill.
    presenter_->windowCleared(backdrop);
    xcb_flush(connection_);

    // The input is held at once, before anything is drawn: no key may reach another window
    // while the first picture goes out.
    forgetConfirmation();
    keyboardGrabbed_ = pointerGrabbed_ = keyboardElsewhere_ = false;
    grabWantedSince_ = nextGrabAttempt_ = Clock::now();
    tryGrab();
    restackWanted_ = true;
}

void SaverScreen::uncover()
{
    if (!window_)
        return;
    settle();
    // The input goes back to whoever had it before, not to a window that is going away.
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
    window_ = 0;
    forgetConfirmation();
    keyboardGrabbed_ = pointerGrabbed_ = keyboardElsewhere_ = false;
    converting_.reset();
    presenter_->bind(0, depth_, nullptr);
}

void SaverScreen::showPointer(bool shown)
{
    if (shown == pointerShown_ || !window_)
        return;
    pointerShown_ = shown;
    // Shown, the window takes the root window's arrow, which the desktop chose.
    const std::uint32_t cursor = shown ? std::uint32_t(XCB_CURSOR_NONE) : blankCursor();
    xcb_change_window_attributes(connection_, window_, XCB_CW_CURSOR, &cursor);
    if (pointerGrabbed_) {
        // The grab names its own cursor: take it again with the new one.
        forgetConfirmation();
        pointerGrabbed_ = tookPointer(askPointer());
    }
    xcb_flush(connection_);
}

unsigned SaverScreen::askKeyboard()
{
    return xcb_grab_keyboard(connection_, 0, window_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC).sequence;
}

unsigned SaverScreen::askPointer()
{
    const std::uint16_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    return xcb_grab_pointer(connection_, 0, window_, events, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE,
        pointerShown_ ? std::uint32_t(XCB_CURSOR_NONE) : blankCursor(), XCB_CURRENT_TIME)
        .sequence;
}

bool SaverScreen::tookKeyboard(unsigned asked)
{
    const Reply<xcb_grab_keyboard_reply_t> reply(
        xcb_grab_keyboard_reply(connection_, xcb_grab_keyboard_cookie_t{asked}, nullptr), std::free);
    // The server's own answer: only it tells another client's grab from a window not viewable yet.
    keyboardElsewhere_ = reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

bool SaverScreen::tookPointer(unsigned asked)
{
    const Reply<xcb_grab_pointer_reply_t> reply(
        xcb_grab_pointer_reply(connection_, xcb_grab_pointer_cookie_t{asked}, nullptr), std::free);
    return reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void SaverScreen::tryGrab()
{
    const auto now = Clock::now();
    if (!window_ || now < nextGrabAttempt_)
        return;
    // Both asked before either answer is read: one round trip.
    const std::optional<unsigned> keyboard = keyboardGrabbed_ ? std::nullopt : std::optional(askKeyboard());
    const std::optional<unsigned> pointer = pointerGrabbed_ ? std::nullopt : std::optional(askPointer());
    if (keyboard)
        keyboardGrabbed_ = tookKeyboard(*keyboard);
    if (pointer)
        pointerGrabbed_ = tookPointer(*pointer);
    if (keyboardGrabbed_ && pointerGrabbed_) {
        nextConfirm_ = now + ConfirmEvery;
        return;
    }
    // Another client holds a grab; the window still shows, and takes whatever input reaches it.
    nextGrabAttempt_ = now + (now - grabWantedSince_ < EagerRetry ? Clock::duration::zero() : Clock::duration(PatientRetry));
}

void SaverScreen::confirmGrab()
{
    const auto now = Clock::now();
    if (now < nextConfirm_)
        return;
    nextConfirm_ = now + ConfirmEvery;
    // Asking again for a grab this program holds changes nothing; one it lost comes back the
    // moment the server reads the request, or turns out to be another client's now. The answers
    // are read by a later pass, once they are there: waiting for them would cost the loop a
    // sleep and a wake of their own, four times a second.
    confirming_ = Confirming{askKeyboard(), askPointer()}; // asked in this order
    xcb_flush(connection_);
}

void SaverScreen::takeConfirmation()
{
    // The pointer's answer, if it has come, read without waiting (an error is no grab).
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(connection_, confirming_->pointer, &reply, &error))
        return; // a pass to come reads it
    std::free(error);
    const Reply<xcb_grab_pointer_reply_t> pointer(static_cast<xcb_grab_pointer_reply_t*>(reply), std::free);
    // Answers come in the order asked: the keyboard's is here already, and reading it waits for nothing.
    const unsigned keyboard = confirming_->keyboard;
    confirming_.reset();
    keyboardGrabbed_ = tookKeyboard(keyboard);
    pointerGrabbed_ = pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    if (keyboardGrabbed_ && pointerGrabbed_)
        return;
    grabWantedSince_ = nextGrabAttempt_ = Clock::now();
    tryGrab();
}

void SaverScreen::forgetConfirmation()
{
    // The grabs were asked for anew, or went with the window: an older answer would mislead.
    if (!confirming_)
        return;
    xcb_discard_reply(connection_, confirming_->keyboard);
    xcb_discard_reply(connection_, confirming_->pointer);
    confirming_.reset();
}

void SaverScreen::keep()
{
    if (!window_)
        return;
    if (restackWanted_) {
        restackWanted_ = false;
        restack();
    }
    if (confirming_ && !(keyboardGrabbed_ && pointerGrabbed_))
        forgetConfirmation(); // a grab known lost meanwhile is asked for at once, below
    if (confirming_)
        takeConfirmation();
    else if (keyboardGrabbed_ && pointerGrabbed_)
        confirmGrab();
    else
        tryGrab();
    // The answers waited for above may have brought events along, which the connection's
    // watch will not hear of: they are read already. Taking them costs no system call.
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        handle(event);
        std::free(event);
    }
}

void SaverScreen::restack()
{
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr), std::free);
    if (!tree)
        return;
    // Children come bottom first: whatever viewable window lies above the saver's covers it.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    const auto at = std::find(children, children + count, window_);
    if (at == children + count)
        return;
    std::vector<xcb_get_window_attributes_cookie_t> above;
    for (const xcb_window_t* w = at + 1; w != children + count; ++w)
        above.push_back(xcb_get_window_attributes(connection_, *w));
    bool covered = false;
    for (const auto& cookie : above) {
        const Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(connection_, cookie, nullptr), std::free);
        // Unmapped and input-only windows show nothing, and the grab keeps input from them.
        if (a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            covered = true;
    }
    if (covered)
        raise();
}

void SaverScreen::raise()
{
    // While the server's own screen saver is on, its window stays topmost and the server lists
    // no window above it; one that only takes the pointer (an idle watcher's) shows nothing,
    // so the saver goes right below it, where every other client still sees it.
    std::uint32_t values[2] = {XCB_WINDOW_NONE, XCB_STACK_MODE_ABOVE};
    const Reply<xcb_screensaver_query_info_reply_t> info(
        xcb_screensaver_query_info_reply(connection_, xcb_screensaver_query_info(connection_, root_), nullptr), std::free);
    if (info && info->state == XCB_SCREENSAVER_STATE_ON && info->saver_window) {
        const Reply<xcb_get_window_attributes_reply_t> saver(
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, info->saver_window), nullptr),
            std::free);
        if (saver && saver->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            values[0] = info->saver_window, values[1] = XCB_STACK_MODE_BELOW;
    }
    if (values[0] != XCB_WINDOW_NONE)
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    else
        xcb_configure_window(connection_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &values[1]);
    xcb_flush(connection_);
}

Bitmap SaverScreen::makeSurface(Size size)
{
    settle(); // the old tiles may still be being read
    return presenter_->makeSurface(size);
}

void SaverScreen::present(const Bitmap& surface, const Rect& area)
{
    if (window_)
        presenter_->present(surface, area);
}

void SaverScreen::putPixels(const Bitmap& pixels, Point at)
{
    if (window_)
        presenter_->putPixels(pixels, at);
}

void SaverScreen::settle() { presenter_->settle([](xcb_generic_event_t*) {}); }

void SaverScreen::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handle(event);
        std::free(event);
    }
    if (xcb_connection_has_error(connection_)) {
        if (watch_)
            watch_->setEnabled(false);
        window_ = 0;
        presenter_->connectionBroke();
        if (onLost)
            onLost();
    }
}

void SaverScreen::handle(const void* raw)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    if (keys_ && keys_->xkbEvent(raw))
        return;
    const std::uint8_t type = event->response_type & 0x7F;
    if (randrEvent_ && (type == randrEvent_ || type == randrEvent_ + 1)) {
        monitorsChanged();
        return;
    }
    switch (event->response_type & 0x7F) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        const auto* key = static_cast<const xcb_key_press_event_t*>(raw);
        // The keymap is read at the first key: it takes round trips the first picture need not wait for.
        if (!keys_)
            keys_ = std::make_unique<KeyReader>(connection_);
        if (onKey)
            onKey(keys_->read(key->detail, key->state, (event->response_type & 0x7F) == XCB_KEY_PRESS));
        break;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto* button = static_cast<const xcb_button_press_event_t*>(raw);
        // Buttons 4 to 7 are the wheel's turns: no click.
        if (button->detail < 1 || button->detail > 3 || !onPointer)
            break;
        PointerInput input;
        input.kind = (event->response_type & 0x7F) == XCB_BUTTON_PRESS ? PointerInput::Kind::Press : PointerInput::Kind::Release;
        input.position = {button->root_x, button->root_y};
        input.button = button->detail;
        onPointer(input);
        break;
    }
    case XCB_MOTION_NOTIFY: {
        const auto* motion = static_cast<const xcb_motion_notify_event_t*>(raw);
        if (onPointer) {
            PointerInput input;
            input.position = {motion->root_x, motion->root_y};
            onPointer(input);
        }
        break;
    }
    case XCB_EXPOSE: {
        const auto* expose = static_cast<const xcb_expose_event_t*>(raw);
        if (expose->window == window_) {
            presenter_->windowCleared(std::nullopt);
            if (onExposed)
                onExposed({expose->x, expose->y, expose->x + expose->width, expose->y + expose->height});
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* unmap = static_cast<const xcb_unmap_notify_event_t*>(raw);
        // Unmapped by another client: the server took the grabs away with it.
        if (unmap->window == window_ && window_) {
            xcb_map_window(connection_, window_);
            keyboardGrabbed_ = pointerGrabbed_ = false;
            grabWantedSince_ = nextGrabAttempt_ = Clock::now();
            restackWanted_ = true;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(raw);
        if (configure->window == root_) {
            size_ = {configure->width, configure->height};
            monitorsChanged();
            break;
        }
        restackWanted_ = true;
        break;
    }
    case XCB_FOCUS_OUT:
    case XCB_LEAVE_NOTIFY: {
        // The keyboard's focus or the pointer left the window: a grab may have been broken (the
        // server's keys for breaking grabs), and another client may be about to take the
        // keyboard. The grabs are asked for again at this very pass; an answer still awaited
        // may tell of the time before.
        const bool leave = (event->response_type & 0x7F) == XCB_LEAVE_NOTIFY;
        const xcb_window_t from = leave ? static_cast<const xcb_leave_notify_event_t*>(raw)->event
                                        : static_cast<const xcb_focus_out_event_t*>(raw)->event;
        if (from == window_ && window_) {
            forgetConfirmation();
            nextConfirm_ = Clock::time_point{};
        }
        break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
    case XCB_REPARENT_NOTIFY:
        restackWanted_ = true;
        break;
    default:
        break;
    }
}

}
