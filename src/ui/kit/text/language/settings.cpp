#include "ui/kit/text/language/settings.hpp"

#include <atomic>
#include <mutex>

#include "core/diag/log.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"
#include "core/record/record.hpp"
#include "game/rules/content/experimental_json.hpp"
#include "game/rules/save/writer.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/base/settings/settings.hpp"

namespace ui::language {

namespace {

namespace fs = std::filesystem;

// Every load, change and save of the file happens under this lock; it is
// recursive because a load may save (the keep-experience import).
std::recursive_mutex& file_lock() {
    static std::recursive_mutex m;
    return m;
}

// The record as the file holds it; "experimental_rules" is read on its own.
struct Wire {
    std::string language;
    bool tutorial_completed = false;
    std::vector<std::string> completed_scenarios;
    WonScenarios completed_by_mod;
    std::vector<std::string> favourite_scenarios;
    int64_t scenario_show = 0;
    int64_t scenario_order = 0;
    std::optional<int64_t> scenario_lang;
    std::optional<record::Value> experimental_rules;
};

const auto& describe(record::Of<Wire>) {
    using record::field;
    static const auto d = record::fields<Wire>("Settings", field("language", &Wire::language).or_default(),
                                               field("tutorial_completed", &Wire::tutorial_completed).or_default(),
                                               field("completed_scenarios", &Wire::completed_scenarios).or_default(),
                                               field("completed_by_mod", &Wire::completed_by_mod).or_default(),
                                               field("favourite_scenarios", &Wire::favourite_scenarios).or_default(),
                                               field("scenario_show", &Wire::scenario_show).or_default(),
                                               field("scenario_order", &Wire::scenario_order).or_default(),
                                               field("scenario_lang", &Wire::scenario_lang),
                                               field("experimental_rules", &Wire::experimental_rules))
                              .object_only();
    return d;
}

// A file that reads as defaults would be overwritten by the next save: keep
// its bytes beside it first, so a player's progress is never silently lost.
// Whether the bytes are safe beside the file (kept now or before).
bool keep_bad_copy(const fs::path& p, const std::string& bytes, const std::string& why) {
    auto kept = platform::keep_bad(p, bytes);
    const std::string head = "settings: " + p.string() + " cannot be read (" + why + "); the defaults are used";
    if (!kept) diag::log(head + "; no copy is kept: " + kept.error().text);
    else if (*kept) diag::log(head + ", a copy is kept as " + (*kept)->filename().string());
    else diag::log(head);
    return static_cast<bool>(kept);
}

// A file that is there but cannot be read at all (a folder, no permission)
// is said once a run: every load meets it again.
void say_unreadable(const fs::path& p, const platform::FileError& e) {
    static std::atomic<bool> said{false};
    if (said.exchange(true)) return;
    // A saves folder that cannot be read is said once at start-up already.
    std::error_code ec;
    fs::directory_iterator listing(p.parent_path(), ec);
    if (ec) return;
    const bool folder = e.code == std::errc::is_a_directory;
    diag::log("settings: " + p.string() + " cannot be read (" +
              (folder ? std::string("it is a folder") : e.code.message()) + "); the defaults are used");
}

std::optional<Settings> from_wire(Wire w, std::string& why) {
    Settings s;
    if (w.experimental_rules) {
        auto rules = remembered_rules(*w.experimental_rules);
        if (!rules) {
            why = "experimental_rules: " + rules.error().text();
            return std::nullopt;
        }
        s.experimental_rules = std::move(rules.value());
    }
    s.language = std::move(w.language);
    s.tutorial_completed = w.tutorial_completed;
    s.completed_by_mod = std::move(w.completed_by_mod);
    s.favourite_scenarios = std::move(w.favourite_scenarios);
    s.scenario_show = w.scenario_show;
    s.scenario_order = w.scenario_order;
    s.scenario_lang = w.scenario_lang;
    for (const std::string& name : w.completed_scenarios) add_won(s.completed_by_mod, std::nullopt, name);
    return s;
}

bool has_keep_xp(const std::optional<record::Value>& generic) {
    if (!generic) return false;
    const record::Value* rules = generic->find("experimental_rules");
    return rules && rules->find("keep_xp") != nullptr;
}

}  // namespace

std::optional<fs::path> settings_path() {
    auto dir = rules::save::default_dir();
    if (!dir) return std::nullopt;
    return *dir / "settings.json";
}

base::Result<rules::content::ExperimentalRules, record::Error> remembered_rules(const record::Value& value) {
    record::Value v = value;
    if (v.is_object())
        for (const char* name : {"bless_once", "undead_poison_immune", "unlimited_spells", "merchant_item",
                                 "rear_service_flat", "building_store"})
            if (!v.find(name)) v[name] = false;
    auto wire = record::from_value<rules::content::RulesWire>(v);
    if (!wire) return base::err(std::move(wire.error()));
    return wire->rules();
}

Settings Settings::load() {
    std::lock_guard lock(file_lock());
    Settings s;
    std::optional<record::Value> generic;
    auto path = settings_path();
    std::optional<std::string> bytes;
    if (path) {
        if (auto read = platform::read_file(*path)) bytes = std::move(*read);
        else if (!read.error().not_found()) say_unreadable(*path, read.error());
    }
    if (bytes) {
        // One tokenizing pass serves both the generic view and the record.
        record::Tokens tokens;
        record::Error e;
        std::optional<Settings> read;
        std::string why;
        if (record::tokenize(*bytes, tokens, e)) {
            if (auto g = record::read_tokens<record::Value>(tokens)) generic = std::move(g.value());
            if (auto w = record::read_tokens<Wire>(tokens)) read = from_wire(std::move(w.value()), why);
            else why = w.error().text();
        } else {
            why = e.text();
        }
        if (read) s = std::move(*read);
        // Written again with the defaults once the old bytes are safe, so
        // the next start does not meet the same broken file.
        else if (keep_bad_copy(*path, *bytes, why)) s.save();
    }
    if (!has_keep_xp(generic) && ui::settings::Settings::load().keep_xp_on_promotion) {
        s.experimental_rules.keep_xp = true;
        s.save();
    }
    return s;
}

void Settings::save() const {
    std::lock_guard lock(file_lock());
    auto path = settings_path();
    if (!path) return;
    record::Value root = record::Value::object();
    if (auto bytes = platform::read_file(*path))
        if (auto g = record::read<record::Value>(*bytes); g && g->is_object()) root = std::move(g.value());

    root["language"] = language;
    root["tutorial_completed"] = tutorial_completed;
    root["completed_by_mod"] = record::to_value(completed_by_mod);
    auto none = completed_by_mod.find("none");
    root["completed_scenarios"] = none == completed_by_mod.end() ? record::Value::array()
                                                                 : record::to_value(none->second);
    root["favourite_scenarios"] = record::to_value(favourite_scenarios);
    root["scenario_show"] = scenario_show;
    root["scenario_order"] = scenario_order;
    root["scenario_lang"] = scenario_lang ? record::Value(*scenario_lang) : record::Value(nullptr);
    root["experimental_rules"] = record::to_value(experimental_rules);
    root["experimental_rules"]["keep_xp"] = experimental_rules.keep_xp;

    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    if (ec) {
        diag::log(path->string() + ": " + ec.message());
        return;
    }
    if (auto w = platform::replace_file(*path, record::to_pretty(root)); !w) diag::log(w.error().text);
}

void update(const std::function<bool(Settings&)>& change) {
    std::lock_guard lock(file_lock());
    Settings s = Settings::load();
    if (change(s)) s.save();
}

bool add_won(WonScenarios& won, std::optional<std::string_view> mod, std::string_view name) {
    std::vector<std::string>& list = won[std::string(mod.value_or("none"))];
    if (name.empty()) return false;
    const std::string lower = search::unicode::lower(name);
    for (const std::string& n : list)
        if (search::unicode::lower(n) == lower) return false;
    list.emplace_back(name);
    return true;
}

void mark_completed(std::optional<std::string_view> mod, std::string_view name) {
    update([&](Settings& s) { return add_won(s.completed_by_mod, mod, name); });
}

}  // namespace ui::language
