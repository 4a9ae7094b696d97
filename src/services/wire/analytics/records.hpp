// The analytics records: the daily ping, outbound clicks, the request to
// delete an install's data, crash reports and batches of play events.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/record/record.hpp"
#include "services/wire/analytics/battle_outcome.hpp"
#include "services/wire/analytics/device.hpp"
#include "services/wire/error.hpp"

namespace wire::analytics {

struct Ping {
    std::uint32_t schema = 1;
    std::string install_id;
    std::string morvek;
    std::string platform;
    std::string game;
    std::string lang;
    std::optional<std::int64_t> day;
    bool operator==(const Ping&) const = default;
};

struct LinkOut {
    std::string link;
    std::string from;
    bool first = false;
    std::optional<std::int64_t> day;
    bool operator==(const LinkOut&) const = default;
};

struct InstallDelete {
    std::uint32_t schema = 1;
    std::string install_id;
    bool operator==(const InstallDelete&) const = default;
};

struct CrashReport {
    std::uint32_t schema = 1;
    std::string install_id;
    std::string morvek;
    std::string platform;
    std::string game;
    std::string screen;
    std::uint64_t at = 0;
    std::map<std::string, std::string> settings;
    std::string panic_text;
    std::vector<std::string> log;
    bool has_save = false;
    bool operator==(const CrashReport&) const = default;
};

enum class MapOutcome : std::uint8_t { Win, Loss, Abandoned };
enum class SaveSource : std::uint8_t { Manual, Auto, Quick, Session };

struct Setting {
    std::string name;
    std::string value;
    bool operator==(const Setting&) const = default;
};

struct SessionStart {
    std::uint32_t screen_w = 0, screen_h = 0;
    std::string graphics;
    bool operator==(const SessionStart&) const = default;
};
struct SessionEnd {
    std::uint64_t seconds = 0;
    bool operator==(const SessionEnd&) const = default;
};
struct MapStart {
    std::string map, map_hash, difficulty, ai_strength;
    std::vector<std::string> experiments;
    bool operator==(const MapStart&) const = default;
};
struct Progress {
    std::uint32_t day = 0, hero_level = 0, army_size = 0;
    bool operator==(const Progress&) const = default;
};
struct MapEnd {
    std::string map;
    MapOutcome outcome = MapOutcome::Abandoned;
    std::uint32_t last_day = 0;
    std::string last_screen;
    std::optional<BattleOutcome> last_battle;  // written as null when absent
    std::uint64_t seconds_in_map = 0;
    bool operator==(const MapEnd&) const = default;
};
struct OlderSaveLoaded {
    SaveSource source = SaveSource::Manual;
    std::uint32_t save_version = 0;
    bool operator==(const OlderSaveLoaded&) const = default;
};
struct SettingsChanged {
    std::vector<Setting> changed;
    bool operator==(const SettingsChanged&) const = default;
};
struct UiCounters {
    std::map<std::string, std::uint32_t> windows;
    std::uint32_t hints = 0;
    bool operator==(const UiCounters&) const = default;
};

using EventKind =
    std::variant<SessionStart, SessionEnd, MapStart, Progress, MapEnd, OlderSaveLoaded, SettingsChanged, UiCounters>;

// Written flat: "at", "kind" with the kind's word, then the payload's keys.
struct Event {
    std::uint64_t at = 0;
    EventKind kind;
    bool operator==(const Event&) const = default;
};

void write_event(record::Writer& w, const Event& e);
// The flat object back: "at", "kind" and the kind's keys in any order.
bool read_event(record::Reader& r, Event& e);

}  // namespace wire::analytics

template <>
struct record::Codec<wire::analytics::Event> {
    static void write(record::Writer& w, const wire::analytics::Event& e) { wire::analytics::write_event(w, e); }
    static bool read(record::Reader& r, wire::analytics::Event& e) { return wire::analytics::read_event(r, e); }
};

