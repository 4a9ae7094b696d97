// Spell pictures composed from layers and window art of arbitrary sizes and
// pixels: no read outside a picture, and the results' sizes are fixed.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ui/kit/controls/spell_badges/spell_badges.hpp"

namespace {

// A picture of the size given by two bytes, filled from the data.
qm::gfx::Image take(const uint8_t*& p, const uint8_t* end) {
    qm::gfx::Image i;
    if (end - p < 2) return i;
    i.width = p[0] % 130;
    i.height = p[1] % 130;
    p += 2;
    i.rgba.resize(size_t(i.width) * i.height * 4);
    for (auto& b : i.rgba) b = p < end ? *p++ : 0;
    return i;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    std::vector<qm::gfx::Image> layers;
    for (int i = 0; i < 3; ++i) layers.push_back(take(p, end));
    ui::spell_badges::BadgeArt a{take(p, end), take(p, end), take(p, end), take(p, end),
                                 take(p, end), take(p, end), take(p, end)};
    const auto [small, large] = ui::spell_badges::compose(layers, a);
    if (small.width != 22 || large.width != 100 || large.rgba.size() != 100 * 100 * 4) std::abort();
    (void)ui::spell_badges::brightened(large);
    return 0;
}
