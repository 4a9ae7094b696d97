// The one map the editor's tests, fuzz targets and benchmarks start from: a
// square map with towns, armies, points and events that validates cleanly,
// sized by the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "authoring/editor/defaults.hpp"
#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/scenario.hpp"

namespace morvek_test {

struct EditorMapSize {
    uint32_t side = 32;
    size_t buildings = 3;
    size_t armies = 3;
    size_t points = 2;
    size_t events = 4;
    size_t pictures = 0;  // events with a 128 × 128 picture, the first ones
};

inline qm::qmm::Scenario editor_map(const EditorMapSize& n = {}) {
    auto s = editor::defaults::new_scenario(n.side, n.side, 2);
    s.texts = {"Builder map", "A map for tests", "", ""};
    for (uint32_t i = 0; i < n.side * n.side; i += 7) s.terrain[i] = uint8_t(i % 16);
    for (uint16_t i = 0; i < n.side && i < 40; ++i) s.objects.push_back({i, uint16_t(i / 2), 3, 9});
    for (size_t i = 0; i < n.buildings; ++i) {
        const auto x = uint16_t(2 + (i * 3) % (n.side - 2)),
                   y = uint16_t(2 + (i * 3) / (n.side - 2) * 3 % (n.side - 2));
        auto b = editor::defaults::new_building(s, x, y, 2, 2, 0, 2, 2);
        b.name = "Town " + std::to_string(i + 1);
        s.buildings.push_back(std::move(b));
    }
    for (size_t i = 0; i < n.armies; ++i) {
        auto a = editor::defaults::new_army(s, uint8_t(i + 1), uint16_t(i % n.side), uint16_t(n.side - 1));
        a.leader = 1;
        a.name = "Army " + std::to_string(i + 1);
        s.armies.push_back(std::move(a));
    }
    for (size_t i = 0; i < n.points; ++i) {
        qm::qmm::Point p;
        p.x = uint16_t(n.side - 1);
        p.y = uint16_t(i % n.side);
        p.id = uint8_t(i + 1);
        p.model = 9;
        s.points.push_back(p);
    }
    for (size_t i = 0; i < n.events; ++i) {
        qm::qmm::Event e;
        e.kind = uint8_t(1 + i % 4);
        e.once = 1;
        e.start_time = s.header.start_value;
        e.title = "Event " + std::to_string(i + 1) + (i % 3 == 1 ? "%+seen" + std::to_string(i) : "");
        e.flags = qm::qmm::FlagScript::from_title(e.title);
        e.message = "Message " + std::to_string(i + 1);
        if (i < n.pictures) {
            std::vector<uint8_t> pic(4 + 128 * 128 * 2, uint8_t(i));
            pic[0] = 128, pic[1] = 0, pic[2] = 128, pic[3] = 0;
            e.picture = std::move(pic);
        }
        s.events.push_back(std::move(e));
    }
    if (!s.buildings.empty() && !s.events.empty()) {
        s.buildings[0].local_events[0] = 1;
        s.buildings[0].local_event_count = 1;
    }
    s.header.victory_event = s.events.empty() ? 0 : 1;
    return s;
}

// The map as a file of our own writer.
inline std::vector<uint8_t> editor_map_file(const qm::qmm::Scenario& s,
                                            qm::qmm::container::Tag tag = qm::qmm::container::DEFAULT_TAG) {
    return qm::qmm::container::encode(tag, s.to_payload());
}

}  // namespace morvek_test
