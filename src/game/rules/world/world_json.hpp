// The save form of the world and everything it holds: troops, armies and
// their walks, locations with their owners, shops, recruits and stationed
// units, and the AI's respawns. Relation bytes are written unsigned.
#pragma once

#include "core/record/record.hpp"
#include "game/rules/ai/profile_json.hpp"
#include "game/rules/clock/clock_json.hpp"
#include "game/rules/content/experimental_json.hpp"
#include "game/rules/formation/formation_json.hpp"
#include "game/rules/items/cells_json.hpp"
#include "game/rules/units/unit_json.hpp"
#include "game/rules/world/world.hpp"

namespace rules::magic {

template <class = void>
const auto& describe(record::Of<ActiveSpell>) {
    using record::field;
    static const auto d = record::fields<ActiveSpell>("ActiveSpell", field("spell", &ActiveSpell::spell).or_default(),
                                                      field("until", &ActiveSpell::until),
                                                      field("leader", &ActiveSpell::leader).or_default());
    return d;
}

}  // namespace rules::magic

namespace rules::world {

template <class = void>
const auto& describe(record::Of<Troop>) {
    using record::field;
    using T = Troop;
    static const auto d = record::fields<T>(
        "Troop", field("unit", &T::unit), field("level", &T::level), field("slot", &T::slot),
        field("hurt", &T::hurt).or_default(), field("xp", &T::xp).or_default(),
        field("worn", &T::worn).template as<items::CellsCodec>().or_default(), field("died_at", &T::died_at),
        field("kept_death", &T::kept_death), field("unpaid", &T::unpaid).or_default(),
        field("last_paid", &T::last_paid).or_default(), field("kind", &T::kind).or_value(content::WageKind::Recruit),
        field("spells", &T::spells).or_default(), field("drain", &T::drain).or_default(),
        field("carry", &T::carry).or_default(), field("named", &T::named).or_default(),
        field("personal", &T::personal).or_default());
    return d;
}

template <class = void>
const auto& describe(record::Of<Walk>) {
    using record::field;
    static const auto d = record::fields<Walk>("Walk", field("points", &Walk::points), field("minutes", &Walk::minutes),
                                               field("banked", &Walk::banked));
    return d;
}

template <class = void>
const auto& describe(record::Of<Army>) {
    using record::field;
    using A = Army;
    static const auto d = record::fields<A>(
        "Army", field("id", &A::id), field("uid", &A::uid), field("model", &A::model),
        field("figure", &A::figure).or_value(uint8_t{255}), field("pos", &A::pos), field("home", &A::home),
        field("post", &A::post), field("box_centre", &A::box_centre), field("patrols", &A::patrols),
        field("patrol_radius", &A::patrol_radius), field("troops", &A::troops), field("faction", &A::faction),
        field("attitude", &A::attitude), field("gold", &A::gold), field("items", &A::items),
        field("speed", &A::speed).or_default(), field("budget", &A::budget).or_default(), field("path", &A::path),
        field("chasing", &A::chasing), field("ignore_until", &A::ignore_until), field("talk", &A::talk).or_default(),
        field("rest_until", &A::rest_until), field("ship", &A::ship).or_default(),
        field("ship_marker", &A::ship_marker).or_default(), field("ai", &A::ai).or_default(),
        field("mind", &A::mind).or_default(), field("named", &A::named).or_default().read_only(),
        field("effects", &A::effects).or_default().read_only());
    return d;
}

template <class = void>
const auto& describe(record::Of<LocationKind>) {
    static const auto d = record::enum_names<LocationKind>(
        "LocationKind", {"Palace", "Town", "Village", "Castle", "Fort", "Tavern", "Market", "Church", "Smithy",
                         "Shipyard", "Altar", "Entrance", "Ruins", "StoneBridge", "WoodenBridge", "Obelisk", "Camp"});
    return d;
}

template <class = void>
const auto& describe(record::Of<PlayerOwner>) {
    static const auto d = record::fields<PlayerOwner>("Player");
    return d;
}
template <class = void>
const auto& describe(record::Of<NeutralOwner>) {
    static const auto d = record::fields<NeutralOwner>("Neutral");
    return d;
}
template <class = void>
const auto& describe(record::Of<ArmyOwner>) {
    static const auto d = record::fields<ArmyOwner>("Army", record::field("id", &ArmyOwner::id)).transparent();
    return d;
}
template <class = void>
const auto& describe(record::Of<Owner>) {
    static const auto d = record::variant_names<Owner>("Owner", {"Player", "Army", "Neutral"});
    return d;
}

template <class = void>
const auto& describe(record::Of<Good>) {
    using record::field;
    static const auto d = record::fields<Good>("Good", field("item", &Good::item), field("fixed", &Good::fixed));
    return d;
}

template <class = void>
const auto& describe(record::Of<Shop>) {
    using record::field;
    static const auto d = record::fields<Shop>("Shop", field("places", &Shop::places), field("random", &Shop::random),
                                               field("price", &Shop::price), field("timer", &Shop::timer));
    return d;
}

template <class = void>
const auto& describe(record::Of<ShopSave>) {
    using record::field;
    using S = ShopSave;
    static const auto d = record::fields<S>(
        "ShopSave", field("places", &S::places), field("random", &S::random), field("price", &S::price),
        field("timer", &S::timer), field("fixed", &S::fixed).or_default(), field("stock", &S::stock).or_default());
    return d;
}

// A location's shop: written in the current form, read through ShopSave.
struct ShopCodec {
    static void write(record::Writer& w, const std::optional<Shop>& v) {
        record::Codec<std::optional<Shop>>::write(w, v);
    }
    static bool read(record::Reader& r, std::optional<Shop>& out) {
        std::optional<ShopSave> s;
        if (!record::Codec<std::optional<ShopSave>>::read(r, s)) return false;
        if (s) out = s->to_shop();
        else out.reset();
        return true;
    }
};

template <class = void>
const auto& describe(record::Of<Recruit>) {
    using record::field;
    static const auto d = record::fields<Recruit>("Recruit", field("unit", &Recruit::unit),
                                                  field("stock", &Recruit::stock), field("max", &Recruit::max),
                                                  field("progress", &Recruit::progress));
    return d;
}

template <class = void>
const auto& describe(record::Of<Stationed>) {
    static const auto d = record::fields<Stationed>("Stationed", record::field("unit", &Stationed::unit));
    return d;
}

template <class = void>
const auto& describe(record::Of<Location>) {
    using record::field;
    using L = Location;
    static const auto d = record::fields<L>(
        "Location", field("id", &L::id), field("kind", &L::kind), field("tile", &L::tile), field("anchor", &L::anchor),
        field("size", &L::size), field("picture", &L::picture), field("owner", &L::owner),
        field("faction", &L::faction), field("attitude", &L::attitude),
        field("relations", &L::relations)
            .or_value(std::array<uint8_t, 4>{NO_RELATION, NO_RELATION, NO_RELATION, NO_RELATION}),
        field("gold_income", &L::gold_income), field("gold_max", &L::gold_max), field("mana_income", &L::mana_income),
        field("mana_max", &L::mana_max), field("tribute_gold", &L::tribute_gold),
        field("tribute_mana", &L::tribute_mana), field("garrison", &L::garrison),
        field("garrison_defence", &L::garrison_defence), field("strengths_bare", &L::strengths_bare).or_default(),
        field("stationed", &L::stationed), field("recruits", &L::recruits),
        field("recruit_all_types", &L::recruit_all_types),
        field("shop", &L::shop).template as<ShopCodec>().or_default(), field("treasure_gold", &L::treasure_gold),
        field("treasure", &L::treasure), field("loot_rolls", &L::loot_rolls), field("spells", &L::spells),
        field("events", &L::events), field("linked", &L::linked), field("cleared", &L::cleared));
    return d;
}

}  // namespace rules::world

namespace rules::ai {

template <class = void>
const auto& describe(record::Of<Respawn>) {
    using record::field;
    static const auto d =
        record::fields<Respawn>("Respawn", field("due", &Respawn::due), field("army", &Respawn::army));
    return d;
}

}  // namespace rules::ai

namespace rules::world {

template <class = void>
const auto& describe(record::Of<World>) {
    using record::field;
    using W = World;
    static const auto d = record::fields<W>(
        "World", field("locations", &W::locations), field("armies", &W::armies), field("inactive", &W::inactive),
        field("gang", &W::gang), field("start", &W::start), field("relations", &W::relations), field("demo", &W::demo),
        field("dropped_units", &W::dropped_units), field("next_uid", &W::next_uid),
        field("respawns", &W::respawns).or_default());
    return d;
}

}  // namespace rules::world

MORVEK_RECORD_FAMILY(rules::world::World)
