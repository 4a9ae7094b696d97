// The hall page from any bytes: canvas sizes from zero up, paper and strips
// with zero sides or fewer bytes than they claim, lines at any float bits
// (NaN, huge) with any text, and a font whose glyph boxes lie anywhere
// against a sheet shorter than its row length says. Nothing is read or
// written outside; the picture is always the canvas's size, opaque.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ui/kit/text/hall_ink/hall_ink.hpp"

namespace {

struct Reader {
    const uint8_t* p;
    size_t n;
    uint32_t take(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes && n > 0; ++i, ++p, --n) v = (v << 8) | *p;
        return v;
    }
    float real() { return std::bit_cast<float>(take(4)); }
    ui::hall_ink::Picture picture() {
        ui::hall_ink::Picture pic;
        pic.w = take(1) % 24, pic.h = take(1) % 24;
        const size_t claimed = size_t(pic.w) * pic.h * 4;
        const size_t have = take(1) & 1 ? claimed : claimed / 2;
        pic.rgba.resize(have);
        for (size_t i = 0; i < have; ++i) pic.rgba[i] = uint8_t(take(1) ^ i);
        return pic;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    ui::hall_ink::Page page;
    page.width = in.take(1) % 72, page.height = in.take(1) % 72;
    page.column = in.real();
    page.background = in.picture();
    if (in.take(1) & 1) page.sides = std::pair{in.picture(), in.picture()};
    ui::qm_font::BitmapFont font;
    font.width = in.take(1) % 40;
    font.mask.resize(in.take(2) % 1200);
    for (size_t i = 0; i < font.mask.size(); ++i) font.mask[i] = uint8_t(in.take(1));
    font.baseline = in.real();
    const uint32_t glyphs = in.take(1) % 12;
    for (uint32_t g = 0; g < glyphs; ++g) {
        const char32_t c = U'A' + char32_t(in.take(1) % 8);
        // Boxes anywhere: near the sheet, or wrapped round past 32 bits.
        const bool far = in.take(1) & 1;
        font.glyphs[c] = {far ? in.take(4) : in.take(1) % 48, far ? in.take(4) : in.take(1) % 48, in.take(1) % 20,
                          in.take(1) % 20};
    }
    const uint32_t lines = in.take(1) % 6;
    for (uint32_t l = 0; l < lines; ++l) {
        ui::hall_ink::Line line;
        const uint32_t length = in.take(1) % 16;
        for (uint32_t i = 0; i < length; ++i) line.text += char(in.take(1));
        line.ink = {uint8_t(in.take(1)), uint8_t(in.take(1)), uint8_t(in.take(1))};
        line.y = in.real();
        line.highlight = in.take(1) & 1;
        page.lines.push_back(std::move(line));
    }
    const ui::hall_ink::Picture out = ui::hall_ink::draw(page, font);
    if (out.w != page.width || out.h != page.height || out.rgba.size() != size_t(page.width) * page.height * 4)
        std::abort();
    for (size_t i = 3; i < out.rgba.size(); i += 4)
        if (out.rgba[i] != 255) std::abort();
    for (const auto& line : page.lines) (void)ui::hall_ink::text_width(font, line.text);
    return 0;
}
