// A point (99-byte record): a lantern or an event point on one cell, with the
// events attached to it. Points have no texts.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "formats/qm/qmm/fields.hpp"

namespace qm::qmm {

struct Point {
    static constexpr size_t SIZE = 99;

    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t id = 0;
    uint8_t model = 0;  // 8 a lantern, 9 an event point
    uint16_t unknown_6 = 0;
    std::array<uint16_t, 10> events{};  // the first event_count in use
    std::array<uint8_t, 8> unknown_28{};
    uint16_t unknown_36 = 0;
    uint8_t radius = 0;
    uint8_t event_count = 0;
    uint8_t unknown_40 = 0;
    std::array<uint8_t, 58> unknown_41{};

    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(0, r.x);
        f(2, r.y);
        f(4, r.id);
        f(5, r.model);
        f(6, r.unknown_6);
        f(8, r.events);
        f(28, r.unknown_28);
        f(36, r.unknown_36);
        f(38, r.radius);
        f(39, r.event_count);
        f(40, r.unknown_40);
        f(41, r.unknown_41);
    }

    static Point read(std::span<const uint8_t, SIZE> rec) { return fields::read_record<Point>(rec.data()); }
    void write(std::span<uint8_t, SIZE> rec) const { fields::write_record(*this, rec.data()); }

    bool operator==(const Point&) const = default;
};

}  // namespace qm::qmm
