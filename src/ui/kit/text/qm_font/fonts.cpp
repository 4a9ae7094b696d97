#include "ui/kit/text/qm_font/fonts.hpp"

#include "ui/kit/controls/chrome/image.hpp"
#include "ui/kit/controls/chrome/scale.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/controls/widgets/fonts.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::qm_font {

const std::optional<BitmapFont>& load_into(FontTable& table, Face face, bool shadow) {
    const uint8_t key = uint8_t(face);
    if (auto it = table.find(key); it != table.end()) {
        // A font made before this GPU existed gets its textures again.
        if (shell::Gpu* gpu = sharp::gpu(); it->second && gpu && it->second->gpu != gpu->instance())
            it->second->upload(*gpu);
        return it->second;
    }
    std::optional<BitmapFont> font;
    if (auto path = shadow ? shadow_path(face) : sheet_path(face))
        if (auto img = chrome::image(*path)) font = BitmapFont::from_sheet(std::move(*img), sharp::gpu());
    return table.emplace(key, std::move(font)).first->second;
}

bool ttf_served(Face face) { return widgets::ttf_served(face); }

namespace {
template <class F>
auto with_font_of(Face face, F&& f) -> std::optional<decltype(f(std::declval<const BitmapFont&>()))> {
    return with_face(face, [&] { return with_current(f); });
}
}  // namespace

float native_size(Face face, float size) {
    if (!NATIVE_METRICS.slot() || MODE.slot() != FontMode::Original) return size;
    const float k = chrome::k();
    return with_font_of(face, [&](const BitmapFont& f) { return f.cap_height * k / 0.72f; }).value_or(size);
}

float native_line_height(Face face, float height) {
    if (!NATIVE_METRICS.slot() || MODE.slot() != FontMode::Original) return height;
    const float k = chrome::k();
    return with_font_of(face, [&](const BitmapFont& f) { return float(f.max_height()) * k; }).value_or(height);
}

std::optional<float> cell_baseline(float size) {
    return with_current([&](const BitmapFont& f) { return f.baseline * cell_scale(f.cap_height, size, NATIVE_METRICS.slot()); });
}

bool draw_shadow(std::string_view text, float x, float y, float size, float alpha) {
    const Face face = FACE.slot();
    const float n = native_size(face, size);
    return draw_bitmap_shadow(face, face, text, x, y, n, alpha) == 1;
}

int draw_bitmap_shadow(Face face, Face shadow_face, std::string_view text, float x, float y, float size, float alpha) {
    if (uint8_t(face) >= FACES || ttf_served(face)) return 2;
    return FONTS.with_borrow_mut([&](FontTable& t) {
        const auto& font = load_into(t, face, false);
        if (!font) return 2;
        return SHADOWS.with_borrow_mut([&](FontTable& s) {
            const auto& shadow = load_into(s, shadow_face, true);
            if (!shadow) return 0;
            shell::Gpu* gpu = sharp::gpu();
            if (!gpu) return 1;
            BitmapFont::draw_cells(
                *gpu, *font, *shadow, text, {{0, 0, 0, alpha}, 1.0f},
                [&](std::string_view run, float, float) { return widgets::measure_ttf(run, size).width; }, x, y, size);
            return 1;
        });
    });
}

std::optional<BitmapMeasure> measure_bitmap(Face face, std::string_view text, float size) {
    if (uint8_t(face) >= FACES) return std::nullopt;
    return with_font_of(face, [&](const BitmapFont& f) {
        const float s = cell_scale(f.cap_height, size, NATIVE_METRICS.slot());
        float w = -0.0f;
        for (const Piece& p : f.pieces(text))
            w += p.kind == Piece::Glyph ? s * float(f.glyphs.at(p.c).w) : widgets::measure_ttf(p.run, size).width;
        return BitmapMeasure{w, size, f.cap_height * s};
    });
}

std::optional<float> bitmap_native_size(Face face) {
    if (uint8_t(face) >= FACES) return std::nullopt;
    const float k = chrome::k();
    return with_font_of(face, [&](const BitmapFont& f) { return f.cap_height * k / 0.72f; });
}

float point_size(Face face) {
    if (uint8_t(face) >= FACES) return 11;
    return with_font_of(face, [](const BitmapFont& f) { return f.cap_height; }).value_or(11.0f);
}

}  // namespace ui::qm_font
