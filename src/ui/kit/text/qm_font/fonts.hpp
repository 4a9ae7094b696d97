// The bitmap fonts of the faces, loaded once per face and thread from the
// install's sheets (absences remembered), and the operations that use the
// current face's font: native sizes, cell baselines, shadows.
#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "core/local/local.hpp"
#include "ui/kit/text/qm_font/bitmap_font.hpp"
#include "ui/kit/text/qm_font/face.hpp"

namespace ui::qm_font {

using FontTable = std::map<uint8_t, std::optional<BitmapFont>>;
inline constinit local::Local<local::Cell<FontTable>> FONTS{[] { return local::Cell<FontTable>(); }};
inline constinit local::Local<local::Cell<FontTable>> SHADOWS{[] { return local::Cell<FontTable>(); }};

// Loads a face's entry on first use; faces outside 0..3 are never looked up.
const std::optional<BitmapFont>& load_into(FontTable& table, Face face, bool shadow);

// Whether the face's TrueType font serves it in the mode in force.
bool ttf_served(Face face);

template <class F>
auto with_current(F&& f) -> std::optional<decltype(f(std::declval<const BitmapFont&>()))> {
    const Face face = FACE.slot();
    if (ttf_served(face)) return std::nullopt;
    return FONTS.with_borrow_mut([&](FontTable& t) -> std::optional<decltype(f(std::declval<const BitmapFont&>()))> {
        const auto& font = load_into(t, face, false);
        if (!font) return std::nullopt;
        return f(*font);
    });
}
template <class F>
auto with_sheet(F&& f) -> std::optional<decltype(f(std::declval<const BitmapFont&>()))> {
    if (MODE.slot() == FontMode::Modern) return std::nullopt;
    return with_current(std::forward<F>(f));
}

float native_size(Face face, float size);
float native_line_height(Face face, float height);
std::optional<float> cell_baseline(float size);
// Draws the current face's shadow sheet under a text; false when nothing was drawn.
bool draw_shadow(std::string_view text, float x, float y, float size, float alpha);

// Direct questions about a face's bitmap font, for other modules.
// 2: the face has no bitmap font; 1 drawn; 0 the shadow sheet is missing.
int draw_bitmap_shadow(Face face, Face shadow_face, std::string_view text, float x, float y, float size, float alpha);
struct BitmapMeasure {
    float width = 0, height = 0, cell_offset = 0;
};
std::optional<BitmapMeasure> measure_bitmap(Face face, std::string_view text, float size);
std::optional<float> bitmap_native_size(Face face);
// The size a face's text is laid out from (scale x size / 0.72): the loaded
// font's own size, at which its cells draw one to one, or 11 without one.
float point_size(Face face);

}  // namespace ui::qm_font
