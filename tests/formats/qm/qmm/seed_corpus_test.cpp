// The map fuzz targets start from maps the project's own writer makes, with
// events that between them set every field of the event record, so
// mutations begin deep inside the format.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "formats/qm/qmm/container.hpp"
#include "formats/qm/qmm/qmm.hpp"
#include "support/seed_corpus.hpp"

namespace {

using qm::qmm::Event;

template <class T>
void set_one(T& v) {
    if constexpr (std::is_integral_v<T>) v = 1;
    else v[0] = 1;
}

// Event k sets the k-th field of the record's layout (and is global, so it
// can fire): one event of every kind of condition and result.
std::vector<Event> every_field() {
    std::vector<Event> out;
    for (size_t k = 0;; ++k) {
        Event e;
        e.kind = 1;
        size_t i = 0;
        bool set = false;
        Event::layout(e, [&](size_t, auto& member) {
            if (i++ == k) {
                set_one(member);
                set = true;
            }
        });
        if (!set) break;
        e.title = "Event " + std::to_string(k + 1);
        out.push_back(std::move(e));
    }
    return out;
}

qm::qmm::Scenario small_map(std::vector<Event> events) {
    qm::qmm::Scenario s;
    s.header.width = 8;
    s.header.height = 8;
    s.terrain.assign(64, 6);
    s.texts[0] = "Seed land";
    s.header.hero_classes[0].start_x = 3;
    s.header.hero_classes[0].start_y = 3;
    qm::qmm::Building village;
    village.x = 5;
    village.y = 3;
    village.width = 1;
    village.height = 1;
    village.type_code = 2;
    village.name = "Hamlet";
    s.buildings.push_back(village);
    qm::qmm::Army army;
    army.x = 6;
    army.y = 6;
    army.id = 1;
    army.model = 5;
    army.faction = 4;
    s.armies.push_back(army);
    s.events = std::move(events);
    return s;
}

}  // namespace

TEST(SeedCorpus, MapsHoldEventsOfEveryKindAsTheWriterMakesThem) {
    const std::vector<Event> events = every_field();
    ASSERT_GT(events.size(), 60u);
    const qm::qmm::Scenario s = small_map(events);
    const std::vector<uint8_t> payload = s.to_payload();
    auto back = qm::qmm::Scenario::parse_payload(payload);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->events.size(), events.size());
    const std::vector<uint8_t> file = qm::qmm::container::encode(qm::qmm::container::DEFAULT_TAG, payload);
    ASSERT_TRUE(qm::qmm::Scenario::from_file_bytes(file).ok());
    morvek_test::expect_seed("qmm", "every-event-payload", std::string(payload.begin(), payload.end()));
    morvek_test::expect_seed("qmm", "every-event.qmm", std::string(file.begin(), file.end()));

    // The map-event target reads up to twelve bare records an input.
    for (size_t first = 0, n = 1; first < events.size(); first += 12, ++n) {
        std::string records;
        for (size_t i = first; i < std::min(first + 12, events.size()); ++i) {
            // The target plays a delay only where the field's low four bits
            // are set, so the event that sets it carries 15.
            Event e = events[i];
            if (e.results.delay_hours != 0) e.results.delay_hours = 15;
            std::array<uint8_t, Event::SIZE> rec{};
            qm::qmm::fields::write_record(e, rec.data());
            records.append(reinterpret_cast<const char*>(rec.data()), rec.size());
        }
        morvek_test::expect_seed("map_events", "every-field-" + std::to_string(n), records);
    }
}
