// Play events: what the interface reports of a session becomes events,
// handed to the Hub in batches for "/v1/events". The play-through under way
// (a run) is kept in "runs.json" so it outlives restarts. Nothing happens
// without consent: a negative gate wipes everything held.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/record/record.hpp"
#include "services/telemetry/hub.hpp"
#include "services/wire/analytics/records.hpp"

namespace telemetry::events {

struct Run {
    std::string map;
    std::string map_hash;
    std::uint64_t started_at = 0;
    std::uint64_t last_active_at = 0;
    std::uint32_t last_day = 0;
    std::string last_screen;
    std::optional<wire::analytics::BattleOutcome> last_battle;
    std::uint64_t seconds_in_map = 0;
    std::optional<std::uint32_t> last_progress_day;
    bool operator==(const Run&) const = default;
};
inline const auto& describe(record::Of<Run>) {
    using record::field;
    static const auto d =
        record::fields<Run>("Run", field("map", &Run::map), field("map_hash", &Run::map_hash),
                            field("started_at", &Run::started_at), field("last_active_at", &Run::last_active_at),
                            field("last_day", &Run::last_day), field("last_screen", &Run::last_screen),
                            field("last_battle", &Run::last_battle), field("seconds_in_map", &Run::seconds_in_map),
                            field("last_progress_day", &Run::last_progress_day))
            .object_only();
    return d;
}

inline constexpr std::string_view RUNS_FILE = "runs.json";
inline constexpr std::size_t BATCH = 500;

class Tracker {
public:
    explicit Tracker(std::filesystem::path dir);
    explicit Tracker(const Hub& hub) : Tracker(hub.folder()) {}

    bool gate(Hub& hub);
    void session_start(Hub& hub, std::uint64_t now, std::uint32_t w, std::uint32_t h, std::string graphics);
    void session_end(Hub& hub, std::uint64_t now);
    void map_start(Hub& hub, std::uint64_t now, std::string map, std::string map_hash, std::string difficulty,
                   std::string ai_strength, std::vector<std::string> experiments);
    void map_end(Hub& hub, std::uint64_t now, bool lost);
    void progress(Hub& hub, std::uint64_t now, std::uint32_t day, std::uint32_t hero_level, std::uint32_t army_size);
    void battle_ended(Hub& hub, std::uint64_t now, const wire::analytics::BattleOutcome& outcome);
    void older_save_loaded(Hub& hub, std::uint64_t now, wire::analytics::SaveSource source, std::uint32_t version,
                           std::uint32_t current);
    void settings_changed(Hub& hub, std::uint64_t now, std::vector<wire::analytics::Setting> changed);
    void set_screen(std::string_view name);
    void count_window(Hub& hub, std::string_view name);
    void count_hint(Hub& hub);
    void tick(Hub& hub, std::uint64_t now, bool in_game);
    void flush(Hub& hub, std::uint64_t now);

    const std::optional<Run>& run() const { return run_; }
    const std::vector<wire::analytics::Event>& pending() const { return events_; }
    const std::map<std::string, std::uint32_t>& windows() const { return windows_; }
    std::uint32_t hints() const { return hints_; }
    bool session_open() const { return session_open_; }
    // Records one event as it is, without the 200 mark's flush.
    void push(std::uint64_t now, wire::analytics::EventKind kind);

private:
    void flush_at_200(Hub& hub, std::uint64_t now);
    void close_stale(std::uint64_t now);
    void end_run(wire::analytics::MapOutcome outcome, std::uint64_t at, std::uint64_t now);
    void save_run(std::uint64_t now);

    bool session_open_ = false;
    std::uint64_t session_started_at_ = 0;
    std::filesystem::path dir_;
    std::vector<wire::analytics::Event> events_;
    std::optional<Run> run_;
    std::uint64_t last_flush_at_ = 0;
    std::uint64_t last_saved_at_ = 0;
    std::map<std::string, std::uint32_t> windows_;
    std::uint32_t hints_ = 0;
};

// The settings that differ from their defaults, from both records' JSON.
std::vector<wire::analytics::Setting> differing_settings(const record::Value& current, const record::Value& defaults);

}  // namespace telemetry::events
