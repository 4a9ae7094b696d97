#include "ui/kit/controls/widgets/text_effects.hpp"

#include <algorithm>
#include <cmath>

#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::widgets {

void shadow_centered(std::string_view text, shell::Color color, float x, float y, float size) {
    widgets::shadow_text(text, color, x - widgets::measure(text, size).width / 2, y, size);
}

float hint_start_size(float h) { return std::max(std::round(0.62f * h), 11.0f); }

void hint_text_in_face(shell::Rect r, std::string_view text, shell::Color color) {
    const float start = qm_font::native_size(qm_font::Face::Regular, hint_start_size(r.h));
    const float avail = r.w - 3 * r.h;
    const float f = widgets::fit_size(text, avail, start);
    const std::string shown = widgets::ellipsize(text, avail, f);
    const float w = widgets::measure(shown, f).width;
    widgets::shadow_text(shown, color, r.x + r.w / 2 - w / 2, r.y + r.h / 2 + 0.36f * f, f);
}

std::vector<std::string> wrap_words(std::string_view text, float size, float max_width) {
    return widgets::greedy_lines(
        widgets::words_of(text), max_width,
        [](const std::string& c, void* s) { return widgets::measure(c, *static_cast<float*>(s)).width; }, &size);
}

void subtractive_text(std::string_view text, shell::Rect r, float size, uint8_t red, uint8_t green, uint8_t blue) {
    chrome::subtract_with(chrome::MaterialSlot::SUBTRACT_TEXT, false, [&] {
        widgets::text_centered(text, {float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f, 1},
                               r.x + r.w / 2, r.y + r.h / 2 + 0.36f * size, size);
    });
}

float engraved_centered(std::string_view text, shell::Color color, shell::Color outline, float cx, float cy,
                        float cap_height, float max_width, float g, float bold) {
    const int slot = qm_font::font_slot(qm_font::FACE.slot());
    std::optional<qm_font::Font> font = qm_font::own_font(size_t(slot));
    if (!font) font = qm_font::face_font_entry(0, size_t(slot));
    const float l = widgets::measure_in(font, text, 100).width / 100;
    const float m = widgets::measure_in(font, "H", 100).offset_y / 100;
    float size = cap_height / std::max(m, 0.001f);
    if (l > 0) size = std::min(size, (max_width - bold) / l);
    size = std::clamp(std::round(size), 1.0f, 65535.0f);
    const float t = widgets::measure_in(font, text, size).width;
    const float baseline = std::round(cy + m * size / 2);
    const float left = std::round(cx - (t + bold) / 2);
    // Twelve copies make one text: the probe hears of it once.
    text_probe::record(text, left, baseline, t, size, m * size);
    const float offsets[5][2] = {{-g, 0}, {g, 0}, {0, -g}, {0, g}, {g, g}};
    for (const auto& o : offsets) {
        widgets::draw_in(font, text, outline, left + o[0], baseline + o[1], size);
        widgets::draw_in(font, text, outline, left + o[0] + bold, baseline + o[1], size);
    }
    widgets::draw_in(font, text, color, left, baseline, size);
    widgets::draw_in(font, text, color, left + bold, baseline, size);
    return size;
}

void under_message(std::optional<shell::Rect> over) {
    shell::Shell* s = shell::active();
    if (!s) return;
    const Biggest& b = BIGGEST.slot();
    const shell::Size size = s->screen_size();
    const shell::Rect r = b.set ? shell::Rect{b.x, b.y, b.w, b.h} : shell::Rect{0, 0, float(size.w), float(size.h)};
    const auto darken = [&] {
        sharp::plain_draw(s->gpu());
        s->gpu().draw_quad({r, {}, 0, {0, 0, 0, 0.35f}});
    };
    if (over) chrome::around(r, {&*over, 1}, darken);
    else darken();
}

}  // namespace ui::widgets
