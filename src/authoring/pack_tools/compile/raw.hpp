// A record's bytes, changed in place and read back with its texts kept: the
// raw fields and the fields the record type does not name are written by
// their byte places.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace pack_tools::compile {

template <class R>
struct RawRecord {
    R& record;
    std::array<std::uint8_t, R::SIZE> bytes{};

    explicit RawRecord(R& r) : record(r) { r.write(std::span<std::uint8_t, R::SIZE>(bytes)); }
    void u8(std::size_t at, std::uint8_t v) { bytes[at] = v; }
    void u16(std::size_t at, std::uint16_t v) {
        bytes[at] = static_cast<std::uint8_t>(v);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // Back into the record; its texts stay.
    void done() {
        R fresh = R::read(std::span<const std::uint8_t, R::SIZE>(bytes));
        if constexpr (requires { record.name; }) fresh.name = std::move(record.name);
        if constexpr (requires { record.description; }) fresh.description = std::move(record.description);
        if constexpr (requires { record.leader_name; }) fresh.leader_name = std::move(record.leader_name);
        if constexpr (requires { record.owner_name; }) fresh.owner_name = std::move(record.owner_name);
        record = std::move(fresh);
    }
};

}  // namespace pack_tools::compile
