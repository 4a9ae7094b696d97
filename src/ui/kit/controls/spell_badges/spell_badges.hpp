// Spell pictures composed from the source game's layers and window art: the
// large picture (100 x 100) shown wherever a spell's icon is, the small badge
// (22 x 22) for each spell lying on a unit, the popup of a hovered badge
// (drawn last in the frame by flush), and the labels of the source game's
// effect and bonus keys.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/local/local.hpp"
#include "formats/qm/data/spells.hpp"
#include "formats/qm/gfx/image.hpp"
#include "game/rules/units/unit.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::content {
class Content;
}

namespace ui::spell_badges {

// "Spell-IconMask", "Spell-IconAlpha", "Spell-Frame", "Spell-FrameAlpha",
// "si-mask", "si-border", "si-alpha".
struct BadgeArt {
    qm::gfx::Image icon_mask, icon_alpha, frame, frame_alpha, si_mask, si_border, si_alpha;
};
inline constexpr std::array<std::string_view, 7> BADGE_ART = {
    "Spell-IconMask", "Spell-IconAlpha", "Spell-Frame", "Spell-FrameAlpha", "si-mask", "si-border", "si-alpha"};

struct Pair {
    chrome::Texture small;
    chrome::Texture large;
};
struct Failed {};
using Pictures = std::variant<Pair, Failed>;
using Lit = std::variant<chrome::Texture, Failed>;

struct Hint {
    qm::data::SpellDef spell;
    uint64_t left = 0;
    int32_t life_lost = 0;
};

inline constinit local::Local<std::map<uint32_t, Pictures>> PICTURES{[] { return std::map<uint32_t, Pictures>(); }};
inline constinit local::Local<std::map<uint32_t, Lit>> PICTURES_LIT{[] { return std::map<uint32_t, Lit>(); }};
inline constinit local::Local<std::optional<Hint>> PENDING{[] { return std::optional<Hint>(); }};

// The pair (small, large) of the layers (already tinted) over the art.
std::pair<qm::gfx::Image, qm::gfx::Image> compose(std::span<const qm::gfx::Image> layers, const BadgeArt& art);
// None when a named layer or any window picture is missing.
std::optional<std::pair<qm::gfx::Image, qm::gfx::Image>> compose_from_install(const qm::data::SpellDef& spell);
// The spell book's brightened picture of a large one.
qm::gfx::Image brightened(qm::gfx::Image large);

const Pictures& pictures(const qm::data::SpellDef& spell);
const Lit& lit_picture(const qm::data::SpellDef& spell);
// Draws the large picture into the rectangle; false when the spell has none.
bool draw_picture(const qm::data::SpellDef& spell, shell::Rect rect);
// The spell's picture, else its icon layers, else its first letter; framed in silver.
void spell_icon(const qm::data::SpellDef& spell, shell::Rect r);

// The badges that qualify, in slot order: at most four.
std::vector<std::pair<size_t, const qm::data::SpellDef*>> shown(
    std::span<const std::optional<rules::units::SpellSlot>> slots, uint64_t now,
    const rules::content::Content& content);
void draw(shell::Rect card, std::span<const std::optional<rules::units::SpellSlot>> slots, int32_t life_lost,
          uint64_t now, const rules::content::Content& content);

// The popup's rectangle for a pointer on a screen.
shell::Rect popup_rect(float pointer_x, float pointer_y, float width, float height, shell::Size screen);
void flush();

std::string label(std::string_view key);

// Empties the picture caches (new content may reuse spell ids).
void forget();

}  // namespace ui::spell_badges
