/*
 * Covers one output with an overlay surface and keeps its picture current from two shared-memory
 * buffers. The constructor commits the surface without a buffer, configure() brings its size, and
 * from then on present() accepts damage. The damage gathers in pending_ until commit() has it
 * drawn into a buffer the compositor is not reading and asks for a frame callback; frameDone()
 * then commits what came in meanwhile. Areas stay in desktop coordinates until commit() shifts
 * them to the output's own origin.
 */
#include "platform/wayland/OutputSurface.h"

#include "platform/wayland/Globals.h"

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform::wayland {

// One buffer the compositor reads the output's pixels from: memory of a file of its own,
// drawn into only while the compositor has released it.
struct OutputSurface::Buffer {
    wl_buffer* buffer = nullptr;
    Bitmap pixels; // over the shared memory
    bool busy = false;
    // The buffers take turns, so each lacks what was drawn into the other; without this record a
    // swap would bring old pixels back.
    Rect stale;    // desktop area changed since this buffer was last brought up to date

    static void released(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

    static std::unique_ptr<Buffer> make(wl_shm* shm, Size size)
    {
        // Four bytes a pixel, widened before multiplying: 1920 by 1080 takes 8294400 bytes.
        const std::size_t bytes = std::size_t(size.width) * std::size_t(size.height) * 4;
        const int fd = ::memfd_create("vantrel-output", MFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        if (::ftruncate(fd, off_t(bytes)) != 0) {
            ::close(fd);
            return nullptr;
        }
        void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        // mmap() reports failure by this value, not by null. A size of zero ends here too, since
        // it refuses an empty length.
        if (memory == MAP_FAILED) {
            ::close(fd);
            return nullptr;
        }
        // The descriptor can be closed right after this: the request carries a duplicate, and the
        // mapping keeps the memory.
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(bytes));
        ::close(fd);
        auto made = std::make_unique<Buffer>();
        made->buffer = wl_shm_pool_create_buffer(pool, 0, size.width, size.height, size.width * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);
        std::shared_ptr<Pixel> shared(static_cast<Pixel*>(memory), [bytes](Pixel* p) { ::munmap(p, bytes); });
        made->pixels = Bitmap(size.width, size.height, std::move(shared));
        static constexpr wl_buffer_listener Listener{released};
        // The listener holds this object's address, so a Buffer must stay where it was allocated.
        wl_buffer_add_listener(made->buffer, &Listener, made.get());
        return made;
    }

    ~Buffer()
    {
        if (buffer)
            wl_buffer_destroy(buffer);
    }
};

// Needs a bound layerShell, which Offers::layerShell tells of; nothing here checks it.
OutputSurface::OutputSurface(Compositor::Globals& globals, std::uint32_t outputName, wl_output* output)
    : globals_(globals), outputName_(outputName)
{
    surface_ = wl_compositor_create_surface(globals.compositor);
    layer_ = zwlr_layer_shell_v1_get_layer_surface(globals.layerShell, surface_, output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "vantrel");
    static constexpr zwlr_layer_surface_v1_listener Listener{configure, close};
    zwlr_layer_surface_v1_add_listener(layer_, &Listener, this);
    // Anchored to all four edges with no size asked for, the surface gets its size from the
    // compositor.
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
            | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over every panel and its reserved area too, not beside them.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    if (globals.shortcutsInhibitManager && globals.seat)
        shortcutsInhibitor_ = zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(globals.shortcutsInhibitManager, surface_, globals.seat);
    // This first commit must carry no buffer: it asks for the configure event, and attaching one
    // before that event is acknowledged is a protocol error.
    wl_surface_commit(surface_);
}

OutputSurface::~OutputSurface()
{
    if (frame_)
        wl_callback_destroy(frame_);
    if (shortcutsInhibitor_)
        zwp_keyboard_shortcuts_inhibitor_v1_destroy(shortcutsInhibitor_);
    buffers_[0].reset();
    buffers_[1].reset();
    // The layer role is destroyed before the surface it was given to.
    zwlr_layer_surface_v1_destroy(layer_);
    wl_surface_destroy(surface_);
}

void OutputSurface::configure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width, std::uint32_t height)
{
    auto& self = *static_cast<OutputSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const Size logical{int(width), int(height)};
    // A repeat of the known size is acknowledged but keeps the buffers and tells nobody.
    if (self.configured_ && logical == self.logical_)
        return;
    self.logical_ = logical;
    self.configured_ = true;
    self.buffers_[0].reset();
    self.buffers_[1].reset();
    if (self.onConfigured)
        self.onConfigured();
}

// Just sets a flag, after which present() does nothing; destroying the object is left to its
// owner.
void OutputSurface::close(void* data, zwlr_layer_surface_v1*) { static_cast<OutputSurface*>(data)->closed_ = true; }

void OutputSurface::frameDone(void* data, wl_callback* callback, std::uint32_t)
{
    auto& self = *static_cast<OutputSurface*>(data);
    wl_callback_destroy(callback);
    // A callback fires once. It is forgotten before commit(), which stores the next one here.
    self.frame_ = nullptr;
    if (!self.pending_.isEmpty())
        self.commit();
}

OutputSurface::Buffer* OutputSurface::freeBuffer()
{
    const Size size{logical_.width * info_.scale, logical_.height * info_.scale};
    for (auto& buffer : buffers_) {
        // Catches a scale changed through setInfo(), which leaves the buffers alone. At scale 2, a
        // logical 1280 by 720 needs 2560 by 1440.
        if (buffer && buffer->pixels.size() != size)
            buffer.reset();
        if (!buffer) {
            // Made on demand: the loop stops at the first free buffer, so the second is made when
            // the first is busy or could not be made.
            buffer = Buffer::make(globals_.shm, size);
            if (buffer)
                buffer->stale = info_.area; // all of it, the first time
        }
        if (buffer && !buffer->busy)
            return buffer.get();
    }
    return nullptr;
}

void OutputSurface::present(const Rect& desktopArea, const Source& source)
{
    const Rect area = desktopArea.intersected(info_.area);
    if (area.isEmpty() || !configured_ || closed_)
        return;
    // The union is one bounding rectangle, so it may take in pixels between two changes. The
    // latest source draws all of it, perhaps after this call has returned, so what it refers to
    // must live that long.
    pending_ = pending_.united(area);
    pendingSource_ = source;
    // The compositor still owes a frame: the damage waits for it, gathered.
    if (!frame_)
        commit();
}

void OutputSurface::commit()
{
    Buffer* buffer = freeBuffer();
    if (!buffer)
        return; // both still read; the next frame callback or present tries again
    // The chosen buffer is included. If change 1 went into the first buffer and that is still busy
    // at change 2, the second buffer has both changes in its stale area and draws them together.
    for (auto& other : buffers_) {
        if (other)
            other->stale = other->stale.united(pending_);
    }
    const Rect update = buffer->stale.intersected(info_.area);
    if (pendingSource_ && !update.isEmpty())
        pendingSource_(buffer->pixels, update);
    buffer->stale = {};
    pending_ = {};

    // On an output whose left edge is at 1920, an update starting at 2000 becomes 80 in the
    // buffer.
    const Rect local = update.translated(-info_.area.left, -info_.area.top);
    wl_surface_set_buffer_scale(surface_, info_.scale);
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    wl_surface_damage_buffer(surface_, local.left, local.top, local.width(), local.height());
    // The callback must be asked for before the commit, as it belongs to the state the commit
    // applies.
    frame_ = wl_surface_frame(surface_);
    static constexpr wl_callback_listener FrameListener{frameDone};
    wl_callback_add_listener(frame_, &FrameListener, this);
    buffer->busy = true;
    wl_surface_commit(surface_);
}

}
