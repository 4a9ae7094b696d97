#include "formats/qm/data/build.hpp"

namespace qm::data {

namespace {

void drop_later_bonus(std::optional<Bonus>& b) {
    if (!b) return;
    switch (b->kind()) {
        case Bonus::Flying:
        case Bonus::PreventiveStrike:
        case Bonus::NoHeal:
        case Bonus::Assault:
        case Bonus::EternalGift:
        case Bonus::FateGift: b.reset(); break;
        default: break;
    }
}

}  // namespace

void apply_build(std::vector<UnitDef>& units, std::vector<ArtefactDef>& items, bool lacks_later_rules) {
    if (!lacks_later_rules) return;
    for (UnitDef& u : units) {
        drop_later_bonus(u.bonus);
        u.evasion.reset();
        u.min_magic_power.reset();
        u.mana_drain.reset();
    }
    for (ArtefactDef& a : items) drop_later_bonus(a.bonus);
}

}  // namespace qm::data
