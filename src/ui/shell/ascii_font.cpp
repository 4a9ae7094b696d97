#include "ui/shell/ascii_font.hpp"

#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace ui::shell {

namespace {
// The font's glyphs sit on a 12-pixel line.
constexpr float LINE = 12.0f;

std::string printable(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (unsigned char c : text) s += (c == '\n' || (c >= 32 && c < 127)) ? char(c) : '?';
    return s;
}

struct EasyVertex {
    float x, y, z;
    unsigned char c[4];
};
}  // namespace

Vec2 measure_ascii_text(std::string_view text, float size) {
    std::string s = printable(text);
    const float k = size / LINE;
    return {float(stb_easy_font_width(s.data())) * k, float(stb_easy_font_height(s.data())) * k};
}

void draw_ascii_text(Gpu& gpu, std::string_view text, float x, float y, float size, Color color) {
    std::string s = printable(text);
    std::vector<EasyVertex> buf(s.size() * 70 + 4);
    const int quads = stb_easy_font_print(0, 0, s.data(), nullptr, buf.data(), int(buf.size() * sizeof(EasyVertex)));
    const float k = size / LINE;
    for (int q = 0; q < quads; ++q) {
        const EasyVertex& a = buf[size_t(q) * 4];
        const EasyVertex& c = buf[size_t(q) * 4 + 2];
        gpu.draw_quad({{x + a.x * k, y + a.y * k, (c.x - a.x) * k, (c.y - a.y) * k}, {}, 0, color});
    }
}

}  // namespace ui::shell
