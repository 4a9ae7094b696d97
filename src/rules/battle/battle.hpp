// Stand-in for rules::battle: OptionKind, Fighter::unit, Fighter::bonuses and the Hit fields are real; a new battle keeps only each fighter's unit, side, origin and cell, its automatic arrangement seats fighters in order on the first free cells, and Fighter's echo_gate, curse_power and curse_resist are placeholders for the battle model's fields; the fighters' hit points, sit-out marks and names and the battle's settings, log and results are plain fields, outcome and player_xp follow the hit points and a recorded xp list only.
// The tactical battle, as far as the battle sounds, echoes and the game's battle start read it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qm/data/bonus.hpp"
#include "rules/content/content.hpp"
#include "rules/formation/formation.hpp"
#include "rules/units/unit.hpp"

namespace rules::battle {

struct Fighter {
    uint32_t unit = 0;  // unit type id
    std::vector<qm::data::Bonus> bonuses;
    int32_t echo_gate = 0;     // above 0: the hit always echoes fully
    int32_t curse_power = 0;   // the acting side of the Ghost test
    int32_t curse_resist = 0;  // the target side of the Ghost test
    uint8_t side = 0;          // 0 the player's, 1 the enemy's
    std::optional<size_t> origin;  // the squad index of a player's fighter
    formation::Slot cell;
    // What the world map's hand-off reads and writes.
    int32_t hp = 0;
    int32_t max_hp = 0;
    int32_t level = 1;
    bool sits_out = false;
    std::string name;
};

// What one fighter can do to another; the numbers are stored in recorded
// battle commands.
enum class OptionKind : uint8_t { Melee, LongStrike, Shot, MagicStrike, Curse, Heal, Bless, None };

// One hit of a battle step.
struct Hit {
    int32_t flags = 0;  // nonzero: no echo
    OptionKind kind = OptionKind::Melee;
    uint32_t target = 0;
};

struct Battle {
    std::vector<Fighter> fighters;
    std::shared_ptr<const content::Content> content;
    std::array<int32_t, 2> building_defence{};  // by side
    // The settings and results the world map's hand-off writes and reads.
    std::vector<std::string> log;
    uint32_t turns = 0;
    bool over = false;
    int32_t mana_gained = 0;
    int32_t exp_correction = 100;
    uint8_t ai_level = 1;
    bool max_ai = false;
    bool max_guard = false;
    bool god = false;
    bool strengths_bare = false;
    std::vector<formation::Slot> kept_out;
    std::vector<std::pair<size_t, formation::Slot>> start_cells;
    std::vector<std::pair<size_t, int32_t>> xp;  // fighter, amount
    enum class Outcome : uint8_t { Ongoing, Victory, Defeat };
    Outcome outcome() const {
        if (fighters.empty()) return Outcome::Defeat;
        bool mine = false, theirs = false;
        for (const Fighter& f : fighters) {
            const bool stands = f.hp > 0 || f.sits_out;
            (f.side == 0 ? mine : theirs) |= stands;
        }
        if (!mine) return Outcome::Defeat;
        if (!theirs || over) return Outcome::Victory;
        return Outcome::Ongoing;
    }
    std::vector<std::pair<size_t, int32_t>> player_xp() const { return xp; }

    static Battle create(std::shared_ptr<const content::Content> content,
                         const std::vector<std::pair<size_t, units::Unit>>& player, const std::vector<units::Unit>& enemy,
                         bool field) {
        (void)field;
        Battle b;
        b.content = std::move(content);
        for (const auto& [index, u] : player) {
            Fighter f;
            f.unit = u.def;
            f.origin = index;
            f.cell = u.slot;
            f.hp = u.hp;
            f.max_hp = u.max_hp(*b.content);
            f.level = u.level;
            b.fighters.push_back(f);
        }
        for (const units::Unit& u : enemy) {
            Fighter f;
            f.unit = u.def;
            f.side = 1;
            f.cell = u.slot;
            f.hp = u.hp;
            f.max_hp = u.max_hp(*b.content);
            f.level = u.level;
            b.fighters.push_back(f);
        }
        return b;
    }
    void auto_arrange(uint8_t side) {
        const formation::Formation& form = content->formation;
        const std::vector<uint8_t> order = form.col_order();
        std::vector<formation::Slot> taken;
        for (Fighter& f : fighters) {
            if (f.side != side) continue;
            if (auto s = form.first_free(taken, order)) f.cell = *s;
            taken.push_back(f.cell);
        }
    }
};

}  // namespace rules::battle
