// The data of one unit card, built by its caller for one unit and one frame,
// and the texts the card shows: stat lines, the heading, the caster's bless
// and curse lines, traits and the names and descriptions of bonuses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/qm/data/bonus.hpp"
#include "game/rules/battle/buff.hpp"
#include "game/rules/content/kinds.hpp"
#include "game/rules/units/stats.hpp"
#include "ui/shell/geometry.hpp"

namespace rules::content {
class Content;
}

namespace ui::unit_sheet {

struct Sheet {
    std::vector<std::pair<std::string, shell::Color>> lines{};
    std::array<std::optional<uint32_t>, 6> worn{};
    std::string_view label{};
    const rules::units::Stats& stats;
    const rules::units::Stats& base;
    uint32_t unit = 0;
    uint32_t level = 0;
    int32_t xp = 0;
    int32_t xp_need = 0;
    int32_t hp = 0;
    int32_t bleeding = 0;
    int32_t power = 0;
    int32_t wage = 0;
    int32_t defence_bonus = 0;
    bool golden_label = false;
    bool second_row = false;
    bool unpaid = false;
    uint8_t hero_class = 3;
};

inline constexpr shell::Color LOWERED{1.0f, 0.33f, 0.25f, 1};
inline constexpr shell::Color RAISED{0.45f, 0.70f, 1.0f, 1};
inline constexpr shell::Color CREAM{0.96f, 0.91f, 0.76f, 1};
inline constexpr shell::Color WAGE{1.0f, 0.7f, 0.25f, 1};
inline constexpr shell::Color HERO_TRAIT{230.0f / 255, 230.0f / 255, 130.0f / 255, 1};
inline constexpr shell::Color BONUS_TRAIT{155.0f / 255, 1, 155.0f / 255, 1};
inline constexpr shell::Color GOLD{1.0f, 0.86f, 0.35f, 1};

struct StatLine {
    std::string label;
    std::string value;
    shell::Color color;
    bool operator==(const StatLine&) const = default;
};

struct Trait {
    std::string icon;
    std::string text;
    shell::Color color;
    bool operator==(const Trait&) const = default;
};

// The card's class of a hero unit's class (0 Knight, 1 Archmage, 2 Ranger),
// 3 for an ordinary unit.
uint8_t card_class(std::optional<rules::content::HeroClass> c);

std::vector<StatLine> stat_lines(const rules::content::Content& content, const Sheet& sheet);
void buff_lines(std::vector<StatLine>& list, const rules::battle::Buff& effect, bool bless);
std::vector<Trait> traits_of(const Sheet& sheet);
Trait state_trait(uint8_t state);
std::string bonus_title(const qm::data::Bonus& bonus);
std::string bonus_english(const qm::data::Bonus& bonus);

// Heading and rows at the given columns; `value_at_label_size` draws each
// value at the size its label was fitted to (the band).
void stat_block(const Sheet& sheet, const std::vector<StatLine>& lines, bool value_at_label_size, float left_x,
                float right_x, float heading_y, float first_row_y, float body_size, float wage_size, float step);

// A text colour as the card draws it under the current font settings.
shell::Color adjusted(shell::Color c);
// What a text's top y is moved down by to its drawing position: the bitmap
// cell baseline, or the height of "H" at the size.
float ascent(float size);

}  // namespace ui::unit_sheet
