// Fuzzes the cheat console: any typed line parses or fails with a message,
// and whatever parses runs on a small game without breaking it.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/rules/cheats/console.hpp"
#include "game/rules/battle/battle.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/custom/setup.hpp"
#include "game/rules/playthrough/game.hpp"

namespace {

std::shared_ptr<const rules::content::Content> small_content() {
    std::vector<qm::data::UnitDef> units(2);
    for (uint32_t i = 0; i < 2; ++i) {
        units[i].global_index = i + 1;
        units[i].name = i == 0 ? "Hero" : "Guard";
        units[i].hits = 10;
        units[i].cost = 20;
        units[i].manevres = 1;
    }
    std::vector<qm::data::ArtefactDef> items(2);
    items[0].global_index = 10;
    items[0].name = "Sword";
    items[1].global_index = 11;
    items[1].name = "Short sword";
    std::vector<qm::data::SpellDef> spells(1);
    spells[0].id = 1;
    spells[0].name = "Heal";
    qm::data::GlobalOptions options;
    options.battle_end_turn = 30;  // a battle that lasts past its first turn
    return std::make_shared<const rules::content::Content>(units, items, spells, options,
                                                           rules::formation::Formation{true, 6});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace rules;
    static const auto content = small_content();
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    auto cheat = cheats::parse(line);
    if (!cheat.ok()) {
        if (cheat.error().message().empty()) std::abort();
        return 0;
    }
    playthrough::Game g;
    g.content = content;
    g.squad.push_back(units::Unit::create(*content, 1, formation::Slot{}));
    g.fog = fog::Fog::of_size(4, 4, true);
    const int32_t gold = g.gold;
    auto done = cheats::run(*cheat, &g, nullptr);
    if (!done.ok()) {
        // A refusal changes nothing and marks nothing.
        if (done.error().empty() || g.cheats.used || g.gold != gold) std::abort();
    } else if (done->lines.empty()) {
        std::abort();
    }
    if (g.squad.empty() || g.squad.size() > content->formation.capacity()) std::abort();

    // The same line on a battle on screen, with the game and without it.
    static const battle::Battle fresh = [] {
        auto b = custom::Setup::create(*content).battle(*content, false);
        b->begin();
        return *b;
    }();
    for (playthrough::Game* with : {&g, static_cast<playthrough::Game*>(nullptr)}) {
        battle::Battle b = fresh;
        const bool used = g.cheats.used;
        auto in_battle = cheats::run(*cheat, with, &b);
        if (!in_battle.ok() && (in_battle.error().empty() || b != fresh || g.cheats.used != used)) std::abort();
    }
    return 0;
}
