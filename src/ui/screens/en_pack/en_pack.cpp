#include "ui/screens/en_pack/en_pack.hpp"

#include "core/diag/log.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/repair.hpp"
#include "ui/screens/launch/launch.hpp"

namespace ui::en_pack {

base::Result<bool, std::string> run(const std::filesystem::path& dir) {
    static constexpr const char* ID = "vanilla-en";
    std::optional<hub::Catalog> catalog;
    if (launch::FETCHED_AT.has()) catalog = launch::first_catalog();
    if (!catalog)
        if (auto r = launch::RETRIED.get()) catalog = r->first;
    if (!catalog || !catalog->entry(ID)) return false;
    const hub::Hub h(hub::Source::from_env(), dir);
    const hub::Installed list = h.installed();
    const bool installed = list.has(ID);
    if (installed && !hub::update_available(dir, *catalog, list, ID, "en")) {
        diag::log(std::string("english maps: ") + ID + " is installed and the same as the catalog");
        return false;
    }
    diag::log(std::string("english maps: ") + ID + " " +
              (installed ? "differs from the catalog; it is downloaded again" : "is downloaded"));
    auto r = h.install(*catalog, ID, false);
    if (!r) return base::err(std::move(r).error());
    diag::log(std::string("english maps: ") + ID + " is installed");
    return true;
}

}  // namespace ui::en_pack
