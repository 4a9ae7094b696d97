// The settings that follow the player between devices: their JSON texts
// from the audio and language settings, the record of what this device last
// saw of each ("synced.json"), putting a pulled value into the settings, and
// the hand-over of pulled values to the interface thread, which applies them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/record/record.hpp"
#include "services/wire/cloud/synced.hpp"

namespace ui::settings {
struct Settings;
}

namespace ui::cloud_store {

struct Seen {
    std::string value;  // the setting's value as JSON text
    std::uint64_t changed_at = 0;
    bool operator==(const Seen&) const = default;
};

struct SyncState {
    std::map<std::string, Seen> values;
    bool operator==(const SyncState&) const = default;

    // "synced.json" of the cloud folder; empty when missing or unreadable.
    static SyncState load(const std::filesystem::path& cloud);
    // Through a temporary sibling, 0600; errors are ignored.
    void save(const std::filesystem::path& cloud) const;
};

template <class = void>
const auto& describe(record::Of<Seen>) {
    using record::field;
    static const auto d =
        record::fields<Seen>("Seen", field("value", &Seen::value), field("changed_at", &Seen::changed_at));
    return d;
}
template <class = void>
const auto& describe(record::Of<SyncState>) {
    static const auto d =
        record::fields<SyncState>("SyncState", record::field("values", &SyncState::values)).object_only();
    return d;
}

// The shortest decimal text that reads back to the same single-precision
// value; "null" for none or a non-finite value.
std::string f32_text(std::optional<float> v);

// The seven synced values as JSON text, by key.
std::map<std::string, std::string> synced_values(const settings::Settings& audio, std::string_view language);

// The synced settings as this device sends them: each value with the time
// it was first seen changed (now when it differs from what the state holds,
// 0 when the state has no record of it); the state follows.
wire::cloud::SyncedSettings stamp(const std::map<std::string, std::string>& values, SyncState& state,
                                  std::uint64_t now);

// Puts one synced value into the audio settings ("keys", "hints_off",
// "anim_speed", "walk_speed", "scroll_speed", "ai_strength"); other keys and
// texts that do not read as their type change nothing.
void apply_synced_audio(settings::Settings& settings, std::string_view key, std::string_view value);
// The language code of a pulled "language" value; none when it is not a
// JSON string.
std::optional<std::string> synced_language(std::string_view value);

// Pulled (key, value text) pairs waiting for the interface thread.
void add_pulled(std::vector<std::pair<std::string, std::string>> pairs);
std::vector<std::pair<std::string, std::string>> take_pulled();
// Applies what was pulled since the last frame to the settings and the
// language; after "keys" the key bindings are rebuilt from them.
void apply_pulled(settings::Settings& settings);

}  // namespace ui::cloud_store
