// A save's metadata record: what the save lists show without rebuilding
// the game, and what the writers rotate by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/record/record.hpp"
#include "game/rules/recording/replay_ref_json.hpp"
#include "game/rules/save/scenario_ref.hpp"

namespace rules::save {

inline constexpr std::uint32_t SAVE_VERSION = 12;

enum class SaveKind : std::uint8_t { Manual, Auto };

template <class = void>
const auto& describe(record::Of<SaveKind>) {
    static const auto d = record::enum_names<SaveKind>("SaveKind", {"Manual", "Auto"});
    return d;
}

// The mod in play when a save was made.
struct SaveMod {
    std::string id;
    std::string version;
    bool operator==(const SaveMod&) const = default;
};

template <class = void>
const auto& describe(record::Of<SaveMod>) {
    using record::field;
    static const auto d =
        record::fields<SaveMod>("SaveMod", field("id", &SaveMod::id), field("version", &SaveMod::version));
    return d;
}

struct SaveMeta {
    std::uint32_t version = SAVE_VERSION;
    SaveKind kind = SaveKind::Manual;
    std::string name;
    ScenarioRef scenario;
    std::string title;
    std::string hero;
    std::string date;
    std::uint64_t saved_at = 0;
    bool cheats = false;
    std::optional<SaveMod> mod;
    std::optional<std::string> battle_foe;
    std::optional<recording::file::ReplayRef> replay;
    bool operator==(const SaveMeta&) const = default;
};

template <class = void>
const auto& describe(record::Of<SaveMeta>) {
    using record::field;
    using M = SaveMeta;
    static const auto d = record::fields<M>(
        "SaveMeta", field("version", &M::version), field("kind", &M::kind), field("name", &M::name),
        field("scenario", &M::scenario), field("title", &M::title), field("hero", &M::hero), field("date", &M::date),
        field("saved_at", &M::saved_at), field("cheats", &M::cheats).or_default(),
        field("mod", &M::mod).skip_if(record::when_none),
        field("battle_foe", &M::battle_foe).skip_if(record::when_none),
        field("replay", &M::replay).template as<recording::file::ReplayPlace>().skip_if(record::when_none));
    return d;
}

}  // namespace rules::save
