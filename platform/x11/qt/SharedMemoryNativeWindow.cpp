#include "platform/x11/qt/SharedMemoryNativeWindow.h"

#include "platform/windows/Window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QWindow>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

template <typename T> using Reply = std::unique_ptr<T, void (*)(void*)>;

// Pixel memory the server can map: a memory file, shared and unlinked from the start. Its
// pages come later (see populate): a full screen's worth takes tens of milliseconds.
std::shared_ptr<Pixel> sharedPixels(std::size_t bytes, int& fd)
{
    fd = memfd_create("vantrel-surface", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, off_t(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        fd = -1;
        return nullptr;
    }
    return std::shared_ptr<Pixel>(static_cast<Pixel*>(memory), [bytes](Pixel* p) { munmap(p, bytes); });
}

// Attaches the memory file to the server; xcb takes the descriptor. True when the server took it.
bool attach(xcb_connection_t* connection, std::uint32_t segment, int fd)
{
    Reply<xcb_generic_error_t> error(
        xcb_request_check(connection, xcb_shm_attach_fd_checked(connection, segment, fd, 1)), std::free);
    return !error;
}

}

// The toolkit's window: its events become the owner's messages; it paints nothing itself.
class SharedMemoryNativeWindow::InputWindow : public QWindow {
public:
    explicit InputWindow(platform::Window& owner) : owner_(owner) {}

protected:
    bool event(QEvent* event) override
    {
        if (postInputMessage(owner_, event))
            return true;
        return QWindow::event(event);
    }
    void exposeEvent(QExposeEvent*) override
    {
        // The server keeps nothing of a window's pixels: once it shows again, all of it is put
        // again (this happens when it is mapped, or a box over it goes).
        if (isExposed())
            owner_.markDirty(owner_.clientRect());
    }

private:
    platform::Window& owner_;
};

std::unique_ptr<NativeWindow> SharedMemoryNativeWindow::make(Window& owner)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t* shm =
        xcb_connection_has_error(connection) ? nullptr : xcb_get_extension_data(connection, &xcb_shm_id);
    bool usable = shm && shm->present;
    if (usable) {
        // Memory files need version 1.2; a server elsewhere on the network cannot map them at all.
        Reply<xcb_shm_query_version_reply_t> version(
            xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr), std::free);
        usable = version && (version->major_version > 1 || version->minor_version >= 2);
    }
    if (usable) {
        int fd = -1;
        const auto probe = sharedPixels(4096, fd);
        const std::uint32_t segment = xcb_generate_id(connection);
        usable = probe && attach(connection, segment, fd);
        if (usable)
            xcb_shm_detach(connection, segment);
    }
    if (!usable) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const auto completion = std::uint8_t(shm->first_event + XCB_SHM_COMPLETION);
    return std::unique_ptr<NativeWindow>(new SharedMemoryNativeWindow(owner, connection, completion));
}

SharedMemoryNativeWindow::SharedMemoryNativeWindow(Window& owner, xcb_connection_t* connection,
    std::uint8_t completionEvent)
    : NativeWindow(owner), connection_(connection), completionEvent_(completionEvent),
      window_(std::make_unique<InputWindow>(owner))
{
}

SharedMemoryNativeWindow::~SharedMemoryNativeWindow()
{
    window_.reset();
    detach();
    xcb_disconnect(connection_);
}

bool SharedMemoryNativeWindow::realize(Qt::WindowFlags standard, bool invisibleCursor)
{
    window_->setFlags(windowFlags(standard));
    invisibleCursor_ = invisibleCursor;
    return bindWindow();
}

bool SharedMemoryNativeWindow::bindWindow()
{
    // The toolkit makes its X window anew when some flags change.
    const auto id = std::uint32_t(window_->winId());
    if (id == xWindow_)
        return depth_ != 0;
    xWindow_ = id;
    depth_ = 0;
    // A new X window does not take the old one's pointer shape by itself.
    if (invisibleCursor_) {
        window_->unsetCursor();
        window_->setCursor(QCursor(Qt::BlankCursor));
    }
    if (gc_)
        xcb_free_gc(connection_, gc_);
    gc_ = 0;
    // The window was made on the toolkit's connection: once that answers a request sent after
    // it, the server knows the window on every connection.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* toolkit = x11->connection();
        std::free(xcb_get_input_focus_reply(toolkit, xcb_get_input_focus(toolkit), nullptr));
    }
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, xWindow_), nullptr), std::free);
    converting_.reset();
    if (!geometry) {
        problem_ = "the saver's window has gone";
        return false;
    }
    // A 24- or 32-bit window holds 32-bit pixels in the surface's byte order; any other is
    // sent converted pixels.
    if (geometry->depth != 24 && geometry->depth != 32) {
        ConvertingPut::takeDefaultColormap(connection_, xWindow_);
        converting_.emplace(connection_, xWindow_);
        problem_ = converting_->problem();
        if (!problem_.empty()) {
            converting_.reset();
            return false;
        }
        if (backdrop_)
            converting_->keepExact(*backdrop_);
    }
    problem_.clear();
    depth_ = geometry->depth;
    gc_ = xcb_generate_id(connection_);
    // No exposure events for puts: the toolkit's window already reports what shows again.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc_, xWindow_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    applyBackdrop();
    return true;
}

