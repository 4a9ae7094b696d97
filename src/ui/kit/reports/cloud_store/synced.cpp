#include "ui/kit/reports/cloud_store/synced.hpp"

#include <charconv>
#include <cmath>
#include <mutex>

#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/input/keymap/keymap.hpp"
#include "ui/kit/reports/cloud_store/folder.hpp"
#include "ui/kit/text/language/language.hpp"

namespace ui::cloud_store {

namespace fs = std::filesystem;

namespace {

std::mutex& pulled_lock() {
    static std::mutex m;
    return m;
}
std::vector<std::pair<std::string, std::string>>& pulled() {
    static std::vector<std::pair<std::string, std::string>> p;
    return p;
}

template <class T>
void set_from(T& field, std::string_view value) {
    if (auto v = record::read<T>(value)) field = std::move(v.value());
}

std::string bool_text(std::optional<bool> v) { return v ? (*v ? "true" : "false") : "null"; }

// The synced state's file is small; anything larger is not ours.
constexpr std::uintmax_t STATE_CAP = 1 << 20;

}  // namespace

SyncState SyncState::load(const fs::path& cloud) {
    auto bytes = read_capped(cloud / "synced.json", STATE_CAP);
    if (!bytes) return {};
    auto s = record::read<SyncState>(*bytes);
    return s ? std::move(s).value() : SyncState{};
}

void SyncState::save(const fs::path& cloud) const {
    if (!private_folder(cloud)) return;
    // The keys in byte order: the map's order, and the record writes maps so.
    (void)platform::replace_file(cloud / "synced.json", record::to_text(*this), 0600);
}

std::string f32_text(std::optional<float> v) {
    if (!v || !std::isfinite(*v)) return "null";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, *v);
    return std::string(buf, r.ptr);
}

std::map<std::string, std::string> synced_values(const settings::Settings& a, std::string_view language) {
    return {
        {"ai_strength", "[" + bool_text(a.expert_ai) + "," + bool_text(a.max_ai) + "]"},
        {"anim_speed", f32_text(a.anim_speed)},
        {"hints_off", bool_text(a.hints_off)},
        {"keys", record::to_text(a.keys)},
        {"language", record::to_text(std::string(language))},
        {"scroll_speed", f32_text(a.scroll_speed)},
        {"walk_speed", f32_text(a.walk_speed)},
    };
}

wire::cloud::SyncedSettings stamp(const std::map<std::string, std::string>& values, SyncState& state,
                                  std::uint64_t now) {
    wire::cloud::SyncedSettings out;
    out.schema = 1;
    for (const auto& [key, value] : values) {
        // A value this device never recorded has no time of change: stamped
        // "now" it would beat every other device's older changes, and a new
        // device's defaults would undo the account's settings.
        auto [it, fresh] = state.values.try_emplace(key, Seen{value, 0});
        if (!fresh && it->second.value != value) it->second = Seen{value, now};
        out.values[key] = wire::cloud::SettingValue{value, it->second.changed_at};
    }
    return out;
}

void apply_synced_audio(settings::Settings& s, std::string_view key, std::string_view value) {
    if (key == "keys") set_from(s.keys, value);
    else if (key == "hints_off") set_from(s.hints_off, value);
    else if (key == "anim_speed") set_from(s.anim_speed, value);
    else if (key == "walk_speed") set_from(s.walk_speed, value);
    else if (key == "scroll_speed") set_from(s.scroll_speed, value);
    else if (key == "ai_strength") {
        auto v = record::read<record::Value>(value);
        if (!v || !v->is_array() || v->as_array().size() != 2) return;
        const record::Value& expert = v->as_array()[0];
        const record::Value& max = v->as_array()[1];
        if (!(expert.is_null() || expert.is_bool()) || !max.is_bool()) return;
        s.expert_ai = expert.is_null() ? std::nullopt : std::optional<bool>(expert.as_bool());
        s.max_ai = max.as_bool();
    }
}

std::optional<std::string> synced_language(std::string_view value) {
    auto v = record::read<std::string>(value);
    if (!v) return std::nullopt;
    return std::move(v).value();
}

void add_pulled(std::vector<std::pair<std::string, std::string>> pairs) {
    std::lock_guard lock(pulled_lock());
    for (auto& p : pairs) pulled().push_back(std::move(p));
}

std::vector<std::pair<std::string, std::string>> take_pulled() {
    std::lock_guard lock(pulled_lock());
    return std::exchange(pulled(), {});
}

void apply_pulled(settings::Settings& settings) {
    for (const auto& [key, value] : take_pulled()) {
        if (key == "language") {
            const std::optional<std::string> code = synced_language(value);
            for (const language::Choice& c : language::choices())
                if (code && language::code_of(c.prefix) == *code) {
                    language::set(c.prefix);
                    break;
                }
            continue;
        }
        apply_synced_audio(settings, key, value);
        if (key == "keys") keymap::load_from(settings.keys);
    }
}

}  // namespace ui::cloud_store
