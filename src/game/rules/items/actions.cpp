// The player's item actions on a game: pressing pack and worn cells, and
// dropping or giving the item in hand. Each runs inside its recording scope.
#include "game/rules/items/actions.hpp"

#include "game/rules/clock/clock.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/items/effective.hpp"
#include "game/rules/recording/actions.hpp"

namespace rules::playthrough {

using namespace items;
namespace rec = recording::actions;
using clock::whole_minutes;

namespace {

bool is_potion(const content::Content& c, uint32_t id) {
    const auto* it = c.try_item(id);
    return it && it->type == qm::data::ArtefactType::Potion;
}

}  // namespace

PackPress Game::press_pack(size_t index) {
    auto s = rec::scope(*this, rec::PressPack{static_cast<uint32_t>(index)});
    if (index < pack.size()) {
        std::optional<uint32_t> c = pack.cell(index);
        if (c) {
            if (!held_item) {
                pack.set(index, std::nullopt);
                held_item = c;
                return pack_press::PickedUp{*c};
            }
            uint32_t h = *held_item;
            pack.set(index, h);
            held_item = c;
            return pack_press::Swapped{h, *c};
        }
    }
    // An empty cell, or one past the end (never one absurdly far out).
    if (!held_item || !pack.reachable(index)) return pack_press::Nothing{};
    uint32_t h = *held_item;
    pack.set(index, h);
    held_item.reset();
    return pack_press::PutDown{h};
}

WornPress Game::press_worn(size_t member, size_t cell) {
    auto s = rec::scope(*this, rec::PressWorn{static_cast<uint32_t>(member), static_cast<uint32_t>(cell)});
    if (cell > 5 || member >= squad.size()) return worn_press::Nothing{};
    const content::Content& c = *content;
    units::Unit& m = squad[member];
    std::optional<uint32_t> worn = m.items[cell];
    if (worn && m.hp >= 1 && cell < m.personal) return worn_press::Nothing{};
    auto take_off = [&] {
        int32_t max = m.max_hp(c);
        m.items[cell].reset();
        m.follow_max(c, max);
    };
    auto put_on = [&](uint32_t item) {
        int32_t max = m.max_hp(c);
        m.items[cell] = item;
        m.follow_max(c, max);
    };
    if (!held_item) {
        if (!worn) return worn_press::Nothing{};
        take_off();
        held_item = worn;
        return worn_press::TookOff{*worn};
    }
    uint32_t h = *held_item;
    if (!worn) {
        auto ok = slot_for(c, m, h);
        if (!ok) return worn_press::Refused{ok.error()};
        put_on(h);
        held_item.reset();
        return worn_press::PutOn{h};
    }
    units::Unit before = m;
    take_off();
    auto ok = slot_for(c, m, h);
    if (!ok) {
        m = std::move(before);
        return worn_press::Refused{ok.error()};
    }
    put_on(h);
    held_item = worn;
    return worn_press::Swapped{h, *worn};
}

bool Game::drop_held() {
    auto s = rec::scope(*this, rec::DropHeld{});
    if (held_item) pack.add(*held_item);
    held_item.reset();
    return true;
}

GiveOutcome Game::give_held(size_t member) {
    auto s = rec::scope(*this, rec::GiveHeld{static_cast<uint32_t>(member)});
    const content::Content& c = *content;
    if (!held_item || member >= squad.size() || !c.try_item(*held_item)) return give::Refused{EquipError::NoSuchItem};
    uint32_t h = *held_item;
    units::Unit& m = squad[member];
    if (is_potion(c, h)) {
        auto r = items::drink(c, m, h, whole_minutes(clock.minutes));
        if (!r) return give::Refused{r.error()};
        held_item.reset();
        return give::Drunk{*r};
    }
    if (member == 0) {
        pack.add(h);
        held_item.reset();
        return give::Packed{h};
    }
    auto cell = slot_for(c, m, h);
    if (!cell) return give::Refused{cell.error()};
    int32_t max = m.max_hp(c);
    m.items[*cell] = h;
    m.follow_max(c, max);
    held_item.reset();
    return give::Worn{h};
}

std::optional<EquipError> Game::held_refusal(size_t member) const {
    if (!held_item) return std::nullopt;
    const content::Content& c = *content;
    if (member >= squad.size() || !c.try_item(*held_item)) return EquipError::NoSuchItem;
    if (is_potion(c, *held_item)) {
        units::Unit copy = squad[member];
        auto r = items::drink(c, copy, *held_item, whole_minutes(clock.minutes));
        if (!r) return r.error();
        return std::nullopt;
    }
    if (member == 0) return std::nullopt;
    auto cell = slot_for(c, squad[member], *held_item);
    if (!cell) return cell.error();
    return std::nullopt;
}

}  // namespace rules::playthrough
