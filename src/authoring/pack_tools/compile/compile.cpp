#include "authoring/pack_tools/compile/compile.hpp"

#include <algorithm>
#include <set>

#include "packages/pack/aliases/table.hpp"
#include "authoring/pack_tools/compile/objects.hpp"
#include "authoring/pack_tools/compile/scenario.hpp"
#include "game/rules/content/content.hpp"
#include "core/text/utf8.hpp"

namespace pack_tools::compile {

namespace {

// The deepest chain of package bases: 56 levels counting the spec itself.
constexpr int UNIT_DEPTH = 55;
constexpr int ITEM_DEPTH = 56;

template <class Spec>
Ids ids_of(const std::vector<pack::load::Located<Spec>>& specs) {
    Ids out;
    for (std::size_t p = 0; p < specs.size(); ++p) out.emplace(specs[p].value.id, 200 + static_cast<std::uint32_t>(p));
    return out;
}

template <class Spec>
const Spec* first_spec(const std::vector<pack::load::Located<Spec>>& specs, std::string_view id) {
    for (const auto& s : specs)
        if (s.value.id == id) return &s.value;
    return nullptr;
}

void lay(std::int32_t& to, const std::optional<std::int32_t>& v) {
    if (v) to = *v;
}

std::optional<std::uint32_t> find(const Ids& ids, std::string_view name) {
    const auto it = ids.find(name);
    if (it == ids.end()) return std::nullopt;
    return it->second;
}

}  // namespace

base::Err<pack::diag::Report> fail(std::string message) { return base::err(one_error(std::move(message))); }

pack::diag::Report one_error(std::string message) {
    pack::diag::Report r;
    r.push(pack::diag::Severity::Error, "", std::nullopt, std::move(message));
    return r;
}

BaseTables BaseTables::builtin() {
    rules::content::Content c = rules::content::Content::builtin();
    BaseTables b{std::move(c.units), std::move(c.items), {}};
    b.frame = [](std::uint32_t index) -> std::optional<std::uint64_t> { return std::uint64_t{10} * index; };
    return b;
}

base::Result<std::string, std::string> Texts::get(std::string_view key) const {
    const std::string k(key);
    const std::string* found = nullptr;
    if (const auto own = package.texts.find(lang); own != package.texts.end())
        if (const auto t = own->second.find(k); t != own->second.end()) found = &t->second;
    for (auto code = package.texts.begin(); !found && code != package.texts.end(); ++code)
        if (const auto t = code->second.find(k); t != code->second.end()) found = &t->second;
    if (!found) return base::err("text key `" + k + "` has no text");
    // A map text ends at its NUL: the writer would refuse the whole map.
    if (found->find('\0') != std::string::npos) return base::err("text key `" + k + "` holds a NUL character");
    return *found;
}

std::optional<std::uint32_t> MapNames::unit(std::string_view name) const { return find(units, name); }
std::optional<std::uint32_t> MapNames::item(std::string_view name) const { return find(items, name); }
std::optional<std::uint32_t> MapNames::army(std::string_view name) const {
    const auto it = armies.find(name);
    if (it == armies.end()) return std::nullopt;
    return it->second;
}
std::optional<std::uint32_t> MapNames::building(std::string_view name) const {
    const auto it = buildings.find(name);
    if (it == buildings.end()) return std::nullopt;
    return it->second;
}

Ids unit_ids(const pack::load::Package& package) { return ids_of(package.units); }
Ids item_ids(const pack::load::Package& package) { return ids_of(package.items); }

namespace {

// The rows a compile has made, each with the levels of its chain, so a long
// chain of package bases is walked once; a row is reused only where the
// depth limit would have let the walk reach it too.
struct Made {
    UnitRow row;
    int levels = 1;
};
using Memo = std::map<std::string, Made, std::less<>>;

base::Result<Made, std::string> unit_made(const pack::load::Package& package, const Ids& ids, const BaseTables& base,
                                          const Texts& texts, std::string_view id, int depth, Memo* memo);

base::Result<Made, std::string> unit_made(const pack::load::Package& package, const Ids& ids, const BaseTables& base,
                                          const Texts& texts, std::string_view id, int depth, Memo* memo) {
    if (depth > UNIT_DEPTH) return base::err("base cycle through `" + std::string(id) + "`");
    if (memo)
        if (const auto hit = memo->find(id); hit != memo->end() && depth + hit->second.levels - 1 <= UNIT_DEPTH)
            return hit->second;
    const pack::content::UnitSpec* spec = first_spec(package.units, id);
    if (!spec) return base::err("no unit `" + std::string(id) + "`");
    UnitRow out;
    int levels = 1;
    if (const auto* b = spec->base.base(); b && b->kind == pack::refs::Kind::Unit) {
        const auto& table = pack::aliases::table().unit;
        const auto a = table.find(b->alias);
        if (a == table.end()) return base::err("unknown base `qm:" + b->alias + "`");
        const auto row = std::find_if(base.units.begin(), base.units.end(),
                                      [&](const qm::data::UnitDef& u) { return u.global_index == a->second; });
        if (row == base.units.end())
            return base::err("the install has no unit " + std::to_string(a->second) + " (`qm:" + b->alias + "`)");
        out.row = *row;
        out.root = a->second;
    } else if (const auto* l = spec->base.local()) {
        auto below = unit_made(package, ids, base, texts, l->id, depth + 1, memo);
        if (!below) return below;
        out = std::move(below->row);
        levels = below->levels + 1;
    } else {
        return base::err("base `" + spec->base.text() + "` is not a unit");
    }
    const auto own = find(ids, id);
    if (!own) return base::err("no id for `" + std::string(id) + "`");
    out.row.global_index = *own;
    auto name = texts.get(spec->name);
    if (!name) return base::err(std::move(name.error()));
    out.row.name = std::move(*name);
    if (spec->description) {
        auto d = texts.get(*spec->description);
        if (!d) return base::err(std::move(d.error()));
        out.row.descript = std::move(*d);
    }
    qm::data::UnitDef& r = out.row;
    lay(r.cost, spec->cost);
    lay(r.hits, spec->hits);
    lay(r.attack_blow, spec->attack_blow);
    lay(r.attack_shot, spec->attack_shot);
    lay(r.magic_power, spec->magic_power);
    lay(r.defence_blow, spec->defence_blow);
    lay(r.defence_shot, spec->defence_shot);
    lay(r.protect_life, spec->protect_life);
    lay(r.protect_death, spec->protect_death);
    lay(r.protect_elemental, spec->protect_elemental);
    lay(r.initiative, spec->initiative);
    lay(r.manevres, spec->manevres);
    lay(r.regen, spec->regen);
    lay(r.vampirizm, spec->vampirism);
    if (spec->evasion) r.evasion = *spec->evasion;
    Made made{std::move(out), levels};
    if (memo) (*memo)[std::string(id)] = made;
    return made;
}

}  // namespace

base::Result<qm::data::ArtefactDef, std::string> item_def(const pack::load::Package& package, const Ids& ids,
                                                          const BaseTables& base, const Texts& texts,
                                                          std::string_view id, int depth) {
    if (depth > ITEM_DEPTH) return base::err("base cycle through `" + std::string(id) + "`");
    const pack::content::ItemSpec* spec = first_spec(package.items, id);
    if (!spec) return base::err("no item `" + std::string(id) + "`");
    qm::data::ArtefactDef row;
    if (const auto* b = spec->base.base(); b && b->kind == pack::refs::Kind::Item) {
        const auto& table = pack::aliases::table().item;
        const auto a = table.find(b->alias);
        if (a == table.end()) return base::err("unknown base `qm:item/" + b->alias + "`");
        const auto it = std::find_if(base.items.begin(), base.items.end(),
                                     [&](const qm::data::ArtefactDef& i) { return i.global_index == a->second; });
        if (it == base.items.end())
            return base::err("the install has no item " + std::to_string(a->second) + " (`qm:item/" + b->alias + "`)");
        row = *it;
    } else if (const auto* l = spec->base.local()) {
        auto below = item_def(package, ids, base, texts, l->id, depth + 1);
        if (!below) return below;
        row = std::move(*below);
    } else {
        return base::err("base `" + spec->base.text() + "` is not an item");
    }
    const auto own = find(ids, id);
    if (!own) return base::err("no id for `" + std::string(id) + "`");
    row.global_index = *own;
    auto name = texts.get(spec->name);
    if (!name) return base::err(std::move(name.error()));
    row.name = std::move(*name);
    if (spec->description) {
        auto d = texts.get(*spec->description);
        if (!d) return base::err(std::move(d.error()));
        row.descript = std::move(*d);
    }
    lay(row.cost, spec->cost);
    return row;
}

base::Result<std::uint32_t, std::string> unit_of(std::string_view text, const Ids& unit_ids) {
    auto ref = pack::refs::Ref::parse(text);
    if (!ref) return base::err(std::move(ref.error()));
    if (const auto* b = ref->base()) {
        if (b->kind != pack::refs::Kind::Unit)
            return base::err("`" + std::string(text) + "` is not a unit: a " +
                             (b->kind == pack::refs::Kind::Item ? "item" : "spell") + " cannot be a troop");
        const auto& table = pack::aliases::table().unit;
        const auto a = table.find(b->alias);
        if (a == table.end()) return base::err("unknown unit `qm:" + b->alias + "`");
        return a->second;
    }
    if (const auto* l = ref->local()) {
        const auto id = find(unit_ids, l->id);
        if (!id) return base::err("no unit `" + l->id + "` in the package");
        return *id;
    }
    return base::err(
        std::string("units of other packages are not loaded yet (slice 1): use a qm: unit or a unit of this package"));
}

Terrains decode_terrains(const pack::load::Package& package) {
    Terrains out;
    for (const auto& [id, entry] : package.maps) {
        if (!entry.map) continue;
        const auto palette = pack::terrain::Palette::with_overrides(entry.map->terrain_palette);
        if (!palette) continue;
        const auto png = package.files.files.find("maps/" + id + "/terrain.png");
        if (png == package.files.files.end()) continue;
        out.emplace(id, pack::terrain::decode(reinterpret_cast<const std::uint8_t*>(png->second.data()),
                                              png->second.size(), *palette));
    }
    return out;
}

Compile<Compiled> compile_map(const pack::load::Package& package, const BaseTables& base, std::string_view lang,
                              std::string_view map_id, const Terrains* terrains) {
    const Ids units = unit_ids(package);
    const Ids items = item_ids(package);
    const Texts texts{package, std::string(lang)};
    Compiled out;
    pack::diag::Report report;
    // A repeated id keeps its first spec; the later one only uses up its number.
    std::set<std::string_view> seen;
    Memo memo;
    for (const auto& spec : package.units) {
        if (!seen.insert(spec.value.id).second) continue;
        auto made = unit_made(package, units, base, texts, spec.value.id, 0, &memo);
        if (!made) {
            report.push(pack::diag::Severity::Error, spec.file, spec.line, std::move(made.error()));
            continue;
        }
        UnitRow* row = &made->row;
        if (base.frame)
            if (const auto frame = base.frame(row->root)) out.unit_frames.emplace_back(row->row.global_index, *frame);
        out.units.push_back(std::move(row->row));
    }
    seen.clear();
    for (const auto& spec : package.items) {
        if (!seen.insert(spec.value.id).second) continue;
        auto row = item_def(package, items, base, texts, spec.value.id, 0);
        if (!row) {
            report.push(pack::diag::Severity::Error, spec.file, spec.line, std::move(row.error()));
            continue;
        }
        out.items.push_back(std::move(*row));
    }
    if (report.has_errors()) return base::err(std::move(report));

    const auto entry = package.maps.find(std::string(map_id));
    if (entry == package.maps.end()) {
        std::string ids;
        for (const auto& [id, m] : package.maps) ids += (ids.empty() ? "" : ", ") + id;
        return base::err(one_error("no map `" + std::string(map_id) + "` in the package: its maps are " +
                                   (ids.empty() ? std::string("none") : ids)));
    }
    const std::string where = "maps/" + std::string(map_id) + "/map.toml";
    if (!entry->second.map) return base::err(one_error(where + " does not parse"));
    const pack::map::MapFile& map = *entry->second.map;
    const pack::terrain::Decoded* decoded = nullptr;
    if (terrains)
        if (const auto t = terrains->find(map_id); t != terrains->end()) decoded = &t->second;
    auto built = scenario_of(package, units, texts, where, map_id, map, decoded);
    if (!built) return base::err(std::move(built.error()));
    out.scenario = std::move(built->scenario);
    out.order.position = std::move(built->position);
    out.order.sorted = !(package.manifest && package.manifest->imported_from);
    out.names.units = units;
    out.names.items = items;
    for (std::size_t i = 0; i < map.army.size(); ++i) {
        const auto number = static_cast<std::uint8_t>(i + 1);
        out.names.armies[map.army[i].value.id] = number;
        if (map.army[i].value.battle) out.names.battles[number] = *map.army[i].value.battle;
    }
    for (std::size_t i = 0; i < map.building.size(); ++i)
        out.names.buildings[map.building[i].value.id] = static_cast<std::uint16_t>(i + 1);
    return out;
}

Compile<Compiled> compile_drawn(const pack::load::Package& package, const BaseTables& base, std::string_view lang,
                                std::string_view map_id) {
    if (const auto entry = package.maps.find(std::string(map_id)); entry != package.maps.end() && entry->second.map)
        for (const auto& [span, b] : entry->second.map->building) {
            std::optional<std::array<std::uint32_t, 2>> size = b.size;
            if (!size) size = default_footprint(b.type);
            if (!size) continue;
            const auto [w, h] = *size;
            if (w < 1 || w > 9 || h < 1 || h > 9)
                return base::err(one_error("building `" + b.id + "`: its footprint " + std::to_string(w) + "×" +
                                           std::to_string(h) + " cannot be laid out"));
        }
    return compile_map(package, base, lang, map_id);
}

void keep_object_text(const pack::load::Package& package, Compiled& compiled, std::string_view map_id) {
    const auto entry = package.maps.find(std::string(map_id));
    if (entry == package.maps.end()) return;
    const auto file = package.files.files.find(entry->second.file);
    if (file == package.files.files.end()) {
        compiled.order.text.clear();
        return;
    }
    compiled.order.text = ::text::lossy_utf8(file->second);
}

}  // namespace pack_tools::compile
