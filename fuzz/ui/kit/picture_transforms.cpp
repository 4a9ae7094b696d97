// The picture transforms from any bytes: a small picture (its stated size up
// to 65,536 wide, bytes possibly fewer than it claims) through every effect,
// the built-texture builders, the portraits, the transposition and the atlas
// pieces. None may read or write outside the picture.
#include <cstdint>
#include <cstring>

#include "formats/qm/gfx/image.hpp"
#include "ui/kit/draw/chrome/builders.hpp"
#include "ui/kit/draw/chrome/transform.hpp"
#include "ui/kit/base/atlas_cut/atlas_cut.hpp"
#include "ui/kit/layers/qm_art/atlas.hpp"

namespace {

uint32_t take(const uint8_t*& data, size_t& size, uint32_t mask) {
    uint32_t v = 0;
    for (int i = 0; i < 3 && size > 0; ++i, ++data, --size) v = (v << 8) | *data;
    return v & mask;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    size_t n = size;
    // Widths up to 65,536 (bit 16 set gives 65,535 or 65,536 exactly), heights small.
    uint32_t width = take(p, n, 0x1FFFF);
    if (width > 0xFFFF) width = 0xFFFF + (width & 1);
    const uint32_t height = take(p, n, 0x3F);
    const uint32_t effect = take(p, n, 0xFF);
    const bool honest = (effect & 0x80) == 0;
    qm::gfx::Image img;
    img.width = width;
    img.height = height;
    const uint64_t want = 4ull * width * height;
    // An honest picture gets all its bytes (kept small), a lying one only what is left.
    if (honest && want <= (1u << 20)) {
        img.rgba.resize(want);
        for (size_t i = 0; i < want; ++i) img.rgba[i] = n ? p[i % n] : uint8_t(i);
    } else {
        img.rgba.assign(p, p + n);
    }
    for (int e = 0; e < 13; ++e) {
        qm::gfx::Image copy = img;
        ui::chrome::transform(copy, e);
    }
    qm::gfx::Image copy = img;
    ui::chrome::hero_portrait(copy, int(effect % 3));
    copy = img;
    ui::chrome::tone_curve(copy, 1.007, 0.914);
    ui::chrome::brown_box(copy);
    ui::chrome::quest_border(copy);
    ui::chrome::bar_ornament(copy);
    ui::chrome::minus(copy, int(effect) - 128, 5, 300);
    for (int v = 0; v < 3; ++v) (void)ui::chrome::card_strip(img, v);
    (void)ui::chrome::transposed(img);
    if (want <= (1u << 20)) {
        (void)ui::atlas_cut::picture_box(img);
        (void)ui::atlas_cut::crop(img, ui::atlas_cut::picture_box(img));
        (void)ui::qm_art::downscale(img, 1 + effect % 5);
    }
    return 0;
}
