// The tests' handles on the bitmap font tables: forgetting them (a new
// install) and asking whether a face has a font.
#pragma once

#include "ui/kit/text/qm_font/fonts.hpp"

namespace morvek_test {

inline void forget_fonts() {
    ui::qm_font::FONTS.with_borrow_mut([](ui::qm_font::FontTable& t) { t.clear(); });
    ui::qm_font::SHADOWS.with_borrow_mut([](ui::qm_font::FontTable& t) { t.clear(); });
}

// Loads the face on first use, as drawing would.
inline bool face_has_bitmap(ui::qm_font::Face face) {
    if (uint8_t(face) >= ui::qm_font::FACES) return false;
    return ui::qm_font::FONTS.with_borrow_mut(
        [&](ui::qm_font::FontTable& t) { return ui::qm_font::load_into(t, face, false).has_value(); });
}

}  // namespace morvek_test
