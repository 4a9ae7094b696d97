// Battle records: a battle of a play-through from a map file, cut out of
// the session's replay as a replay file of its own, with a JSON header that
// describes it; spread over hourly release slots, at most 60 a slot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/recording/header.hpp"
#include "game/rules/recording/hook.hpp"
#include "services/telemetry/hub.hpp"
#include "services/wire/analytics/perf.hpp"

namespace telemetry::battles {

inline constexpr std::size_t SLOT_CAP = 60;

struct Facts {
    std::vector<std::string> experiments;
    std::vector<wire::analytics::BattleTag> tags;
    std::optional<std::string> mod_hash;
    wire::analytics::BattleOutcome outcome;
    std::string install_id;
    std::string game;
    std::uint64_t started_at = 0;
    std::uint64_t ended_at = 0;
};

struct Packed {
    wire::analytics::BattleUpload upload;
    std::string record;
};

// The upload header from facts and the record bytes already cut.
base::Result<Packed, std::string> pack_bytes(const rules::recording::header::ReplayHeader& header, std::string record,
                                             const Facts& facts);
base::Result<Packed, std::string> pack(const rules::recording::header::ReplayHeader& header,
                                       const rules::recording::hook::CapturedBattle& battle, const Facts& facts);
Queued<std::uint64_t> submit(Hub& hub, const Packed& packed, std::uint64_t now);

}  // namespace telemetry::battles
