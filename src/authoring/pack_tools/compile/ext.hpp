// The readers of the raw `ext.qmm` tables that an imported map keeps, and the
// map- and hero-level keys. Every reader gives its value or a one-error
// report naming the key; nothing is truncated into its field.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"
#include "packages/pack/diag/report.hpp"
#include "packages/pack/map/map.hpp"
#include "packages/pack/read/read.hpp"
#include "formats/qm/qmm/header.hpp"

namespace pack_tools::compile {

template <class T>
using Ext = base::Result<T, pack::diag::Report>;
using pack::read::Plain;

Ext<std::int64_t> ext_int(std::string_view where, std::string_view key, const Plain& value, std::int64_t lowest,
                          std::int64_t highest);
Ext<std::string> ext_string(std::string_view where, std::string_view key, const Plain& value);
// Exactly n integers, each in lowest..=highest.
Ext<std::vector<std::int64_t>> ext_ints(std::string_view where, std::string_view key, const Plain& value, std::size_t n,
                                        std::int64_t lowest, std::int64_t highest);
template <std::size_t N>
Ext<std::array<std::uint8_t, N>> ext_bytes(std::string_view where, std::string_view key, const Plain& value) {
    auto v = ext_ints(where, key, value, N, 0, 255);
    if (!v) return base::err(std::move(v.error()));
    std::array<std::uint8_t, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<std::uint8_t>((*v)[i]);
    return out;
}
Ext<std::array<std::int8_t, 4>> ext_i8_array(std::string_view where, std::string_view key, const Plain& value);
Ext<std::array<std::uint16_t, 64>> ext_u16_array(std::string_view where, std::string_view key, const Plain& value);
Ext<std::array<std::uint8_t, 18>> ext_troop_slots(std::string_view where, std::string_view key, const Plain& value);
Ext<std::vector<std::pair<std::string, std::uint8_t>>> ext_named_characters(std::string_view where, const Plain& value);
Ext<qm::qmm::HeroClass> ext_hero_preset(std::string_view where, std::string_view key, const Plain& value);

// The map's and the hero's raw tables over the header and the two texts.
Ext<base::Unit> apply_ext(std::string_view where, const pack::map::MapFile& map, qm::qmm::Header& header,
                          std::string& next_map, std::string& campaign_name);

}  // namespace pack_tools::compile
