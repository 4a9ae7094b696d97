#include "services/hub/save_mod/save_mod.hpp"

#include <algorithm>
#include <limits>

#include "services/hub/guards.hpp"
#include "services/hub/mods/layers.hpp"
#include "services/hub/plan.hpp"
#include "formats/qm/install/install.hpp"

namespace hub::save_mod {

namespace fs = std::filesystem;

std::vector<std::string> installed_matching(const fs::path& hub, const fs::path& base, const Ids& needed) {
    std::vector<std::string> out;
    const ::hub::Installed list = read_installed(hub);
    for (const auto& [id, e] : list.entries) {
        if (e.kind != Kind::Mod) continue;
        auto chain = mods::layer_chain(list, id);
        if (!chain) continue;
        auto tables = qm::install::read_tables(base, [&](std::string_view name) {
            return mods::layer_bytes(hub, base, *chain, name);
        });
        if (!tables) continue;
        Ids have;
        for (const auto& u : tables.value().first) have.units.push_back(u.global_index);
        for (const auto& a : tables.value().second) have.items.push_back(a.global_index);
        if (covers(have, needed)) out.push_back(id);
    }
    return out;
}

bool covers(const Ids& available, const Ids& needed) {
    const auto all_in = [](const std::vector<std::uint32_t>& have, const std::vector<std::uint32_t>& want) {
        return std::all_of(want.begin(), want.end(),
                           [&](std::uint32_t id) { return std::find(have.begin(), have.end(), id) != have.end(); });
    };
    return all_in(available.units, needed.units) && all_in(available.items, needed.items);
}

Need need(const std::optional<rules::save::SaveMod>& recorded, const std::vector<std::string>& matching) {
    if (recorded) return Recorded{recorded->id, recorded->version};
    if (matching.size() == 1) return Guessed{matching.front()};
    return Unidentified{};
}

std::optional<std::uint64_t> download_size(const Catalog& catalog, const ::hub::Installed& installed,
                                           std::string_view id, std::string_view lang) {
    const Entry* e = catalog.entry(id);
    if (!e || e->kind != Kind::Mod) return std::nullopt;
    auto plan = plan_install(catalog, installed, id);
    if (!plan) return std::nullopt;
    std::uint64_t total = 0;
    for (const std::string& p : *plan) {
        const Entry* pe = catalog.entry(p);
        if (!pe) return std::nullopt;
        for (const FileRef* f : pe->files_for(lang)) {
            // Sizes come from the catalog: the sum stops at the largest number rather than wrap.
            total = f->size > std::numeric_limits<std::uint64_t>::max() - total
                        ? std::numeric_limits<std::uint64_t>::max()
                        : total + f->size;
        }
    }
    return total;
}

Offer offer(const Need& need, bool installed, std::optional<std::uint64_t> size) {
    if (const auto* g = std::get_if<Guessed>(&need)) return Installed{g->id};
    const auto* r = std::get_if<Recorded>(&need);
    if (!r) return Unidentified{};
    if (installed) return Installed{r->id};
    if (size) return Downloadable{r->id, *size};
    return NotInCatalog{r->id};
}

std::optional<std::string> offer_id(const Offer& offer) {
    return std::visit(
        [](const auto& o) -> std::optional<std::string> {
            if constexpr (requires { o.id; }) return o.id;
            else return std::nullopt;
        },
        offer);
}

}  // namespace hub::save_mod