void SharedMemoryNativeWindow::setBackdrop(Pixel pixel)
{
    backdrop_ = pixel;
    if (converting_)
        converting_->keepExact(pixel);
    if (depth_)
        applyBackdrop();
}

void SharedMemoryNativeWindow::applyBackdrop()
{
    // The toolkit makes its windows with no background, so until the first put the screen
    // shows what was under them; a background pixel lets the server fill the window the
    // moment it is mapped, or at once when it already is. The request is known to be done
    // before the toolkit maps the window on its own connection.
    if (!backdrop_ || !depth_)
        return;
    const std::uint32_t value =
        converting_ ? converting_->valueOf(*backdrop_) : depth_ == 32 ? *backdrop_ : *backdrop_ & 0xFFFFFFu;
    const auto change = xcb_change_window_attributes_checked(connection_, xWindow_, XCB_CW_BACK_PIXEL, &value);
    if (window_->isVisible())
        xcb_clear_area(connection_, 0, xWindow_, 0, 0, 0, 0);
    std::free(xcb_request_check(connection_, change));
}

void SharedMemoryNativeWindow::setGeometry(const Rect& rect)
{
    window_->setGeometry(rect.left, rect.top, rect.width(), rect.height());
}

void SharedMemoryNativeWindow::setTitle(const std::string& title) { window_->setTitle(QString::fromStdString(title)); }

void SharedMemoryNativeWindow::setVisible(bool visible)
{
    window_->setVisible(visible);
    bindWindow();
    if (visible) {
        raise();
        // Sent now, so the window shows its backdrop while the surface gets its pages.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            xcb_flush(x11->connection());
    }
}

void SharedMemoryNativeWindow::setTopmost(bool topmost)
{
    window_->setFlag(Qt::WindowStaysOnTopHint, topmost);
    bindWindow();
}

void SharedMemoryNativeWindow::raise()
{
    window_->raise();
    window_->requestActivate();
}

bool SharedMemoryNativeWindow::isActive() const { return window_->isActive(); }

bool SharedMemoryNativeWindow::isVisible() const { return window_->isVisible(); }

QWindow* SharedMemoryNativeWindow::windowHandle() const { return window_.get(); }

Bitmap SharedMemoryNativeWindow::makeSurface(Size size)
{
    // A converting window presents from any bitmap.
    if (size.width <= 0 || size.height <= 0 || converting_)
        return {};
    settle(); // the old memory may still be being read
    detach();
    const std::size_t bytes = std::size_t(size.width) * std::size_t(size.height) * sizeof(Pixel);
    int fd = -1;
    auto memory = sharedPixels(bytes, fd);
    if (!memory)
        return {};
    const std::uint32_t segment = xcb_generate_id(connection_);
    xcb_shm_attach_fd(connection_, segment, fd, 1);
    segment_ = segment;
    shared_ = memory.get();
    sharedSize_ = size;
    populated_ = false;
    // A fresh memory file reads as zeros, which is black.
    return Bitmap(size.width, size.height, std::move(memory));
}

void SharedMemoryNativeWindow::detach()
{
    if (!segment_)
        return;
    xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
    segment_ = 0;
    shared_ = nullptr;
}

void SharedMemoryNativeWindow::present(const Rect& dirty)
{
    const Bitmap& surface = owner().surface();
    const Rect area = dirty.intersected(surface.rect());
    if (converting_) {
        if (window_->isVisible() && bindWindow() && converting_)
            converting_->put(gc_, surface, area);
        return;
    }
    if (!window_->isVisible() || area.isEmpty() || !segment_ || surface.data() != shared_ ||
        surface.size() != sharedSize_ || !bindWindow())
        return;
    xcb_shm_put_image(connection_, xWindow_, gc_, std::uint16_t(surface.width()), std::uint16_t(surface.height()),
        std::uint16_t(area.left), std::uint16_t(area.top), std::uint16_t(area.width()), std::uint16_t(area.height()),
        std::int16_t(area.left), std::int16_t(area.top), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment_, 0);
    ++unreadPuts_;
    xcb_flush(connection_);
}

void SharedMemoryNativeWindow::populate()
{
    // Once the window shows: before, the time would only delay its first picture. Where the
    // kernel cannot do it in one call, the pages come one fault at a time as they are drawn.
    if (populated_ || !shared_ || !window_->isVisible())
        return;
    populated_ = true;
    madvise(shared_, std::size_t(sharedSize_.width) * std::size_t(sharedSize_.height) * sizeof(Pixel),
        MADV_POPULATE_WRITE);
}

void SharedMemoryNativeWindow::settle()
{
    populate();
    // The answers are already in by the next tick; waiting happens only when the server lags.
    while (unreadPuts_ > 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event)
            event = xcb_wait_for_event(connection_);
        if (!event) {
            unreadPuts_ = 0; // the connection broke: nothing reads the memory any more
            break;
        }
        // A put the server refused answers with an error instead.
        const auto type = std::uint8_t(event->response_type & 0x7F);
        if (type == completionEvent_ || type == 0)
            --unreadPuts_;
        std::free(event);
    }
}

}
