#include "services/telemetry/events.hpp"

#include <algorithm>
#include <limits>

#include "core/diag/log.hpp"
#include "services/telemetry/files.hpp"
#include "services/wire/ids.hpp"

namespace telemetry::events {

namespace fs = std::filesystem;
using namespace wire::analytics;

namespace {

constexpr std::uint64_t STALE = 604799;

std::uint32_t plus_one(std::uint32_t v) { return v == std::numeric_limits<std::uint32_t>::max() ? v : v + 1; }

}  // namespace

Tracker::Tracker(fs::path dir) : dir_(std::move(dir)) {
    if (auto text = files::read_capped(dir_ / RUNS_FILE))
        if (auto r = record::read<Run>(*text)) run_ = std::move(r).value();
}

bool Tracker::gate(Hub& hub) {
    if (state::load(hub.folder()).consent == Consent::Yes) return true;
    events_.clear();
    windows_.clear();
    hints_ = 0;
    run_.reset();
    session_open_ = false;
    std::error_code ec;
    fs::remove(dir_ / RUNS_FILE, ec);
    return false;
}

void Tracker::push(std::uint64_t now, EventKind kind) {
    Event e{now, std::move(kind)};
    if (auto ok = validate(e); !ok) {
        diag::log("telemetry: a play event is dropped: " + ok.error().text());
        return;
    }
    events_.push_back(std::move(e));
}

void Tracker::flush_at_200(Hub& hub, std::uint64_t now) {
    if (events_.size() >= 200) flush(hub, now);
}

void Tracker::end_run(MapOutcome outcome, std::uint64_t at, std::uint64_t now) {
    Run r = std::move(*run_);
    run_.reset();
    push(at, MapEnd{r.map, outcome, r.last_day, r.last_screen, r.last_battle, r.seconds_in_map});
    save_run(now);
}

void Tracker::close_stale(std::uint64_t now) {
    if (run_ && now > run_->last_active_at && now - run_->last_active_at > STALE)
        end_run(MapOutcome::Abandoned, run_->last_active_at, now);
}

void Tracker::session_start(Hub& hub, std::uint64_t now, std::uint32_t w, std::uint32_t h, std::string graphics) {
    if (!gate(hub)) return;
    close_stale(now);
    push(now, SessionStart{w, h, std::move(graphics)});
    session_open_ = true;
    session_started_at_ = now;
    last_flush_at_ = now;
    flush_at_200(hub, now);
}

void Tracker::session_end(Hub& hub, std::uint64_t now) {
    if (!gate(hub)) return;
    const bool was = std::exchange(session_open_, false);
    if (!was) return;
    push(now, SessionEnd{now > session_started_at_ ? now - session_started_at_ : 0});
    flush(hub, now);
}

void Tracker::map_start(Hub& hub, std::uint64_t now, std::string map, std::string map_hash, std::string difficulty,
                        std::string ai_strength, std::vector<std::string> experiments) {
    if (!gate(hub)) return;
    if (run_) end_run(MapOutcome::Abandoned, run_->last_active_at, now);
    push(now, MapStart{map, map_hash, std::move(difficulty), std::move(ai_strength), std::move(experiments)});
    Run r;
    r.map = std::move(map);
    r.map_hash = std::move(map_hash);
    r.last_screen = "world map";
    r.started_at = r.last_active_at = now;
    run_ = std::move(r);
    save_run(now);
    flush_at_200(hub, now);
}

void Tracker::map_end(Hub& hub, std::uint64_t now, bool lost) {
    if (!gate(hub) || !run_) return;
    end_run(lost ? MapOutcome::Loss : MapOutcome::Win, now, now);
    flush_at_200(hub, now);
}

void Tracker::progress(Hub& hub, std::uint64_t now, std::uint32_t day, std::uint32_t hero_level,
                       std::uint32_t army_size) {
    if (!gate(hub) || !run_) return;
    const std::uint32_t old_day = run_->last_day;
    run_->last_day = day;
    const auto due = [&] {
        if (!run_->last_progress_day) return true;
        const std::uint32_t last = *run_->last_progress_day;
        const std::uint32_t next =
            last > std::numeric_limits<std::uint32_t>::max() - 5 ? std::numeric_limits<std::uint32_t>::max() : last + 5;
        return day >= next;
    };
    if (due()) {
        push(now, Progress{day, hero_level, army_size});
        run_->last_progress_day = day;
        save_run(now);
    } else if (day != old_day) {
        save_run(now);
    }
    flush_at_200(hub, now);
}

void Tracker::battle_ended(Hub& hub, std::uint64_t now, const BattleOutcome& outcome) {
    if (!gate(hub) || !run_) return;
    run_->last_battle = outcome;
    save_run(now);
}

void Tracker::older_save_loaded(Hub& hub, std::uint64_t now, SaveSource source, std::uint32_t version,
                                std::uint32_t current) {
    if (!gate(hub)) return;
    if (version < current) push(now, OlderSaveLoaded{source, version});
    flush_at_200(hub, now);
}

void Tracker::settings_changed(Hub& hub, std::uint64_t now, std::vector<Setting> changed) {
    if (!gate(hub) || changed.empty()) return;
    push(now, SettingsChanged{std::move(changed)});
    flush_at_200(hub, now);
}

void Tracker::set_screen(std::string_view name) {
    if (name.empty() || !run_ || run_->last_screen == name) return;
    run_->last_screen = std::string(name);
}

void Tracker::count_window(Hub& hub, std::string_view name) {
    if (name.empty() || !gate(hub)) return;
    auto& n = windows_[std::string(name)];
    n = plus_one(n);
}

void Tracker::count_hint(Hub& hub) {
    if (!gate(hub)) return;
    hints_ = plus_one(hints_);
}

void Tracker::tick(Hub& hub, std::uint64_t now, bool in_game) {
    if (!gate(hub)) return;
    if (in_game && run_) {
        const std::uint64_t gap = now > run_->last_active_at ? now - run_->last_active_at : 0;
        run_->seconds_in_map += std::min<std::uint64_t>(gap, 60);
        run_->last_active_at = now;
    }
    if (run_ && now >= last_saved_at_ + 300) save_run(now);
    if ((!events_.empty() || !windows_.empty() || hints_ != 0) && now >= last_flush_at_ + 60) flush(hub, now);
}

void Tracker::flush(Hub& hub, std::uint64_t now) {
    if (!gate(hub)) return;
    close_stale(now);
    if (!windows_.empty() || hints_ != 0) {
        push(now, UiCounters{std::move(windows_), hints_});
        windows_.clear();
        hints_ = 0;
    }
    last_flush_at_ = now;
    if (run_) save_run(now);
    std::vector<Event> taken = std::move(events_);
    events_.clear();
    if (taken.empty()) return;
    const std::string id = hub.install_id();
    if (!wire::ids::InstallId::parse(id)) return;
    for (std::size_t at = 0; at < taken.size(); at += BATCH) {
        EventBatch b{1, id, std::string(VERSION), {}};
        const std::size_t end = std::min(taken.size(), at + BATCH);
        b.events.assign(std::make_move_iterator(taken.begin() + at), std::make_move_iterator(taken.begin() + end));
        if (auto q = hub.enqueue_token("/v1/events", queue::Class::Consent, b, std::nullopt); !q)
            diag::log("telemetry: a play batch is not queued: " + q.error().debug());
    }
}

void Tracker::save_run(std::uint64_t now) {
    last_saved_at_ = now;
    if (!run_) {
        std::error_code ec;
        fs::remove(dir_ / RUNS_FILE, ec);
        return;
    }
    if (auto w = files::put(dir_ / RUNS_FILE, record::to_pretty(*run_)); !w)
        diag::log("telemetry: the run is not saved: " + w.error());
}

std::vector<Setting> differing_settings(const record::Value& current, const record::Value& defaults) {
    std::vector<Setting> out;
    if (!current.is_object() || !defaults.is_object()) return out;
    const auto& d = defaults.as_object();
    for (const auto& [key, v] : current.as_object()) {
        if (auto it = d.find(key); it != d.end() && it->second == v) continue;
        std::string text;
        switch (v.type()) {
            case record::Value::Type::Null: text = "none"; break;
            case record::Value::Type::Bool: text = v.as_bool() ? "on" : "off"; break;
            case record::Value::Type::Array:
            case record::Value::Type::Object: text = "set"; break;
            case record::Value::Type::String: {
                const std::string& s = v.as_string();
                const bool plain = !s.empty() && s.size() <= 32 && std::all_of(s.begin(), s.end(), [](char c) {
                    return c == '_' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                });
                if (!plain) continue;
                text = s;
                break;
            }
            default: text = record::to_text(v); break;
        }
        out.push_back({key, std::move(text)});
    }
    return out;
}

}  // namespace telemetry::events
