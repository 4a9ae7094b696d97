#include "ui/screens/mod_build/mod_build.hpp"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "core/diag/log.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/mods/active.hpp"
#include "formats/qm/gfx/preload.hpp"

namespace ui {

ModBuilt build_mod(const std::filesystem::path& hub, const std::filesystem::path& base,
                   const std::optional<std::string>& mod) {
    bool repaired = false;
    auto used = hub::mods::use_mod(hub, base, mod);
    if (!used) {
        if (!mod) return {ModBuilt::NotPlayable{used.error()}};
        auto fixed = hub::Hub(hub::Source::from_env(), hub).repair_mod(*mod);
        if (!fixed) return {ModBuilt::RepairFailed{fixed.error()}};
        if (!*fixed) return {ModBuilt::NotPlayable{used.error()}};
        used = hub::mods::use_mod(hub, base, mod);
        if (!used) return {ModBuilt::NotPlayable{used.error()}};
        repaired = true;
    }
    // Pictures held ready belong to the folder played before.
    qm::gfx::preload::forget_ready();
    ModBuilt::Built built;
    built.repaired = repaired;
    if (auto install = qm::install::QmInstall::from_env(hub::mods::folders())) {
        built.scenarios = scenarios_in(&*install, hub, base);
        built.install = std::move(*install);
    } else {
        diag::log("Quelmarch install not usable, using placeholders: " + install.error().text());
        built.scenarios = scenarios_in(nullptr, hub, base);
    }
    return {std::move(built)};
}

ModBuilt run_mod_builder(const std::filesystem::path& hub, const std::filesystem::path& base,
                         const std::optional<std::string>& mod) {
    ModBuilder b;
    {
        std::lock_guard guard(detail::BUILDER_LOCK);
        b = detail::BUILDER;
    }
    return b ? b(hub, base, mod) : build_mod(hub, base, mod);
}

}  // namespace ui
