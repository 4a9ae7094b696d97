// A map object (6-byte record): a decoration on one cell, drawn with the
// picture `sprite` of its class.
#pragma once

#include <cstdint>
#include <span>

#include "formats/qm/qmm/fields.hpp"

namespace qm::qmm {

struct MapObject {
    static constexpr size_t SIZE = 6;

    uint16_t x = 0;
    uint16_t y = 0;
    uint8_t sprite = 0;
    uint8_t object_class = 0;

    template <class R, class F>
    static void layout(R& r, F&& f) {
        f(0, r.x);
        f(2, r.y);
        f(4, r.sprite);
        f(5, r.object_class);
    }

    static MapObject read(std::span<const uint8_t, SIZE> rec) { return fields::read_record<MapObject>(rec.data()); }
    void write(std::span<uint8_t, SIZE> rec) const { fields::write_record(*this, rec.data()); }

    bool operator==(const MapObject&) const = default;
};

}  // namespace qm::qmm
