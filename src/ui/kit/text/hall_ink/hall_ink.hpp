// The town hall's list page as the source game drew it: on a 16-bit canvas,
// paper repeated over it, frame strips down its sides, a darkened rim,
// highlight bands, and lines of a bitmap font laid on by subtracting ink
// (each 5-6-5 channel max(beneath - ink, 0)).
// The result is an RGBA picture its caller makes a texture of.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/kit/text/qm_font/bitmap_font.hpp"

namespace ui::hall_ink {

struct Picture {
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
};

struct Line {
    std::string text;
    std::array<uint8_t, 3> ink{};
    // The top of the line's band.
    float y = 0;
    bool highlight = false;
};

struct Page {
    std::vector<Line> lines;
    Picture background;
    // The left and right frame strips, both or neither.
    std::optional<std::pair<Picture, Picture>> sides;
    uint32_t width = 0, height = 0;
    // The text column's width from the left edge: lines are centred in it.
    float column = 0;
};

// Every blend through the subtraction tables (ui::subtract16), as the page
// is drawn, or by unpacking the channels: the same pixels either way, the
// channels the tables' reference (bench/ui/kit/menu_art.cpp times both).
enum class Blend : uint8_t { Channels, Tables };
Picture draw(const Page& page, const qm_font::BitmapFont& font, Blend blend = Blend::Tables);
float text_width(const qm_font::BitmapFont& font, std::string_view text);

}  // namespace ui::hall_ink
