#include "ui/mod_build/mod_build.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>

#include "diag/log.hpp"
#include "hub/mods/installed.hpp"

namespace ui {

namespace {

std::mutex LOCK;
ModBuilder& builder() {
    static ModBuilder b;
    return b;
}

}  // namespace

ModBuilt build_mod(const std::filesystem::path& hub, const std::filesystem::path& base,
                   const std::optional<std::string>& mod) {
    namespace fs = std::filesystem;
    if (mod) {
        const auto installed = hub::mods::installed_ids(hub);
        if (std::find(installed.begin(), installed.end(), *mod) == installed.end())
            return {ModBuilt::NotPlayable{"the mod " + *mod + " is not installed"}};
        std::error_code ec;
        const fs::path folder = hub::mods::game_folder(hub, *mod);
        fs::create_directories(folder, ec);
        if (!ec) fs::last_write_time(folder, fs::file_time_type::clock::now(), ec);
        if (ec) return {ModBuilt::Damaged{folder.string() + ": " + ec.message()}};
    }
    if (!hub::mods::set_chosen_mod(hub, mod)) return {ModBuilt::NotPlayable{"the mod choice cannot be written"}};
    ModBuilt::Built built;
    if (auto install = qm::install::QmInstall::load(base)) {
        built.scenarios = scenarios_in(&*install, hub, base);
        built.install = std::move(*install);
    } else {
        diag::log("mods: the game folder does not load: " + install.error().text());
    }
    return {std::move(built)};
}

void set_mod_builder(ModBuilder b) {
    std::lock_guard guard(LOCK);
    builder() = std::move(b);
}

ModBuilt run_mod_builder(const std::filesystem::path& hub, const std::filesystem::path& base,
                         const std::optional<std::string>& mod) {
    ModBuilder b;
    {
        std::lock_guard guard(LOCK);
        b = builder();
    }
    return b ? b(hub, base, mod) : build_mod(hub, base, mod);
}

}  // namespace ui

namespace ui {

namespace {
std::atomic<bool> REFUSED{false};
}

void set_mod_thread_refused(bool refused) { REFUSED = refused; }
bool mod_thread_refused() { return REFUSED; }

}  // namespace ui
