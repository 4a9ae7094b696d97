#include "ui/kit/text/qm_font/fonts.hpp"

#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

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
    return with_current(
        [&](const BitmapFont& f) { return f.baseline * cell_scale(f.cap_height, size, NATIVE_METRICS.slot()); });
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
