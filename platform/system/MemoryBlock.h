#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace platform {

// A zero-filled block of memory that reports its size.
class MemoryBlock {
public:
    // No value when the memory cannot be had.
    static std::optional<MemoryBlock> allocate(std::size_t size);

    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::span<std::uint8_t> bytes() { return {data_.get(), size_}; }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }

private:
    struct Free {
        void operator()(std::uint8_t* p) const;
    };
    MemoryBlock(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::unique_ptr<std::uint8_t, Free> data_;
    std::size_t size_ = 0;
};

}
