// The unit card: the tall card (figure on top, text panel below) and the
// band (figure left, text right), their worn-item cells and scrolling trait
// list, and the compact stat strip under a unit's portrait. Drawn anew each
// frame from the caller's Sheet; only the trait lists' offsets are kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/local/local.hpp"
#include "ui/kit/controls/assets/assets.hpp"
#include "game/rules/units/unit.hpp"
#include "ui/kit/controls/unit_sheet/sheet.hpp"

namespace ui::unit_sheet {

struct ListRow {
    std::string text;
    std::optional<std::string> icon;
    shell::Color color;
};

inline constinit local::Local<std::map<std::string, float>> TRAIT_SCROLL{[] { return std::map<std::string, float>(); }};
inline constinit local::Local<std::optional<float>> SCENE_TRAIT_SCROLL{[] { return std::optional<float>(); }};

struct Hover {
    bool present = false;
    uint32_t item = 0;
};
using Clicked = std::optional<std::pair<size_t, shell::Rect>>;

Clicked draw(const assets::Assets& assets, const rules::content::Content& content, shell::Rect rect, const Sheet& sheet,
             bool interactive, Hover& hover);
Clicked draw_band(const assets::Assets& assets, const rules::content::Content& content, shell::Rect rect,
                  const Sheet& sheet, bool interactive, Hover& hover);
Clicked draw_in_face(const assets::Assets& assets, const rules::content::Content& content, shell::Rect figure,
                     shell::Rect panel, const Sheet& sheet, bool interactive, Hover& hover);
Clicked draw_band_in_face(const assets::Assets& assets, const rules::content::Content& content, shell::Rect rect,
                          const Sheet& sheet, bool interactive, Hover& hover);

struct StripExtras {
    int32_t defence_bonus = 0;
    bool warning = false;
    uint8_t art = 0;
};
// Whether the strip of that art covers its rectangle wholly opaque.
bool strip_opaque(uint8_t art);
void stat_strip_impl(shell::Rect rect, const rules::units::Stats& stats, const rules::units::Stats& base, int32_t power,
                     bool mage, uint8_t cell, int32_t hp, int32_t row_bonus, StripExtras extras);
// The strip of a squad or garrison unit on a unit grid: its own stats, its
// cell, the second-row bonus where it stands in the back row.
void unit_strip(shell::Rect rect, const rules::units::Unit& unit, const rules::content::Content& content,
                StripExtras extras);
// The upgrade and potion signs along a card's top and the spell badges over
// its square, as every unit grid draws them.
void card_signs(shell::Rect square, const rules::units::Unit& unit, bool upgrade, uint64_t now,
                const rules::content::Content& content);
void silhouette(shell::Rect rect);
void shadow_right(std::string_view text, shell::Color color, float right_x, float y, float size);

// The pieces the drawing is made of, apart so they can be checked.

// round(s) when within 0.85 to 1.12 of s and at least 1, else s.
float snap(float s);
std::string card_key(shell::Rect rect, const Sheet& sheet, bool band);
float scroll_of(const std::string& key);
// Empties the memory first when it holds more than 32 cards.
void store_scroll(const std::string& key, float offset);
void forget_scroll();
// The largest of 1.00, 1.05, … 2.00 the test accepts; 1 when none is.
float band_scale(const std::function<bool(float)>& accepts);
// The tall card's description rows kept and whether the last gets "…", with
// the panel's height in card units for d description rows.
struct TallFit {
    size_t kept = 0;
    bool ellipsis = false;
};
TallFit fit_description(size_t rows, const std::function<float(size_t)>& panel_units, float y, float h, float b);
std::vector<ListRow> list_rows(std::string_view text, float width, float size, shell::Color color);

// The three lines of the stat strip with their colours.
struct StripTexts {
    std::string left, right, actions, initiative, hits;
    shell::Color left_color, right_color, actions_color, initiative_color, hits_color;
};
StripTexts strip_texts(const rules::units::Stats& stats, const rules::units::Stats& base, int32_t power, bool mage,
                       uint8_t cell, int32_t hp, int32_t row_bonus, int32_t defence_bonus);
// Line 1's size: shrunk by 0.5 from the base while it does not fit and stays above 7.
float strip_size(float base, const std::function<bool(float)>& fits);

}  // namespace ui::unit_sheet
