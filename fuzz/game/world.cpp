// Worlds built from arbitrary map values (footprints past the edge, missing
// units, items and buildings, unknown codes): no crash, and the saved world
// re-attaches to a fresh build of the same map.
#include <cstdint>
#include <cstdlib>

#include "formats/qm/qmm/qmm.hpp"
#include "core/record/record.hpp"
#include "game/rules/content/content.hpp"
#include "game/rules/fog/fog.hpp"
#include "game/rules/world/map_fields.hpp"
#include "game/rules/world/world.hpp"
#include "game/rules/world/world_json.hpp"
#include "support/game/rules/same_saved.hpp"

namespace {

struct Bytes {
    const uint8_t* p;
    size_t n;
    uint8_t u8() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
    template <class T, size_t N>
    void fill(std::array<T, N>& a) {
        for (auto& v : a) v = static_cast<T>(sizeof(T) == 1 ? u8() : u16());
    }
    void slots(std::array<qm::qmm::TroopSlot, 6>& s) {
        for (auto& t : s) t = {u8(), u8(), static_cast<uint8_t>(u8() % 8)};
    }
};

const rules::content::Content& content() {
    static const rules::content::Content c = rules::content::Content::builtin();
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes b{data, size};
    qm::qmm::Scenario s;
    s.header.width = b.u8() % 40;
    s.header.height = b.u8() % 40;
    size_t cells = s.header.width * s.header.height;
    // Sometimes a grid that is not width × height.
    if (b.u8() % 8 == 0) cells = b.u8();
    for (size_t i = 0; i < cells; ++i) s.terrain.push_back(b.u8() % 20);
    for (auto& row : s.header.relations)
        for (auto& v : row) v = static_cast<int8_t>(b.u8());
    for (auto& hc : s.header.hero_classes) {
        hc.start_x = b.u8();
        hc.start_y = b.u8();
        hc.start_building = b.u8();
        hc.gold = b.u16();
        b.slots(hc.troops);
        b.fill(hc.artefacts);
    }
    for (int i = b.u8() % 24; i > 0; --i)
        s.objects.push_back({b.u8(), b.u8(), b.u8(), static_cast<uint8_t>(b.u8() % 16)});
    for (int i = b.u8() % 6; i > 0; --i) {
        qm::qmm::Building bl;
        bl.x = b.u8();
        bl.y = b.u8();
        bl.width = b.u8() % 8;
        bl.height = b.u8() % 8;
        bl.type_code = b.u8() % 24;
        bl.owner = b.u8();
        bl.linked_building = b.u8() % 8;
        bl.prices_in_use = b.u8() % 4;
        bl.local_event_count = b.u8();
        b.slots(bl.garrison);
        for (auto& h : bl.barracks) h = {b.u8(), b.u8(), b.u8()};
        for (size_t k = 0; k < 12; ++k) bl.goods[k] = b.u16();
        bl.highest_price = b.u16();
        rules::world::MapBuildingFields f;
        f.has_barracks = b.u8() & 1;
        f.starts_for_class = {bool(b.u8() & 1), false, true};
        rules::world::set_fields(bl, f);
        s.buildings.push_back(bl);
    }
    for (int i = b.u8() % 6; i > 0; --i) {
        qm::qmm::Army a;
        a.x = b.u8();
        a.y = b.u8();
        a.id = b.u8();
        a.model = b.u8();
        a.leader = b.u8();
        a.home_building = b.u8() % 8;
        a.faction = b.u8() % 6;
        a.spell = b.u8();
        b.slots(a.troops);
        b.fill(a.artefacts);
        b.fill(a.attitudes);
        rules::world::MapArmyFields f;
        f.speed = static_cast<int8_t>(b.u8());
        f.ship = b.u8();
        f.inactive = b.u8() & 1;
        f.behaviour = b.u8();
        rules::world::set_fields(a, f);
        s.armies.push_back(a);
    }
    for (int i = b.u8() % 4; i > 0; --i) {
        qm::qmm::Point p;
        p.x = b.u8();
        p.y = b.u8();
        p.radius = b.u8();
        p.unknown_40 = b.u8();
        s.points.push_back(p);
    }

    rules::world::World w = rules::world::World::from_scenario(s, content());
    for (uint8_t k = 0; k < 4; ++k) (void)w.hero_start(s, content(), k);
    if (!w.locations.empty()) w.spawn_gang(0, b.u8(), b.u8());
    for (const auto& a : w.armies) (void)w.placement(a);
    rules::fog::Fog f = rules::fog::for_scenario(w.tiles(), &s, true);
    (void)f.reveal(b.u8(), b.u8(), b.u8());

    auto back = record::read<rules::world::World>(record::to_text(w));
    if (!back.ok()) std::abort();
    if (!morvek_test::same_saved(*back, w)) std::abort();
    if (!back->restore_statics(rules::world::World::from_scenario(s, content())).ok()) std::abort();
    return 0;
}
