#include "ui/screens/lacking/lacking.hpp"

#include <cstdio>
#include <system_error>

#include "core/diag/thread.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "core/i18n/lang.hpp"
#include "core/i18n/fill.hpp"
#include "core/i18n/tr.hpp"

namespace ui::lacking {

namespace fs = std::filesystem;
namespace sm = ::hub::save_mod;

std::string megabytes(uint64_t bytes) {
    // Whole tenths, rounded half up, with no floating point.
    const uint64_t tenths = bytes / 100000 + (bytes % 100000 >= 50000 ? 1 : 0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

void Lacking::refresh_message() {
    const bool installed = std::holds_alternative<sm::Installed>(offer);
    if (!installed && !std::holds_alternative<sm::Downloadable>(offer)) {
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

std::string title_of(const sm::Offer& offer, const ::hub::Installed& installed, const ::hub::Catalog* catalog) {
    const std::optional<std::string> id = sm::offer_id(offer);
    if (!id) return {};
    const bool english = i18n::lang() != i18n::Lang::Russian;
    if (const auto it = installed.entries.find(*id); it != installed.entries.end())
        if (const std::string& t = it->second.title.get(english); !t.empty()) return t;
    if (catalog)
        if (const ::hub::Entry* e = catalog->entry(*id))
            if (const std::string& t = e->title.get(english); !t.empty()) return t;
    return *id;
}

Answer<std::vector<std::string>> start_check(const fs::path& hub, const fs::path& game,
                                             const rules::map_refs::Unknown& ids) {
    auto [tx, rx] = Answer<std::vector<std::string>>::make();
    try {
        diag::spawn("lacking-check", [tx = std::move(tx), hub, game, ids]() mutable {
            tx.send(sm::installed_matching(hub, game, {ids.units, ids.items}));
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
