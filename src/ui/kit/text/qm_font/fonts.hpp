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
#include "ui/kit/text/qm_font/ttf_fonts.hpp"

namespace ui::qm_font {

using FontTable = std::map<uint8_t, std::optional<BitmapFont>>;
inline constinit local::Local<local::Cell<FontTable>> FONTS{[] { return local::Cell<FontTable>(); }};
inline constinit local::Local<local::Cell<FontTable>> SHADOWS{[] { return local::Cell<FontTable>(); }};

// Loads a face's entry on first use; faces outside 0..3 are never looked up.
const std::optional<BitmapFont>& load_into(FontTable& table, Face face, bool shadow);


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

template <class F>
auto with_font_of(Face face, F&& f) -> std::optional<decltype(f(std::declval<const BitmapFont&>()))> {
    return with_face(face, [&] { return with_current(f); });
}

float native_size(Face face, float size);
float native_line_height(Face face, float height);
std::optional<float> cell_baseline(float size);

// Direct questions about a face's bitmap font, for other modules.
std::optional<float> bitmap_native_size(Face face);
// The size a face's text is laid out from (scale x size / 0.72): the loaded
// font's own size, at which its cells draw one to one, or 11 without one.
float point_size(Face face);

}  // namespace ui::qm_font
