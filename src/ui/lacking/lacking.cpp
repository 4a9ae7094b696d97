#include "ui/lacking/lacking.hpp"

#include <cstdio>
#include <system_error>

#include "diag/thread.hpp"
#include "hub/guards.hpp"
#include "hub/hub.hpp"
#include "hub/save_mod/save_mod.hpp"
#include "i18n/lang.hpp"
#include "i18n/fill.hpp"
#include "i18n/tr.hpp"

namespace ui::lacking {

namespace fs = std::filesystem;

Need need_of(const std::optional<rules::save::SaveMod>& recorded, const std::vector<std::string>& matching) {
    if (recorded) return Recorded{recorded->id, recorded->version};
    if (matching.size() == 1) return Guessed{matching[0]};
    return Unidentified{};
}

Offer offer_of(const Need& need, bool installed, std::optional<uint64_t> size) {
    if (const auto* g = std::get_if<Guessed>(&need)) return Installed{g->id};
    const auto* r = std::get_if<Recorded>(&need);
    if (!r) return Unidentified{};
    if (installed) return Installed{r->id};
    if (size) return Downloadable{r->id, *size};
    return NotInCatalog{r->id};
}

std::optional<std::string> offer_id(const Offer& offer) {
    return std::visit([](const auto& o) -> std::optional<std::string> {
        if constexpr (requires { o.id; }) return o.id;
        else return std::nullopt;
    }, offer);
}

std::string megabytes(uint64_t bytes) {
    // Whole tenths, rounded half up, with no floating point.
    const uint64_t tenths = bytes / 100000 + (bytes % 100000 >= 50000 ? 1 : 0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

void Lacking::refresh_message() {
    const bool installed = std::holds_alternative<Installed>(offer);
    if (!installed && !std::holds_alternative<Downloadable>(offer)) {
        message.reset();
        return;
    }
    message = i18n::fill(
        installed ? i18n::tr("The save «{name}» uses units or items that are not in your game ({ids}). It was made "
                             "with the mod «{title}».")
                  : i18n::tr("The save «{name}» uses units or items that are not in your game ({ids}). It was made "
                             "with the mod «{title}», which you do not have."),
        {{"name", name}, {"ids", ids}, {"title", title}});
}

std::vector<std::string> installed_matching(const fs::path& hub, const fs::path& game,
                                            const rules::map_refs::Unknown& ids) {
    return ::hub::save_mod::installed_matching(hub, game, {ids.units, ids.items});
}

std::optional<uint64_t> download_size(const fs::path& hub, const std::string& id) {
    const ::hub::Hub h(::hub::Source::from_env(), hub);
    const std::optional<::hub::Catalog> catalog = h.cached_catalog();
    if (!catalog) return std::nullopt;
    return ::hub::save_mod::download_size(*catalog, ::hub::read_installed(hub), id,
                                          i18n::lang() == i18n::Lang::Russian ? "ru" : "en");
}

Answer<std::vector<std::string>> start_check(const fs::path& hub, const fs::path& game,
                                             const rules::map_refs::Unknown& ids) {
    auto [tx, rx] = Answer<std::vector<std::string>>::make();
    try {
        diag::spawn("lacking-check", [tx = std::move(tx), hub, game, ids]() mutable {
            tx.send(installed_matching(hub, game, ids));
        }).detach();
    } catch (const std::system_error&) {
        // The sender went with the lambda: the poll sees a worker gone.
    }
    return std::move(rx);
}

Answer<Downloaded> start_download(const fs::path& hub, const std::string& id) {
    auto [tx, rx] = Answer<Downloaded>::make();
    const bool russian = i18n::lang() == i18n::Lang::Russian;
    try {
        diag::spawn("lacking-download", [tx = std::move(tx), hub, id, russian]() mutable {
            const ::hub::Hub h(::hub::Source::from_env(), hub);
            const std::optional<::hub::Catalog> catalog = h.cached_catalog();
            if (!catalog) return tx.send(std::string(i18n::tr("The mod catalog is not loaded.")));
            auto done = h.install(*catalog, id, russian);
            tx.send(done ? Downloaded() : Downloaded(done.error()));
        }).detach();
    } catch (const std::system_error&) {
    }
    return std::move(rx);
}

}  // namespace ui::lacking
