#include "ui/kit/base/sprite_alpha/sprite_alpha.hpp"

#include <algorithm>
#include <cmath>

#include "core/base/siphash.hpp"

namespace ui::sprite_alpha {

bool Mask::opaque_at(float x, float y) const {
    if (width == 0 || height == 0) return false;
    auto place = [](float v, uint32_t n) {
        if (!(v >= 0)) return uint32_t(0);  // NaN too
        const float f = std::floor(v);
        return f >= float(n - 1) ? n - 1 : uint32_t(f);
    };
    return bit(place(x, width), place(y, height));
}

uint64_t key_of(shell::TextureId texture) {
    // The identity is its kind (a GL texture) and its number.
    const uint8_t bytes[5] = {0, uint8_t(texture), uint8_t(texture >> 8), uint8_t(texture >> 16),
                              uint8_t(texture >> 24)};
    return base::siphash13(0, 0, bytes);
}

std::optional<Mask> mask_of(const qm::gfx::Image& p) {
    const uint64_t pixels = uint64_t(p.width) * p.height;
    if (p.rgba.size() % 4 != 0 || p.rgba.size() / 4 != pixels) return std::nullopt;
    Mask m;
    m.width = p.width;
    m.height = p.height;
    m.stride = (p.width + 7) / 8;
    m.bits.assign(size_t(m.stride) * p.height, 0);
    for (uint64_t i = 0; i < pixels; ++i)
        if (p.rgba[size_t(i) * 4 + 3] >= 128) {
            const uint32_t x = uint32_t(i % p.width), y = uint32_t(i / p.width);
            m.bits[size_t(y) * m.stride + x / 8] |= uint8_t(1u << (x % 8));
        }
    return m;
}

void register_alpha(shell::TextureId texture, const qm::gfx::Image& picture) {
    auto m = mask_of(picture);
    if (!m) return;
    const uint64_t key = key_of(texture);
    auto& list = MASKS.slot();
    std::erase_if(list, [&](const auto& e) { return e.first == key; });
    if (list.size() >= MAX_MASKS) list.erase(list.begin());
    list.emplace_back(key, std::make_shared<const Mask>(std::move(*m)));
}

void forget(shell::TextureId texture) {
    const uint64_t key = key_of(texture);
    std::erase_if(MASKS.slot(), [&](const auto& e) { return e.first == key; });
}

std::shared_ptr<const Mask> lookup(uint64_t key) {
    const auto& list = MASKS.slot();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->first == key) return it->second;
    return nullptr;
}

}  // namespace ui::sprite_alpha
