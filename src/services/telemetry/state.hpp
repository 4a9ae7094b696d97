// The small state file "state.json": consent, install id, the day of the
// last ping, crash ids the service answered, the battle-upload offset and
// the links clicked. Never cached: each use reads the file and writes it back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "core/record/record.hpp"

namespace telemetry::state {

enum class Consent : std::uint8_t { Unknown, Yes, No };

struct SlotOffset {
    std::uint64_t slot = 0;
    std::uint64_t secs = 0;
    bool operator==(const SlotOffset&) const = default;
};

struct State {
    std::optional<std::string> install_id;
    Consent consent = Consent::Unknown;
    std::optional<std::string> asked_version;
    std::optional<std::uint64_t> last_ping_day;
    std::map<std::string, std::string> crash_ids;
    std::optional<SlotOffset> battle_offset;
    std::vector<std::string> links_out;  // sorted, no repeats
    bool operator==(const State&) const = default;
};

inline const auto& describe(record::Of<Consent>) {
    static const auto d = record::enum_names<Consent>("Consent", {"unknown", "yes", "no"});
    return d;
}
inline const auto& describe(record::Of<SlotOffset>) {
    using record::field;
    static const auto d =
        record::fields<SlotOffset>("SlotOffset", field("slot", &SlotOffset::slot), field("secs", &SlotOffset::secs))
            .object_only();
    return d;
}
inline const auto& describe(record::Of<State>) {
    using record::field;
    using S = State;
    static const auto d =
        record::fields<S>("State", field("install_id", &S::install_id), field("consent", &S::consent).or_default(),
                          field("asked_version", &S::asked_version), field("last_ping_day", &S::last_ping_day),
                          field("crash_ids", &S::crash_ids).or_default(), field("battle_offset", &S::battle_offset),
                          field("links_out", &S::links_out).or_default())
            .object_only();
    return d;
}

inline constexpr std::string_view FILE_NAME = "state.json";

// The file's form: pretty, two spaces, no newline at the end.
std::string to_text(const State& s);
// None for text that is no state file.
std::optional<State> parse(std::string_view text);

// The state in the folder; the default state on any failure.
State load(const std::filesystem::path& folder);
// Writes "state.json" atomically, creating the folder; the error's text.
base::Status<std::string> save(const std::filesystem::path& folder, const State& s);

// 16 random bytes as 32 lowercase hex digits.
std::string new_install_id();

}  // namespace telemetry::state