namespace wire::analytics {

struct EventBatch {
    std::uint32_t schema = 1;
    std::string install_id;
    std::string morvek;
    std::vector<Event> events;
    bool operator==(const EventBatch&) const = default;
};

// The seven places an outbound link is shown.
inline constexpr const char* LINK_PLACES[] = {"site-popup",         "site-footer",  "site-home-list",
                                              "site-home-button",   "game-desktop", "game-phone-upright",
                                              "game-phone-sideways"};

inline const auto& describe(record::Of<Ping>) {
    using record::field;
    using P = Ping;
    static const auto d = record::fields<P>("Ping", field("schema", &P::schema), field("install_id", &P::install_id),
                                            field("morvek", &P::morvek), field("platform", &P::platform),
                                            field("game", &P::game), field("lang", &P::lang),
                                            field("day", &P::day).skip_if(record::when_none));
    return d;
}
inline const auto& describe(record::Of<LinkOut>) {
    using record::field;
    static const auto d = record::fields<LinkOut>("LinkOut", field("link", &LinkOut::link),
                                                  field("from", &LinkOut::from), field("first", &LinkOut::first),
                                                  field("day", &LinkOut::day).skip_if(record::when_none));
    return d;
}
inline const auto& describe(record::Of<InstallDelete>) {
    using record::field;
    static const auto d = record::fields<InstallDelete>("InstallDelete", field("schema", &InstallDelete::schema),
                                                        field("install_id", &InstallDelete::install_id));
    return d;
}
inline const auto& describe(record::Of<CrashReport>) {
    using record::field;
    using C = CrashReport;
    static const auto d =
        record::fields<C>("CrashReport", field("schema", &C::schema), field("install_id", &C::install_id),
                          field("morvek", &C::morvek), field("platform", &C::platform), field("game", &C::game),
                          field("screen", &C::screen), field("at", &C::at), field("settings", &C::settings),
                          field("panic_text", &C::panic_text), field("log", &C::log), field("has_save", &C::has_save));
    return d;
}
inline const auto& describe(record::Of<MapOutcome>) {
    static const auto d = record::enum_names<MapOutcome>("MapOutcome", {"win", "loss", "abandoned"});
    return d;
}
inline const auto& describe(record::Of<SaveSource>) {
    static const auto d = record::enum_names<SaveSource>("SaveSource", {"manual", "auto", "quick", "session"});
    return d;
}
inline const auto& describe(record::Of<Setting>) {
    using record::field;
    static const auto d =
        record::fields<Setting>("Setting", field("name", &Setting::name), field("value", &Setting::value));
    return d;
}
inline const auto& describe(record::Of<SessionStart>) {
    using record::field;
    static const auto d = record::fields<SessionStart>("SessionStart", field("screen_w", &SessionStart::screen_w),
                                                       field("screen_h", &SessionStart::screen_h),
                                                       field("graphics", &SessionStart::graphics));
    return d;
}
inline const auto& describe(record::Of<SessionEnd>) {
    static const auto d = record::fields<SessionEnd>("SessionEnd", record::field("seconds", &SessionEnd::seconds));
    return d;
}
inline const auto& describe(record::Of<MapStart>) {
    using record::field;
    using M = MapStart;
    static const auto d = record::fields<M>("MapStart", field("map", &M::map), field("map_hash", &M::map_hash),
                                            field("difficulty", &M::difficulty), field("ai_strength", &M::ai_strength),
                                            field("experiments", &M::experiments));
    return d;
}
inline const auto& describe(record::Of<Progress>) {
    using record::field;
    static const auto d = record::fields<Progress>("Progress", field("day", &Progress::day),
                                                   field("hero_level", &Progress::hero_level),
                                                   field("army_size", &Progress::army_size));
    return d;
}
inline const auto& describe(record::Of<MapEnd>) {
    using record::field;
    using M = MapEnd;
    static const auto d = record::fields<M>("MapEnd", field("map", &M::map), field("outcome", &M::outcome),
                                            field("last_day", &M::last_day), field("last_screen", &M::last_screen),
                                            field("last_battle", &M::last_battle),
                                            field("seconds_in_map", &M::seconds_in_map));
    return d;
}
inline const auto& describe(record::Of<OlderSaveLoaded>) {
    using record::field;
    static const auto d = record::fields<OlderSaveLoaded>("OlderSaveLoaded", field("source", &OlderSaveLoaded::source),
                                                          field("save_version", &OlderSaveLoaded::save_version));
    return d;
}
inline const auto& describe(record::Of<SettingsChanged>) {
    static const auto d =
        record::fields<SettingsChanged>("SettingsChanged", record::field("changed", &SettingsChanged::changed));
    return d;
}
inline const auto& describe(record::Of<UiCounters>) {
    using record::field;
    static const auto d = record::fields<UiCounters>("UiCounters", field("windows", &UiCounters::windows),
                                                     field("hints", &UiCounters::hints));
    return d;
}

// The kind's word: "session_start", ... "ui_counters".
const char* kind_word(const EventKind& k);

inline const auto& describe(record::Of<EventBatch>) {
    using record::field;
    using B = EventBatch;
    static const auto d = record::fields<B>("EventBatch", field("schema", &B::schema),
                                            field("install_id", &B::install_id), field("morvek", &B::morvek),
                                            field("events", &B::events));
    return d;
}

Checked validate(const Ping& v);
Checked validate(const LinkOut& v);
Checked validate(const InstallDelete& v);
Checked validate(const CrashReport& v);
Checked validate(const EventKind& v);
Checked validate(const Event& v);
Checked validate(const EventBatch& v);
// A list of experiment names: 64 at most, each a key of 128.
Checked names(const std::vector<std::string>& list);

}  // namespace wire::analytics
