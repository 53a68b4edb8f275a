/*
 * Uses the X server's own idle timer, through its screen-saver extension, to learn when a saver
 * should start and stop. open() connects, gives up if another saver is at work, registers a window
 * that draws nothing, selects the state events and notes the old timer settings, which the
 * connection's destructor puts back. After that a descriptor watch calls takeEvents(), which
 * drains xcb's queue and reports changes of state. Calls that wait for a reply may pull events
 * into that queue unseen by the watch, so timeout() and catchUp() drain it too.
 */
#include "platform/desktop/ServerScreenSaver.h"

#include "platform/events/DescriptorWatch.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Replies and errors of xcb come in malloc'd blocks.
template <typename T>
struct Freed {
    T* p = nullptr;
    explicit Freed(T* value) : p(value) {}
    ~Freed() { std::free(p); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

constexpr std::uint8_t AccessError = 10; // BadAccess: another client holds the attributes

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // The 1 asks only for an atom that already exists, so looking for a mark does not create it.
    Freed reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A program of the other kind keeps its own timer and marks one of its windows with this
// property rather than registering with the server.
bool anotherSaverWindowExists(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t mark = atom(c, "_SCREENSAVER_VERSION");
    if (mark == XCB_ATOM_NONE)
        return false; // nobody ever named the property, so nobody set it
    Freed tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree.p);
    const int count = xcb_query_tree_children_length(tree.p);
    std::vector<xcb_get_property_cookie_t> cookies;
    // All requests go out before any reply is awaited, so many windows cost about one round trip.
    // Length 0 asks for no data: the type in the reply already tells whether the property is
    // there.
    for (int i = 0; i < count; ++i)
        cookies.push_back(xcb_get_property(c, 0, children[i], mark, XCB_ATOM_STRING, 0, 0));
    bool found = false;
    // Replies are fetched even after a match, since those left unread would pile up in the
    // connection.
    for (auto cookie : cookies) {
        Freed reply(xcb_get_property_reply(c, cookie, nullptr));
        found = found || (reply && reply->type != XCB_ATOM_NONE);
    }
    return found;
}

xcb_cursor_t invisibleCursor(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, pixmap, root, 1, 1);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    // A new pixmap's contents are undefined, hence the fill with 0. The pixmap is the cursor's
    // mask too, and a 0 there means that no pixel shows.
    const std::uint32_t zero = 0;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &zero);
    const xcb_rectangle_t all{0, 0, 1, 1};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    const xcb_cursor_t cursor = xcb_generate_id(c);
    xcb_create_cursor(c, cursor, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    return cursor;
}

}

std::string ServerScreenSaver::canonicalDisplayName(const char* name)
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!name || !xcb_parse_display(name, &host, &display, &screen))
        return name ? name : "";
    // The screen number is dropped, so ":0" and ":0.1" both give ":0": they name the same server.
    std::string result = std::string(host ? host : "") + ":" + std::to_string(display);
    std::free(host);
    return result;
}

// Owns the connection, so the early returns in open() that follow its creation disconnect too. The
// server's settings are put back only when registration went through, and not over a broken
// connection, which could carry nothing.
struct ServerScreenSaver::Connection {
    xcb_connection_t* c = nullptr;
    xcb_screen_t* screen = nullptr;
    std::uint8_t firstEvent = 0;
    // What the server's timer was set to before us, put back when we go.
    std::uint16_t originalTimeout = 0;
    std::uint16_t originalInterval = 0;
    std::uint8_t preferBlanking = 0;
    std::uint8_t allowExposures = 0;
    bool suspended = false;
    bool registered = false;

