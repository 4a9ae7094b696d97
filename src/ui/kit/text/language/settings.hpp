// The language and progress settings in "settings.json" in the saves
// folder: the chosen language, the tutorial, won scenarios per mod, the
// scenario list's choices and the experimental rules last chosen. There is
// no process-wide copy: users load, change what they own and save. Saving
// rewrites only these members; every other member of the file survives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "game/rules/content/experimental.hpp"

namespace record {
class Value;
struct Error;
}  // namespace record

namespace ui::language {

using WonScenarios = std::map<std::string, std::vector<std::string>>;

struct Settings {
    std::string language;  // "ru", "en", a data prefix, or empty when never chosen
    bool tutorial_completed = false;
    // The older form of the base game's won scenarios; always empty in memory.
    std::vector<std::string> completed_scenarios;
    WonScenarios completed_by_mod;  // mod id ("none" without a mod) -> names in the order won
    std::vector<std::string> favourite_scenarios;
    int64_t scenario_show = 0;
    int64_t scenario_order = 0;
    std::optional<int64_t> scenario_lang;
    rules::content::ExperimentalRules experimental_rules;

    // Never fails; may write the file once (the keep-experience import).
    static Settings load();
    // Failures are logged.
    void save() const;

    bool operator==(const Settings&) const = default;
};

// Load, change and save under the one lock that every user of the file
// takes, so the main thread and the cloud worker never lose each other's
// changes. The change returns whether to save.
void update(const std::function<bool(Settings&)>& change);

// "settings.json" in the saves folder, when there is one.
std::optional<std::filesystem::path> settings_path();

bool add_won(WonScenarios& won, std::optional<std::string_view> mod, std::string_view name);
void mark_completed(std::optional<std::string_view> mod, std::string_view name);

// The remembered rules: the six switches that an absent value would turn on
// count as off when the member is missing.
base::Result<rules::content::ExperimentalRules, record::Error> remembered_rules(const record::Value& value);

}  // namespace ui::language
