// The runner's actions in a building window (buying, selling, hiring,
// healing, learning, hall entries) and its book and pack actions on the
// map: each works the window's tabs as the player's clicks would, calls the
// game's operation and logs what the player hears; a refusal is a note.
#include <algorithm>
#include <sstream>

#include "authoring/difftest/runner.hpp"
#include "game/rules/items/equip.hpp"
#include "core/diag/panic.hpp"
#include "game/rules/town/service.hpp"

namespace difftest {

namespace {

using rules::town::Tab;

template <class E>
std::string debug_name(const E& e) {
    std::ostringstream os;
    os << e;
    return os.str();
}

// The pack place of the slot-th filled place that passes the filter.
template <class Keep>
std::optional<size_t> nth_filled(const rules::items::Inventory& pack, uint64_t slot, Keep keep) {
    uint64_t k = 0;
    const auto& cells = pack.cells();
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i] && keep(*cells[i]) && k++ == slot) return i;
    return std::nullopt;
}

}  // namespace

bool Runner::map_window(std::string_view what) {
    close_building();
    if (map_takes_input()) return true;
    av_.push(AvKind::Sound, "InterfacePanelDown");
    note(std::string(what) + ": the map takes no input now");
    return false;
}

bool Runner::in_building(std::string_view what) {
    if (screen_ == Screen::Building && windows_.empty()) return true;
    note(std::string(what) + ": no building window open");
    return false;
}

void Runner::open_tab(uint8_t tab) {
    const std::vector<Tab> tabs = game_->tabs_here();
    if (std::find(tabs.begin(), tabs.end(), static_cast<Tab>(tab)) == tabs.end()) return;
    // The walk starts from the first tab, as the window's tab row is clicked along.
    for (Tab t : tabs) {
        if (tab_ == tab) return;
        const auto n = static_cast<uint8_t>(t);
        if (n == tab_) continue;
        av_.push(AvKind::Sound, "InterfaceCastSpell");
        tab_ = n;
        if (t == Tab::Market) {
            const auto goods = game_->market_here();
            selling_ = !goods || goods->empty();
        }
    }
}

void Runner::buy(uint64_t slot) {
    if (!in_building("buy")) return;
    open_tab(static_cast<uint8_t>(Tab::Market));
    if (std::exchange(selling_, false)) av_.push(AvKind::Sound, "InterfaceButtonDown");
    auto r = game_->buy(slot);
    if (!r) return note("buy " + std::to_string(slot) + ": " + std::string(rules::playthrough::name(r.error())));
    av_.push(AvKind::Sound, "Item-Gold");
}

void Runner::sell(uint64_t slot) {
    if (!in_building("sell")) return;
    open_tab(static_cast<uint8_t>(Tab::Market));
    if (!std::exchange(selling_, true)) av_.push(AvKind::Sound, "InterfaceButtonDown");
    const auto& content = *game_->content;
    const auto cell = nth_filled(game_->pack, slot, [&](uint32_t item) {
        const auto* def = content.try_item(item);
        return def && def->cost > 1;
    });
    if (!cell) return note("sell " + std::to_string(slot) + ": no such row");
    auto r = game_->sell(*cell);
    if (!r) return note("sell " + std::to_string(slot) + ": " + std::string(rules::playthrough::name(r.error())));
    av_.push(AvKind::Sound, "Item-Gold");
}

void Runner::hire(uint64_t slot) {
    if (!in_building("hire")) return;
    open_tab(static_cast<uint8_t>(Tab::Barracks));
    const std::string what = "hire " + std::to_string(slot);
    const rules::world::Location* l = game_->service_location();
    std::optional<uint32_t> unit;
    if (l)
        for (const auto& r : l->recruits)
            if (r.slot == slot) {
                unit = r.unit;
                break;
            }
    if (!unit) return note(what + ": no such barracks slot");
    if (auto e = game_->hire(*unit)) return note(what + ": " + std::string(rules::playthrough::name(*e)));
    av_.push(AvKind::Sound, "Item-Gold");
    av_.push(AvKind::Sound, "Item-Gold");
    av_.push(AvKind::Visual, "army_slot_slide");
    av_.push(AvKind::Sound, "Card-Move");
}