    ~Connection()
    {
        if (!c)
            return;
        if (registered && !xcb_connection_has_error(c)) {
            xcb_set_screen_saver(c, std::int16_t(originalTimeout), std::int16_t(originalInterval), preferBlanking,
                                 allowExposures);
            xcb_screensaver_unset_attributes(c, screen->root);
            // A round trip, so both reach the server before the connection goes.
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
        xcb_disconnect(c);
    }
};

ServerScreenSaver::Opened ServerScreenSaver::open()
{
    Opened result;
    const char* name = std::getenv("DISPLAY");
    result.detail = name ? name : "";
    if (!name || !*name) {
        result.failure = Failure::NoDisplay;
        return result;
    }
    auto connection = std::make_unique<Connection>();
    int screenNumber = 0;
    // xcb_connect reads DISPLAY itself and returns an object even on failure, which still has to
    // be disconnected.
    connection->c = xcb_connect(nullptr, &screenNumber);
    xcb_connection_t* c = connection->c;
    if (xcb_connection_has_error(c)) {
        result.failure = Failure::NoDisplay;
        return result;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    connection->screen = screens.data;
    const xcb_window_t root = connection->screen->root;

    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_screensaver_id);
    if (!extension || !extension->present) {
        result.failure = Failure::NoExtension;
        return result;
    }
    connection->firstEvent = extension->first_event;
    // Suspending came with version 1.1 of the extension, so that is the version announced; the
    // answer itself is not used.
    std::free(xcb_screensaver_query_version_reply(c, xcb_screensaver_query_version(c, 1, 1), nullptr));

    if (anotherSaverWindowExists(c, root)) {
        result.failure = Failure::AnotherSaver;
        result.detail = "xscreensaver";
        return result;
    }

    // The window the server maps while the saver is on stays above every other window, so it
    // draws nothing (the saver we start shows through it) and only hides the pointer.
    const std::uint32_t values[] = {invisibleCursor(c, root)};
    Freed refused(xcb_request_check(c, xcb_screensaver_set_attributes_checked(
        c, root, 0, 0, connection->screen->width_in_pixels, connection->screen->height_in_pixels, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, 0, XCB_COPY_FROM_PARENT, XCB_CW_CURSOR, values)));
    if (refused) {
        result.failure = Failure::AnotherSaver;
        result.detail = refused->error_code == AccessError ? "another program" : "the server refused";
        return result;
    }
    connection->registered = true;
    xcb_screensaver_select_input(c, root, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);

    // Read before setTimeout() can change it. The blanking and exposure values are also sent along
    // unchanged by setTimeout().
    Freed timer(xcb_get_screen_saver_reply(c, xcb_get_screen_saver(c), nullptr));
    if (timer) {
        connection->originalTimeout = timer->timeout;
        connection->originalInterval = timer->interval;
        connection->preferBlanking = timer->prefer_blanking;
        connection->allowExposures = timer->allow_exposures;
    }
    xcb_flush(c);

    result.saver.reset(new ServerScreenSaver(std::move(connection)));
    result.saver->displayName_ = canonicalDisplayName(name);
    return result;
}

ServerScreenSaver::ServerScreenSaver(std::unique_ptr<Connection> connection) : connection_(std::move(connection))
{
    watch_ = std::make_unique<DescriptorWatch>(xcb_get_file_descriptor(connection_->c), [this] { takeEvents(); });
    // Events were selected in open() before this query, so a change after the answer still arrives
    // as an event and none falls between.
    Freed info(xcb_screensaver_query_info_reply(
        connection_->c, xcb_screensaver_query_info(connection_->c, connection_->screen->root), nullptr));
    on_ = info && info->state == XCB_SCREENSAVER_STATE_ON;
    takeEvents();
}

ServerScreenSaver::~ServerScreenSaver()
{
    // The watch must go while the descriptor is still open, before the connection closes it.
    watch_.reset();
}

void ServerScreenSaver::takeEvents()
{
    xcb_connection_t* c = connection_->c;
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        Freed owned(event);
        if ((event->response_type & 0x7f) != connection_->firstEvent + XCB_SCREENSAVER_NOTIFY)
            continue;
        const auto* notify = reinterpret_cast<const xcb_screensaver_notify_event_t*>(event);
        const bool on = notify->state == XCB_SCREENSAVER_STATE_ON;
        if (on == on_)
            continue;
        // Stored before the callback, so a callback that calls timeout() or catchUp(), and so
        // lands here again, compares with the new state.
        on_ = on;
        if (onStateChanged)
            onStateChanged(on);
    }
    if (xcb_connection_has_error(c)) {
        // A broken socket can stay readable, and the watch would then fire again and again.
        watch_->setEnabled(false);
        if (onConnectionLost)
            onConnectionLost();
    }
}

void ServerScreenSaver::setTimeout(int seconds)
{
    // The request carries a signed 16-bit value: 40000 would wrap to -25536, and -1 would mean the
    // server's default. 0 turns the timer off.
    const int clamped = seconds < 0 ? 0 : (seconds > 32767 ? 32767 : seconds);
    // No cycling: the saver we start runs as long as it likes.
    xcb_set_screen_saver(connection_->c, std::int16_t(clamped), 0, connection_->preferBlanking,
                         connection_->allowExposures);
    xcb_flush(connection_->c);
}

int ServerScreenSaver::timeout()
{
    Freed timer(xcb_get_screen_saver_reply(connection_->c, xcb_get_screen_saver(connection_->c), nullptr));
    // A reply may have brought events along; they wait in the queue, not on the socket.
    takeEvents();
    return timer ? timer->timeout : 0;
}

void ServerScreenSaver::catchUp()
{
    // The server sends earlier events ahead of a later reply, so after this round trip the changes
    // that came before the call are in the queue.
    std::free(xcb_get_input_focus_reply(connection_->c, xcb_get_input_focus(connection_->c), nullptr));
    takeEvents();
}

void ServerScreenSaver::suspend(bool suspended)
{
    // The server counts suspensions per client, and each needs its own resume; sending only
    // changes keeps that count at 0 or 1.
    if (suspended == connection_->suspended)
        return;
    connection_->suspended = suspended;
    xcb_screensaver_suspend(connection_->c, suspended ? 1 : 0);
    xcb_flush(connection_->c);
}

void ServerScreenSaver::resetIdle()
{
    // Acts like user input: it ends an active saver and starts the idle count anew. xcb buffers
    // requests, so the flush is what sends it now.
    xcb_force_screen_saver(connection_->c, XCB_SCREEN_SAVER_RESET);
    xcb_flush(connection_->c);
}

}
