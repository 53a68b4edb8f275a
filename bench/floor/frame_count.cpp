// Counts the frames an X program shows, for bench/saver_floor.sh: loaded into the program with
// LD_PRELOAD, it sees every image put and counts a frame where a put follows the last one after
// a pause (the puts of one frame go out together; frames are at least 16 ms apart). The count is
// an unsigned 64-bit number in the file VANTREL_FRAME_COUNT names, updated in place through a
// shared mapping, so that counting costs the program no system call a frame.

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

constexpr std::int64_t PauseNs = 4'000'000;

std::uint64_t* counter = nullptr;
std::int64_t lastPutNs = 0;

std::int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void countPut()
{
    if (!counter) {
        const char* path = std::getenv("VANTREL_FRAME_COUNT");
        const int fd = path ? open(path, O_RDWR | O_CLOEXEC) : -1;
        if (fd < 0 || ftruncate(fd, sizeof(std::uint64_t)) != 0)
            return;
        void* mapped = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (mapped == MAP_FAILED)
            return;
        counter = static_cast<std::uint64_t*>(mapped);
    }
    const std::int64_t now = nowNs();
    if (now - lastPutNs > PauseNs)
        __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
    lastPutNs = now;
}

template <typename F> F next(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

}

extern "C" {

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
    std::uint16_t totalWidth, std::uint16_t totalHeight, std::uint16_t srcX, std::uint16_t srcY,
    std::uint16_t srcWidth, std::uint16_t srcHeight, std::int16_t dstX, std::int16_t dstY, std::uint8_t depth,
    std::uint8_t format, std::uint8_t sendEvent, xcb_shm_seg_t shmseg, std::uint32_t offset)
{
    static const auto real = next<decltype(&xcb_shm_put_image)>("xcb_shm_put_image");
    countPut();
    return real(c, drawable, gc, totalWidth, totalHeight, srcX, srcY, srcWidth, srcHeight, dstX, dstY, depth, format,
        sendEvent, shmseg, offset);
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, std::uint8_t format, xcb_drawable_t drawable, xcb_gcontext_t gc,
    std::uint16_t width, std::uint16_t height, std::int16_t dstX, std::int16_t dstY, std::uint8_t leftPad,
    std::uint8_t depth, std::uint32_t dataLength, const std::uint8_t* data)
{
    static const auto real = next<decltype(&xcb_put_image)>("xcb_put_image");
    countPut();
    return real(c, format, drawable, gc, width, height, dstX, dstY, leftPad, depth, dataLength, data);
}

}