void Runner::heal(uint64_t unit, bool resurrect) {
    const std::string name = resurrect ? "resurrect" : "heal";
    if (!in_building(name)) return;
    open_tab(static_cast<uint8_t>(Tab::Barracks));
    auto r = resurrect ? game_->resurrect(unit) : game_->heal(unit);
    if (!r) return note(name + " " + std::to_string(unit) + ": " + r.error().debug());
    av_.push(AvKind::Sound, "Item-Gold");
    av_.push(AvKind::Visual, "unit_action");
    av_.push(AvKind::Sound, "Battle-Cure");
    handle(std::move(r).value());
}

void Runner::learn(uint64_t slot) {
    if (!in_building("learn")) return;
    open_tab(static_cast<uint8_t>(Tab::Sanctuary));
    const std::string what = "learn " + std::to_string(slot);
    const auto offered = game_->spells_here();
    if (slot >= offered.size()) return note(what + ": no such row");
    if (auto e = game_->learn_spell(static_cast<uint32_t>(offered[slot]->id))) return note(what + ": " + e->debug());
    av_.push(AvKind::Sound, "Item-Gold");
}

void Runner::take(uint64_t slot) {
    if (!in_building("take")) return;
    open_tab(static_cast<uint8_t>(Tab::Main));
    const std::string what = "take " + std::to_string(slot);
    const std::vector<uint16_t> hall = game_->hall_here();
    if (slot >= hall.size()) return note(what + ": no such row");
    auto r = game_->take_hall_entry(hall[slot]);
    if (!r) return note(what + ": " + r.error().debug());
    av_.push(AvKind::Sound, "InterfaceButtonDown");
    handle(std::move(r).value());
}

void Runner::cast(uint64_t slot, std::optional<int32_t> army) {
    if (!map_window("cast")) return;
    const std::string what = "cast " + std::to_string(slot);
    const qm::data::SpellDef* spell = slot < game_->spells.size() ? game_->content->spell(game_->spells[slot])
                                                                  : nullptr;
    if (!spell) return note(what + ": no such book entry");
    rules::magic::CastTarget target = rules::magic::Own{};
    const bool on_army = qm::data::on_enemy(*spell);
    if (on_army) {
        const rules::world::Army* found = nullptr;
        if (army)
            for (const auto& a : game_->world.armies)
                if (a.id == *army) {
                    found = &a;
                    break;
                }
        if (!found) return note(what + ": the spell needs a target army on the map");
        target = rules::magic::Army{found->uid};
    }
    auto r = game_->begin_cast(static_cast<uint32_t>(spell->id), target);
    if (!r) return note(what + ": " + debug_name(r.error()));
    av_.push(AvKind::Sound, "InterfaceCastSpell");
    if (!on_army) av_.push(AvKind::Visual, "look_at_army");
    const auto* outcome = std::get_if<rules::magic::CastOutcome>(&*r);
    if (!outcome) av_.push(AvKind::Visual, "wait", "cast");
    if (on_army) av_.push(AvKind::Visual, "look_at_army");
    if (outcome && std::holds_alternative<rules::magic::Done>(*outcome)) {
        av_.push(AvKind::Visual, "world_spell");
        av_.push(AvKind::Sound, on_army ? "Spell-Evil" : "Spell-Good");
    }
}

void Runner::equip(uint64_t slot, uint64_t unit) {
    if (!map_window("equip")) return;
    const std::string what = "equip " + std::to_string(slot) + " on " + std::to_string(unit);
    const auto cell = nth_filled(game_->pack, slot, [](uint32_t) { return true; });
    if (!cell) return note(what + ": no such pack item");
    const uint32_t item = *game_->pack.cells()[*cell];
    const auto* def = game_->content->try_item(item);
    if (!def) diag::panic("no item " + std::to_string(item));
    game_->army_window_opened();
    if (auto e = game_->equip(unit, *cell)) return note(what + ": " + std::string(rules::items::name(*e)));
    const std::string sound = "Item-" + std::string(def->type.name());
    av_.push(AvKind::Sound, sound);
    av_.push(AvKind::Sound, sound);
}

}  // namespace difftest
