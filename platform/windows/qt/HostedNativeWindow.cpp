#include "platform/windows/qt/HostedNativeWindow.h"

#include "platform/events/DescriptorWatch.h"
#include "platform/windows/Window.h"
#include "platform/x11/RoundTrip.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

template <typename T> using Reply = std::unique_ptr<T, void (*)(void*)>;

}

HostedNativeWindow::HostedNativeWindow(Window& owner, std::uint32_t host) : NativeWindow(owner), host_(host) {}

HostedNativeWindow::~HostedNativeWindow()
{
    watch_.reset();
    presenter_.reset(); // it talks to the server on the drawing connection
    converting_.reset();
    if (drawing_)
        xcb_disconnect(drawing_);
    if (!connection_)
        return;
    // The server would take the child down with the connection; say so at once instead.
    if (!gone_ && child_)
        xcb_destroy_window(connection_, child_);
    xcb_disconnect(connection_);
}

bool HostedNativeWindow::realize(Qt::WindowFlags, bool)
{
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_))
        return false;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, host_), nullptr), std::free);
    if (!geometry)
        return false;
    depth_ = geometry->depth;
    hostSize_ = {geometry->width, geometry->height};

    // The host's size changes and its end: several clients may listen to one window.
    const std::uint32_t hostEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, host_, XCB_CW_EVENT_MASK, &hostEvents);

    child_ = xcb_generate_id(connection_);
    // No background until the saver's colour is known (setBackdrop): nothing flashes before the
    // first picture; the host's visual and depth.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, child_, host_, 0, 0, std::max<std::uint16_t>(geometry->width, 1),
        std::max<std::uint16_t>(geometry->height, 1), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    // Once this connection has an answer, the child exists for the drawing connection too.
    x11::roundTrip(connection_);
    drawing_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(drawing_))
        return false;
    // A 24- or 32-bit host takes the surface's pixels as they are; any other is sent them converted.
    if (depth_ != 24 && depth_ != 32) {
        converting_.emplace(drawing_, child_);
        problem_ = converting_->problem();
        if (!problem_.empty())
            return false;
    }
    // A host on this machine's server reads the surface's tiles where they are; plain puts only
    // where it cannot map them.
    presenter_.emplace(drawing_, SurfacePresenter::sharedMemoryOn(drawing_));
    presenter_->bind(child_, depth_, converting_ ? &*converting_ : nullptr);

    watch_ = std::make_unique<DescriptorWatch>(xcb_get_file_descriptor(connection_), [this] { takeEvents(); });
    return true;
}

void HostedNativeWindow::setGeometry(const Rect& rect)
{
    if (!child_ || gone_)
        return;
    const std::uint32_t values[] = {std::uint32_t(rect.left), std::uint32_t(rect.top),
        std::uint32_t(std::max(rect.width(), 1)), std::uint32_t(std::max(rect.height(), 1))};
    xcb_configure_window(connection_, child_,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(connection_);
    wrote_ = true;
}

void HostedNativeWindow::setVisible(bool visible)
{
    if (!child_ || gone_ || visible == mapped_)
        return;
    mapped_ = visible;
    if (visible) {
        xcb_map_window(connection_, child_);
        // The puts come on the other connection: they must not reach the child before its
        // mapping, which would fill over them with the background.
        x11::roundTrip(connection_);
        // Mapped, the child shows its background pixel all over: the background needs no fill.
        presenter_->windowCleared(backdrop_);
    }
    else
        xcb_unmap_window(connection_, child_);
    xcb_flush(connection_);
    wrote_ = true;
}

Bitmap HostedNativeWindow::makeSurface(Size size)
{
    if (!presenter_)
        return {};
    settle(); // the old tiles may still be being read
    return presenter_->makeSurface(size);
}

void HostedNativeWindow::present(const Rect& dirty)
{
    if (presenter_ && mapped_ && !gone_)
        presenter_->present(owner().surface(), dirty);
    // Writing to the connection may have read events into its queue, where the loop's wait for
    // its socket would not see them.
    if (wrote_)
        takeEvents();
}

void HostedNativeWindow::settle()
{
    if (presenter_ && !gone_)
        presenter_->settle([this](xcb_generic_event_t* event) { handle(event); });
}

void HostedNativeWindow::setBackdrop(Pixel pixel)
{
    backdrop_ = pixel;
    if (converting_)
        converting_->keepExact(pixel);
    if (!child_ || gone_)
        return;
    // The child takes the saver's colour as its background, so the server fills it on mapping.
    const std::uint32_t value = converting_ ? converting_->valueOf(pixel) : depth_ == 32 ? pixel : pixel & 0xFFFFFFu;
    xcb_change_window_attributes(connection_, child_, XCB_CW_BACK_PIXEL, &value);
    xcb_flush(connection_);
    wrote_ = true;
}

void HostedNativeWindow::takeEvents()
{
    if (!connection_)
        return;
    wrote_ = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        handle(event);
        std::free(event);
    }
    if (!gone_ && xcb_connection_has_error(connection_))
        hostGone(); // the X server went away, and the host with it
}

void HostedNativeWindow::handle(const void* message)
{
    if (gone_)
        return;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7F) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        const Size size{configure->width, configure->height};
        if (configure->window == host_ && size != hostSize_) {
            hostSize_ = size;
            owner().hostResized(size);
        }
        break;
    }
    case XCB_DESTROY_NOTIFY:
        hostGone();
        break;
    case XCB_EXPOSE: {
        const auto* expose = static_cast<const xcb_expose_event_t*>(message);
        owner().markDirty({expose->x, expose->y, expose->x + expose->width, expose->y + expose->height});
        break;
    }
    default:
        break; // errors: a request that met the host's end before its news did
    }
}

void HostedNativeWindow::hostGone()
{
    // The X server has taken the child down with its host; the owner ends as a main window does.
    gone_ = true;
    mapped_ = false;
    if (presenter_)
        presenter_->connectionBroke(); // nothing of the child is read any more
    owner().destroy();
}

}
