#include "game/rules/content/content.hpp"

#include <atomic>
#include <sstream>

#include "core/diag/panic.hpp"
#include "formats/qm/text/ini.hpp"
#include "game/rules/content/builtin_text.hpp"
#include "game/rules/words/words.hpp"

namespace rules::content {

std::optional<uint32_t> TacticalCache::find(uint32_t unit, int32_t level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = costs_.find(key(unit, level));
    if (it == costs_.end()) return std::nullopt;
    return it->second;
}

void TacticalCache::insert(uint32_t unit, int32_t level, uint32_t cost) const {
    // A failed insert leaves the table as it was, so the lock needs no
    // broken state.
    std::lock_guard<std::mutex> lock(mutex_);
    costs_[key(unit, level)] = cost;
}

Content::Content() : Content({}, {}, {}, qm::data::GlobalOptions{}, formation::Formation{true, 6}) {}
uint64_t Content::next_lineage() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}
std::shared_ptr<const Content> Content::blank() {
    static const std::shared_ptr<const Content> empty = std::make_shared<const Content>();
    return empty;
}
Content::~Content() = default;
Content::Content(const Content&) = default;
Content::Content(Content&&) = default;

Content::Content(std::vector<qm::data::UnitDef> u, std::vector<qm::data::ArtefactDef> i,
                 std::vector<qm::data::SpellDef> s, qm::data::GlobalOptions o, formation::Formation f)
    : units(std::move(u)), items(std::move(i)), spells(std::move(s)), options(std::move(o)), formation(f) {
    reindex();
}

void Content::reindex() {
    unit_index.clear();
    unit_index.reserve(units.size());
    for (size_t r = 0; r < units.size(); ++r) unit_index[units[r].global_index] = r;
    item_index.clear();
    item_index.reserve(items.size());
    for (size_t r = 0; r < items.size(); ++r) item_index[items[r].global_index] = r;
}

namespace {

template <class Row>
std::vector<Row> read_table(std::string_view file, std::string_view text,
                            qm::data::Loaded<std::vector<Row>> (*parse)(const qm::text::ini::Ini&)) {
    auto loaded = parse(qm::text::ini::Ini::parse(text));
    if (!loaded.warnings.empty()) {
        std::string joined;
        for (const std::string& w : loaded.warnings) joined += (joined.empty() ? "" : "; ") + w;
        diag::panic(std::string(file) + ": " + joined);
    }
    return std::move(loaded.value);
}

const std::string* extra_of(const qm::data::Extra& extra, const char* key) {
    auto it = extra.find(key);
    return it == extra.end() ? nullptr : &it->second;
}

}  // namespace

void use_russian_texts(Content& c) {
    for (auto& u : c.units) {
        if (auto* v = extra_of(u.extra, "NameRu")) u.name = *v;
        if (auto* v = extra_of(u.extra, "DescriptRu")) u.descript = *v;
    }
    for (auto& i : c.items) {
        if (auto* v = extra_of(i.extra, "NameRu")) i.name = *v;
        if (auto* v = extra_of(i.extra, "DescriptRu")) i.descript = *v;
    }
    for (auto& s : c.spells)
        if (auto* v = extra_of(s.extra, "NameRu")) s.name = *v;
}

Content Content::builtin() {
    auto units = read_table<qm::data::UnitDef>("data/units.ini", BUILTIN_UNITS, qm::data::parse_units);
    auto items = read_table<qm::data::ArtefactDef>("data/items.ini", BUILTIN_ITEMS, qm::data::parse_artefacts);
    auto spells = read_table<qm::data::SpellDef>("data/spells.ini", BUILTIN_SPELLS, qm::data::parse_spells);
    qm::data::GlobalOptions options;
    options.hero_expirience_modificator = 100;
    options.price_percent = 100;
    Content c(std::move(units), std::move(items), std::move(spells), std::move(options), formation::Formation{true, 6});
    if (words::russian()) use_russian_texts(c);
    return c;
}

Content Content::with_package(std::vector<qm::data::UnitDef> package_units,
                              std::vector<qm::data::ArtefactDef> package_items) const {
    std::vector<qm::data::UnitDef> u = units;
    u.insert(u.end(), std::make_move_iterator(package_units.begin()), std::make_move_iterator(package_units.end()));
    std::vector<qm::data::ArtefactDef> i = items;
    i.insert(i.end(), std::make_move_iterator(package_items.begin()), std::make_move_iterator(package_items.end()));
    Content c(std::move(u), std::move(i), spells, options, formation);
    c.experimental = experimental;
    return c;
}

Content Content::with_experimental(const ExperimentalRules& rules) const {
    Content c = *this;
    c.experimental = rules;
    return c;
}

Content Content::with_formation(const formation::Formation& f) const {
    Content c = *this;
    c.formation = f;
    return c;
}

const qm::data::UnitDef* Content::try_unit(uint32_t id) const {
    auto it = unit_index.find(id);
    return it == unit_index.end() ? nullptr : &units[it->second];
}

const qm::data::UnitDef& Content::unit(uint32_t id) const {
    if (const auto* u = try_unit(id)) return *u;
    diag::panic("no unit " + std::to_string(id));
}

const qm::data::ArtefactDef* Content::try_item(uint32_t id) const {
    auto it = item_index.find(id);
    return it == item_index.end() ? nullptr : &items[it->second];
}

const qm::data::ArtefactDef& Content::item(uint32_t id) const {
    if (const auto* i = try_item(id)) return *i;
    diag::panic("no item " + std::to_string(id));
}

const qm::data::SpellDef* Content::spell(uint32_t id) const {
    for (const auto& s : spells)
        if (s.id >= 0 && static_cast<uint32_t>(s.id) == id) return &s;
    return nullptr;
}

std::string Content::unit_key(uint32_t id) const {
    if (const auto* k = extra_of(unit(id).extra, "Key")) return *k;
    return "unit" + std::to_string(id);
}

std::string Content::item_key(uint32_t id) const {
    if (const auto* k = extra_of(item(id).extra, "Key")) return *k;
    return "item" + std::to_string(id);
}

std::optional<uint32_t> Content::unit_by_key(std::string_view key) const {
    for (const auto& u : units)
        if (unit_key(u.global_index) == key) return u.global_index;
    return std::nullopt;
}

std::vector<Source> Content::sources(uint32_t id) const {
    const auto& it = item(id);
    if (const auto* v = extra_of(it.extra, "Sources")) {
        std::vector<Source> out;
        std::istringstream words(*v);
        std::string w;
        while (words >> w) {
            if (w == "market") out.push_back(Source::Market);
            else if (w == "loot") out.push_back(Source::Loot);
            else if (w == "tribute") out.push_back(Source::Tribute);
        }
        return out;
    }
    if (it.cost <= 0) return {};
    if (it.type == qm::data::ArtefactType::Potion) return {Source::Market, Source::Loot, Source::Tribute};
    if (it.type == qm::data::ArtefactType::Item) return {Source::Loot};
    return {Source::Market, Source::Loot};
}

}  // namespace rules::content
