#include "ui/screens/new_game/scenario_entry.hpp"

#include "core/diag/log.hpp"
#include "authoring/editor/files.hpp"
#include "services/hub/local_dir.hpp"
#include "services/hub/maps.hpp"
#include "services/hub/mods/map_gate.hpp"
#include "formats/qm/install/install.hpp"
#include "formats/qm/install/locate.hpp"
#include "formats/qm/text/map_lang.hpp"
#include "game/rules/content/from_qm.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"
#include "ui/kit/text/language/language.hpp"

namespace ui {

namespace fs = std::filesystem;

std::string_view ScenarioEntry::campaign() const { return scenario ? std::string_view(scenario->texts[2]) : ""; }
std::string_view ScenarioEntry::next_map() const { return scenario ? std::string_view(scenario->texts[3]) : ""; }
uint8_t ScenarioEntry::role() const {
    if (!scenario) return 0;
    const uint8_t k = scenario->header.scenario_kind;
    return k <= 2 ? k : 0;
}
uint32_t ScenarioEntry::width() const { return scenario ? scenario->header.width : 0; }

ScenarioEntry entry_of(std::string name, fs::path path, qm::qmm::Scenario scenario, uint8_t lang) {
    ScenarioEntry e;
    e.map_name = std::move(name);
    e.path = std::move(path);
    e.title = scenario.texts[0];
    e.description = scenario.texts[1];
    e.later = scenario.header.scenario_kind == 2;
    e.lang = lang;
    e.scenario = std::make_shared<const qm::qmm::Scenario>(std::move(scenario));
    return e;
}

std::optional<ScenarioEntry> load_entry(const qm::install::MapEntry& map, std::optional<std::string_view> code) {
    auto loaded = map.load();
    if (!loaded) {
        diag::log(map.name + ": " + loaded.error().text());
        return std::nullopt;
    }
    const std::string last = map.path.filename().string();
    const std::string file = ::text::is_utf8(last) ? last : map.name;
    using qm::text::map_lang::MapLang;
    const auto lang = qm::text::map_lang::language_of(code, qm::text::map_lang::of_scenario(loaded.value()), file);
    const uint8_t l = !lang ? LANG_UNKNOWN : *lang == MapLang::Russian ? LANG_RU : LANG_EN;
    return entry_of(map.name, map.path, std::move(loaded.value()), l);
}

std::vector<ScenarioEntry> hub_entries_in(const qm::install::QmInstall* install, const std::optional<fs::path>& hub) {
    std::vector<ScenarioEntry> out;
    if (!hub) return out;
    const hub::mods::MapGate gate = hub::mods::MapGate::read(*hub);
    std::vector<fs::path> files;
    if (install)
        for (const auto& m : install->maps) files.push_back(m.path);
    const hub::mods::InstallMaps same(std::move(files));
    const auto langs = hub::cached_file_langs(*hub);
    const auto damaged = hub::damaged_map_files(*hub);
    for (const qm::install::MapEntry& map : editor::files::list_dir(hub::maps_dir(*hub))) {
        bool bad = false;
        for (const fs::path& d : damaged) bad |= d == map.path;
        if (bad) continue;
        const uint8_t group = gate.group(map.path.filename().string(), same.has_same(map.path));
        if (group == 2) continue;
        std::optional<std::string_view> code;
        const auto found = langs.find(search::unicode::lower(map.path.filename().string()));
        if (found != langs.end()) code = found->second;
        auto e = load_entry(map, code);
        if (!e) continue;
        e->base_beside_mod = group == 1;
        out.push_back(std::move(*e));
    }
    return out;
}

std::vector<ScenarioEntry> scenarios_in(const qm::install::QmInstall* install, const std::optional<fs::path>& hub,
                                        const std::optional<fs::path>& base) {
    std::vector<ScenarioEntry> out;
    if (install) {
        std::optional<hub::mods::MapGate> gate;
        if (hub) {
            gate = hub::mods::MapGate::read(*hub);
            if (gate->active_chain.empty()) gate.reset();
        }
        std::optional<hub::mods::BaseMaps> base_maps;
        if (gate && base)
            if (auto listed = qm::install::list_maps(*base)) {
                std::vector<fs::path> files;
                for (const auto& m : listed.value()) files.push_back(m.path);
                base_maps.emplace(std::move(files));
            }
        for (const qm::install::MapEntry& map : install->maps) {
            const bool beside = gate && base_maps && !base_maps->origin(map.path);
            auto e = load_entry(map, std::nullopt);
            if (!e) continue;
            e->base_beside_mod = beside;
            out.push_back(std::move(*e));
        }
    }
    for (ScenarioEntry& e : hub_entries_in(install, hub)) out.push_back(std::move(e));
    return out;
}

std::vector<ScenarioEntry> hub_entries(const qm::install::QmInstall* install) {
    return hub_entries_in(install, hub::local_dir());
}

std::vector<ScenarioEntry> scenarios_of(const qm::install::QmInstall* install) {
    return scenarios_in(install, hub::local_dir(), install ? qm::install::base_dir() : std::nullopt);
}

void set_difficulty(rules::content::Content& content, std::optional<bool> impossible) {
    if (impossible) content.options.price_percent = *impossible ? 100 : 120;
}

std::shared_ptr<const rules::content::Content> qm_content_of(const qm::install::QmInstall* install,
                                                             std::optional<bool> impossible) {
    if (!install) return nullptr;
    rules::content::Content c = rules::content::Content::from_qm_in(*install, language::data_prefix());
    set_difficulty(c, impossible);
    return std::make_shared<const rules::content::Content>(std::move(c));
}

}  // namespace ui
