// The picture transforms from any bytes, one job an input: one of the
// numbered effects, the portrait treatment, one built-texture builder, the
// transposition or an atlas piece, over one picture. Its stated size goes
// up to 65,536 wide; a picture that is honest about its size and holds at
// most 16,384 pixels gets all its bytes, any other only the input's rest,
// so one input stays quick. None may read or write outside the picture.
#include <cstdint>
#include <cstdlib>

#include "formats/qm/gfx/image.hpp"
#include "ui/kit/base/atlas_cut/atlas_cut.hpp"
#include "ui/kit/draw/chrome/builders.hpp"
#include "ui/kit/draw/chrome/transform.hpp"
#include "ui/kit/layers/qm_art/atlas.hpp"

namespace {

// Jobs 0 to 12 are the effects, 12 one outside the numbered ones.
enum Job : uint8_t {
    EFFECTS = 13,
    PORTRAIT = EFFECTS,
    TONE_CURVE,
    BROWN_BOX,
    QUEST_BORDER,
    BAR_ORNAMENT,
    MINUS,
    CARD_STRIP,
    TRANSPOSED,
    PICTURE_BOX,
    DOWNSCALE,
    JOBS
};

// The effect that keys a picture to its bottom-left pixel makes a new one.
constexpr uint8_t KEYED = 6;
constexpr uint64_t MAX_PIXELS = 1u << 14;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t job = data[0] % JOBS, arg = data[1];
    const uint8_t* p = data + 2;
    size_t n = size - 2;
    const auto take = [&] {
        if (!n) return uint8_t(0);
        --n;
        return *p++;
    };
    // Widths up to 65,536 (bit 16 set gives 65,535 or 65,536 exactly).
    uint32_t width = uint32_t(take()) << 16;
    width |= uint32_t(take()) << 8;
    width = (width | take()) & 0x1FFFF;
    if (width > 0xFFFF) width = 0xFFFF + (width & 1);
    const uint32_t height = take();
    const bool honest = (arg & 0x80) == 0;
    qm::gfx::Image img;
    img.width = width;
    img.height = height;
    const uint64_t pixels = uint64_t(width) * height;
    // An honest picture gets all its bytes, a lying one only what is left.
    if (honest && pixels <= MAX_PIXELS) {
        img.rgba.resize(4 * pixels);
        for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = n ? p[i % n] : uint8_t(i);
    } else {
        img.rgba.assign(p, p + n);
    }
    const size_t bytes = img.rgba.size();
    switch (job) {
        case PORTRAIT: ui::chrome::hero_portrait(img, arg % 3); break;
        case TONE_CURVE: ui::chrome::tone_curve(img, 1.007, 0.914); break;
        case BROWN_BOX: ui::chrome::brown_box(img); break;
        case QUEST_BORDER: ui::chrome::quest_border(img); break;
        case BAR_ORNAMENT: ui::chrome::bar_ornament(img); break;
        case MINUS: ui::chrome::minus(img, int(arg) - 128, 5, 300); break;
        case CARD_STRIP:
            if (const auto strip = ui::chrome::card_strip(img, arg % 3); strip && strip->rgba.size() != 4u * 94 * 39)
                std::abort();
            break;
        case TRANSPOSED: (void)ui::chrome::transposed(img); break;
        // The atlas pieces size their results by the stated size.
        case PICTURE_BOX:
            if (pixels <= MAX_PIXELS) (void)ui::atlas_cut::crop(img, ui::atlas_cut::picture_box(img));
            break;
        case DOWNSCALE:
            if (pixels <= MAX_PIXELS) (void)ui::qm_art::downscale(img, 1 + arg % 5);
            break;
        default: ui::chrome::transform(img, job); break;
    }
    // The other effects work in place: a picture keeps its bytes' count.
    if (job < EFFECTS && job != KEYED && img.rgba.size() != bytes) std::abort();
    return 0;
}
