#include "ui/shell/text_path.hpp"

#include "ui/shell/ascii_font.hpp"

namespace ui::shell {

namespace {
TextPath& path() {
    static thread_local TextPath p;
    return p;
}
}  // namespace

void set_text_path(TextPath p) { path() = std::move(p); }

Vec2 measure_text(std::string_view text, float size) {
    const TextPath& p = path();
    return p.measure ? p.measure(text, size) : measure_ascii_text(text, size);
}

void draw_text(Gpu& gpu, std::string_view text, float x, float y, float size, Color color) {
    const TextPath& p = path();
    if (p.draw)
        p.draw(gpu, text, x, y, size, color);
    else
        draw_ascii_text(gpu, text, x, y, size, color);
}

}  // namespace ui::shell
