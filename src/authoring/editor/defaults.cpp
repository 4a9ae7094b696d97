#include "authoring/editor/defaults.hpp"

#include <algorithm>

#include "core/i18n/tr.hpp"
#include "game/rules/world/map_fields.hpp"

namespace editor::defaults {

namespace {
constexpr size_t NEIGHBOUR = 2, ENEMY = 3;  // relation rows, faction − 1
}  // namespace

qm::qmm::Scenario new_scenario(uint32_t width, uint32_t height, uint8_t terrain) {
    qm::qmm::Scenario s;
    s.header.width = width;
    s.header.height = height;
    s.terrain.assign(size_t(width) * height, std::min<uint8_t>(terrain, 15));
    s.texts[0] = std::string(i18n::tr("New scenario"));
    s.header.relations = {{{3, 2, 1, -2}, {2, 3, 1, -2}, {1, 1, 3, 1}, {-2, -2, 1, 3}}};
    s.header.start_value = START_CLOCK;
    const auto half = [](uint32_t side) { return uint16_t(side >= 131070 ? 65535 : side / 2); };
    for (size_t c = 0; c < 3; ++c) {
        auto& hc = s.header.hero_classes[c];
        hc.gold = 500;
        hc.mana = c == 1 ? 50 : 0;
        hc.start_x = half(width);
        hc.start_y = half(height);
    }
    return s;
}

qm::qmm::Building new_building(const qm::qmm::Scenario& settings, uint16_t x, uint16_t y, uint8_t type,
                               uint8_t picture_kind, uint8_t picture_variant, uint8_t width, uint8_t height) {
    qm::qmm::Building b;
    b.x = x;
    b.y = y;
    b.type_code = type;
    b.picture_type = picture_kind;
    b.picture_variant = picture_variant;
    b.width = std::max<uint8_t>(width, 1);
    b.height = std::max<uint8_t>(height, 1);
    b.owner = qm::qmm::Building::NO_OWNER;
    auto f = rules::world::fields_of(b);
    f.has_barracks = type == 1 || type == 3 || type == 4;
    rules::world::set_fields(b, f);
    rules::world::map_bytes::set(b, rules::world::map_bytes::building::GARRISON_AI_ONLY, type == 1 || type == 12);
    b.faction = 3;
    b.attitudes = settings.header.relations[NEIGHBOUR];
    return b;
}

qm::qmm::Army new_army(const qm::qmm::Scenario& settings, uint8_t id, uint16_t x, uint16_t y) {
    qm::qmm::Army a;
    a.x = x;
    a.y = y;
    a.id = id;
    a.model = 4;
    a.faction = 4;
    a.attitudes = settings.header.relations[ENEMY];
    auto f = rules::world::fields_of(a);
    f.patrols = true;
    rules::world::set_fields(a, f);
    rules::world::map_bytes::set(a, rules::world::map_bytes::army::EXP_CORRECTION, 100);
    rules::world::map_bytes::set(a, rules::world::map_bytes::army::GARRISON, 50);
    return a;
}

}  // namespace editor::defaults
