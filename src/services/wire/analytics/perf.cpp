#include "services/wire/analytics/perf.hpp"

#include "services/wire/analytics/records.hpp"
#include "services/wire/check.hpp"

namespace wire::analytics {

using namespace wire::error;

Checked validate(const PerfReport& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::install_id(v.install_id));
    WIRE_TRY(check::text("morvek", v.morvek, 32));
    WIRE_TRY(validate(v.device));
    WIRE_TRY(check::settings("quality", v.quality));
    WIRE_TRY(check::count("screens", v.screens.size(), 16));
    for (const auto& s : v.screens) {
        WIRE_TRY(check::key("screen", s.screen, 128));
        WIRE_TRY(check::finite("median_ms", s.median_ms, 600000));
        WIRE_TRY(check::finite("p99_ms", s.p99_ms, 600000));
        WIRE_TRY(check::finite("p999_ms", s.p999_ms, 600000));
        WIRE_TRY(check::finite("minutes", s.minutes, 100000));
    }
    WIRE_TRY(check::count("loads", v.loads.size(), 32));
    for (const auto& l : v.loads) {
        WIRE_TRY(check::key("load", l.what, 128));
        WIRE_TRY(check::at_most("load ms", l.ms, 3600000));
    }
    WIRE_TRY(check::at_most("low_memory_warnings", v.memory.low_memory_warnings, 100000));
    WIRE_TRY(check::count("profile", v.profile.size(), 5));
    for (const auto& p : v.profile) {
        WIRE_TRY(check::key("profile part", p.part, 128));
        WIRE_TRY(check::finite("profile ms", p.ms, 600000));
    }
    return ok();
}

Checked validate(const BattleUpload& v) {
    WIRE_TRY(check::schema(v.schema));
    WIRE_TRY(check::install_id(v.install_id));
    WIRE_TRY(check::text("morvek", v.morvek, 32));
    WIRE_TRY(check::text("platform", v.platform, 256));
    WIRE_TRY(check::key("game", v.game, 128));
    WIRE_TRY(check::key("map", v.map, 128));
    WIRE_TRY(check::hex("map_hash", v.map_hash, 16, 16));
    if (v.mod_hash) WIRE_TRY(check::hex("mod_hash", *v.mod_hash, 16, 16));
    WIRE_TRY(names(v.experiments));
    WIRE_TRY(check::count("tags", v.tags.size(), 8));
    WIRE_TRY(check::at_most("turns", v.outcome.turns, 100000));
    WIRE_TRY(check::at_most("player_losses", v.outcome.player_losses, 1000000));
    WIRE_TRY(check::at_most("foe_losses", v.outcome.foe_losses, 1000000));
    WIRE_TRY(check::time("started_at", v.started_at));
    WIRE_TRY(check::time("ended_at", v.ended_at));
    if (v.ended_at < v.started_at) return base::err(WireError(Invalid{"ended_at", "before the start"}));
    WIRE_TRY(check::hex("record_sha256", v.record_sha256, 64, 64));
    WIRE_TRY(check::at_most("record_len", v.record_len, 4194304));
    if (v.commit && *v.commit != "unknown") WIRE_TRY(check::hex("commit", *v.commit, 7, 40));
    return ok();
}

}  // namespace wire::analytics
