// Builds bitmap-font sheets in the source game's frame convention: each glyph
// box framed by blue marker pixels, light ink on black, boxes of one line
// sharing their top row.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/qm/gfx/image.hpp"

namespace morvek_test {

struct SheetBox {
    uint32_t x, y, w, h;  // inner box
};

struct SheetSpec {
    uint32_t frames = 149;
    // Inner width of box i (height is fixed).
    uint32_t (*width_of)(uint32_t i) = [](uint32_t i) { return 4 + i % 5; };
    uint32_t height = 10;
    // Ink rows (inclusive) drawn in every box.
    uint32_t ink_top = 2, ink_bottom = 8;
    bool ink = true;
    uint32_t per_line = 20;
    // Box index whose frame is raised one pixel above its line.
    int raised = -1;
};

inline void put(qm::gfx::Image& img, uint32_t x, uint32_t y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = img.rgba.data() + (size_t(y) * img.width + x) * 4;
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
}

inline qm::gfx::Image make_sheet(const SheetSpec& spec, std::vector<SheetBox>* boxes = nullptr) {
    const uint32_t line_h = spec.height + 5;
    const uint32_t lines = (spec.frames + spec.per_line - 1) / spec.per_line;
    uint32_t width = 2;
    for (uint32_t l = 0; l < lines; ++l) {
        uint32_t w = 2;
        for (uint32_t i = l * spec.per_line; i < std::min(spec.frames, (l + 1) * spec.per_line); ++i)
            w += spec.width_of(i) + 4;
        width = std::max(width, w);
    }
    qm::gfx::Image img = qm::gfx::blank(width, 2 + lines * line_h + 2);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    for (uint32_t l = 0; l < lines; ++l) {
        uint32_t x = 1;
        for (uint32_t i = l * spec.per_line; i < std::min(spec.frames, (l + 1) * spec.per_line); ++i) {
            const uint32_t w = spec.width_of(i);
            const uint32_t y = 2 + l * line_h - (int(i) == spec.raised ? 1 : 0);
            const uint32_t right = x + w + 1, bottom = y + spec.height + 1;
            for (uint32_t xx = x; xx <= right; ++xx) put(img, xx, y, 20, 40, 220), put(img, xx, bottom, 20, 40, 220);
            for (uint32_t yy = y; yy <= bottom; ++yy) put(img, x, yy, 20, 40, 220), put(img, right, yy, 20, 40, 220);
            if (spec.ink)
                for (uint32_t yy = spec.ink_top; yy <= spec.ink_bottom; ++yy)
                    for (uint32_t xx = 0; xx < w; ++xx) put(img, x + 1 + xx, y + 1 + yy, 200, 200, 200);
            if (boxes) boxes->push_back({x + 1, y + 1, w, spec.height});
            x = right + 3;
        }
    }
    return img;
}

}  // namespace morvek_test
