// The performance report and the header of an uploaded battle.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/record/record.hpp"
#include "services/wire/analytics/battle_outcome.hpp"
#include "services/wire/analytics/device.hpp"
#include "services/wire/error.hpp"

namespace wire::analytics {

struct ScreenStats {
    std::string screen;
    float median_ms = 0, p99_ms = 0, p999_ms = 0, minutes = 0;
    bool operator==(const ScreenStats&) const = default;
};
struct LoadTime {
    std::string what;
    std::uint32_t ms = 0;
    bool operator==(const LoadTime&) const = default;
};
struct MemoryStats {
    std::optional<std::uint32_t> peak_ram_mb;   // left out when absent
    std::optional<std::uint32_t> peak_vram_mb;  // left out when absent
    std::uint32_t low_memory_warnings = 0;
    bool operator==(const MemoryStats&) const = default;
};
struct ProfilePart {
    std::string part;
    float ms = 0;
    bool operator==(const ProfilePart&) const = default;
};

struct PerfReport {
    std::uint32_t schema = 1;
    std::string install_id;
    std::string morvek;
    DeviceInfo device;
    std::map<std::string, std::string> quality;
    std::vector<ScreenStats> screens;
    std::vector<LoadTime> loads;
    MemoryStats memory;
    std::vector<ProfilePart> profile;
    bool operator==(const PerfReport&) const = default;
};

enum class BattleTag : std::uint8_t { Autobattle, ReloadBeforeEnd };

struct AiFlags {
    bool improved = false, max = false, max_guard = false;
    bool operator==(const AiFlags&) const = default;
};

struct BattleUpload {
    std::uint32_t schema = 1;
    std::string install_id;
    std::string morvek;
    std::string platform;
    std::string game;
    std::string map;
    std::string map_hash;
    std::optional<std::string> mod_hash;
    std::uint64_t rules = 0;
    std::vector<std::string> experiments;
    std::vector<BattleTag> tags;
    BattleOutcome outcome;
    std::uint64_t started_at = 0;
    std::uint64_t ended_at = 0;
    std::string record_sha256;
    std::uint64_t record_len = 0;
    std::optional<std::string> commit;
    std::optional<AiFlags> ai;
    bool operator==(const BattleUpload&) const = default;
};

inline const auto& describe(record::Of<ScreenStats>) {
    using record::field;
    using S = ScreenStats;
    static const auto d = record::fields<S>("ScreenStats", field("screen", &S::screen),
                                            field("median_ms", &S::median_ms), field("p99_ms", &S::p99_ms),
                                            field("p999_ms", &S::p999_ms), field("minutes", &S::minutes));
    return d;
}
inline const auto& describe(record::Of<LoadTime>) {
    using record::field;
    static const auto d =
        record::fields<LoadTime>("LoadTime", field("what", &LoadTime::what), field("ms", &LoadTime::ms));
    return d;
}
inline const auto& describe(record::Of<MemoryStats>) {
    using record::field;
    using M = MemoryStats;
    static const auto d = record::fields<M>("MemoryStats",
                                            field("peak_ram_mb", &M::peak_ram_mb).skip_if(record::when_none),
                                            field("peak_vram_mb", &M::peak_vram_mb).skip_if(record::when_none),
                                            field("low_memory_warnings", &M::low_memory_warnings));
    return d;
}
inline const auto& describe(record::Of<ProfilePart>) {
    using record::field;
    static const auto d =
        record::fields<ProfilePart>("ProfilePart", field("part", &ProfilePart::part), field("ms", &ProfilePart::ms));
    return d;
}
inline const auto& describe(record::Of<PerfReport>) {
    using record::field;
    using P = PerfReport;
    static const auto d = record::fields<P>(
        "PerfReport", field("schema", &P::schema), field("install_id", &P::install_id), field("morvek", &P::morvek),
        field("device", &P::device), field("quality", &P::quality), field("screens", &P::screens),
        field("loads", &P::loads), field("memory", &P::memory), field("profile", &P::profile));
    return d;
}
inline const auto& describe(record::Of<BattleTag>) {
    static const auto d = record::enum_names<BattleTag>("BattleTag", {"autobattle", "reload_before_end"});
    return d;
}
inline const auto& describe(record::Of<AiFlags>) {
    using record::field;
    static const auto d = record::fields<AiFlags>("AiFlags", field("improved", &AiFlags::improved),
                                                  field("max", &AiFlags::max), field("max_guard", &AiFlags::max_guard));
    return d;
}
inline const auto& describe(record::Of<BattleUpload>) {
    using record::field;
    using B = BattleUpload;
    static const auto d = record::fields<B>(
        "BattleUpload", field("schema", &B::schema), field("install_id", &B::install_id), field("morvek", &B::morvek),
        field("platform", &B::platform), field("game", &B::game), field("map", &B::map),
        field("map_hash", &B::map_hash), field("mod_hash", &B::mod_hash).skip_if(record::when_none),
        field("rules", &B::rules), field("experiments", &B::experiments), field("tags", &B::tags),
        field("outcome", &B::outcome), field("started_at", &B::started_at), field("ended_at", &B::ended_at),
        field("record_sha256", &B::record_sha256), field("record_len", &B::record_len),
        field("commit", &B::commit).skip_if(record::when_none), field("ai", &B::ai).skip_if(record::when_none));
    return d;
}

Checked validate(const PerfReport& v);
Checked validate(const BattleUpload& v);

}  // namespace wire::analytics
