// The decoded picture every source-game picture decoder produces and every
// texture upload consumes: straight (not premultiplied) RGBA, rows from the top.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace qm::gfx {

// The allocator of picture bytes: `resize` leaves the new bytes unset, so a
// decoder that writes every byte (LZ4 output, a colour conversion) does not
// pay for zeroing megabytes first. Everything else behaves as std::allocator.
template <class T>
struct PixelAllocator : std::allocator<T> {
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// Byte vector of a picture; `blank` gives zeroed ones.
using PixelBytes = std::vector<uint8_t, PixelAllocator<uint8_t>>;

// Compares with plain byte vectors (as tests and callers hold them).
inline bool operator==(const PixelBytes& a, const std::vector<uint8_t>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

struct Image {
    PixelBytes rgba;  // 4 x width x height bytes
    uint32_t width = 0;
    uint32_t height = 0;

    // Tests (support/formats/qm/gfx/image.cpp): pixel (x, y) as a
    // little-endian word, R in the low byte and A in the high, panicking
    // outside the picture; and "Image(WxH)".
    uint32_t pixel(uint32_t x, uint32_t y) const;
    std::string debug() const;

    bool operator==(const Image&) const = default;
};

// Whether an animation is drawn additively: every pixel transparent but some
// colour present (spell effects are stored that way).
bool is_additive(const std::vector<Image>& frames);

// A picture of the given size with its pixel bytes allocated (zeroed); the
// size is computed in 64 bits.
Image blank(uint32_t width, uint32_t height);
// The same with the pixel bytes left unset, for decoders that write them all.
Image unset(uint32_t width, uint32_t height);

}  // namespace qm::gfx
