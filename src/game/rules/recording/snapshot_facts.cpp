#include "game/rules/recording/snapshot_facts.hpp"

#include <algorithm>
#include <optional>

#include "core/record/record.hpp"
#include "game/rules/recording/snapshot.hpp"
#include "game/rules/world/world_json.hpp"

namespace rules::recording::snapshot {

namespace {

// The few members read; the record layer skips the others.
struct LightLocation {
    world::LocationKind kind = world::LocationKind::Palace;
    world::Owner owner;
    bool cleared = false;
};
const auto& describe(record::Of<LightLocation>) {
    using record::field;
    using L = LightLocation;
    static const auto d =
        record::fields<L>("Location", field("kind", &L::kind), field("owner", &L::owner), field("cleared", &L::cleared))
            .object_only();
    return d;
}

struct LightUnit {
    int32_t hp = 0;
};
const auto& describe(record::Of<LightUnit>) {
    static const auto d = record::fields<LightUnit>("Unit", record::field("hp", &LightUnit::hp)).object_only();
    return d;
}

struct LightWorld {
    std::vector<LightLocation> locations;
};
const auto& describe(record::Of<LightWorld>) {
    static const auto d =
        record::fields<LightWorld>("World", record::field("locations", &LightWorld::locations)).object_only();
    return d;
}

struct LightGame {
    std::vector<LightUnit> squad;
    LightWorld world;
    std::optional<record::Value> origin;
};
const auto& describe(record::Of<LightGame>) {
    using record::field;
    using G = LightGame;
    static const auto d =
        record::fields<G>("Game", field("squad", &G::squad), field("world", &G::world), field("origin", &G::origin))
            .object_only();
    return d;
}

struct LightBody {
    uint32_t version = 0;
    LightGame game;
};
const auto& describe(record::Of<LightBody>) {
    using record::field;
    static const auto d =
        record::fields<LightBody>("BodyIn", field("version", &LightBody::version), field("game", &LightBody::game))
            .object_only();
    return d;
}

}  // namespace

base::Result<Facts, std::string> facts(std::string_view compressed) {
    auto text = unpack(compressed, MAX_BODY);
    if (!text) return base::err(std::move(text).error());
    auto body = record::read<LightBody>(*text);
    if (!body) return base::err(body.error().text());
    if (body->version != 1) return base::err("a snapshot of version " + std::to_string(body->version));
    Facts out;
    out.origin = body->game.origin ? record::to_text(*body->game.origin) : "null";
    for (const LightLocation& l : body->game.world.locations)
        out.locations.push_back({l.kind, std::holds_alternative<world::PlayerOwner>(l.owner), l.cleared});
    const auto& squad = body->game.squad;
    out.fallen = std::none_of(squad.begin(), squad.end(), [](const LightUnit& u) { return u.hp > 0; });
    return out;
}

}  // namespace rules::recording::snapshot
