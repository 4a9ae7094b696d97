#include "ui/kit/controls/assets/announce.hpp"

#include <array>

#include "formats/qm/gfx/preload.hpp"
#include "formats/qm/gfx/water.hpp"
#include "formats/qm/stored/stored.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/listing.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/text/language/language.hpp"

namespace ui::assets {

namespace {

constexpr std::array<const char*, 16> GROUNDS = {"Shallow.lit", "Water.lit",     "DeepWater.lit", "FlameLand.lit",
                                                 "Road.lit",    "LowLand.lit",   "land.lit",      "plain.lit",
                                                 "Swamp.lit",   "DeepSwamp.lit", "Desert.lit",    "Badground.lit",
                                                 "Rock.lit",    "Dust.lit",      "Snow.lit",      "Ice.lit"};

std::string ground(size_t i) { return std::string("Graphics/Textures/") + GROUNDS[i]; }

std::optional<std::string> found(const qm::install::QmInstall& install, const std::string& rel) {
    auto f = install.file(rel);
    if (!f) return std::nullopt;
    return f->string();
}

}  // namespace

std::vector<std::string> preload_list(const qm::install::QmInstall& install) {
    std::vector<std::string> out;
    auto add = [&](const std::string& rel) {
        if (auto f = found(install, rel)) out.push_back(*f);
    };
    for (size_t i = 0; i < GROUNDS.size(); ++i) add(ground(i));
    for (uint64_t i = 0; i < 32; ++i) add(qm::gfx::water_frame_file(i));
    if (auto units = install.file("Graphics/Units"))
        for (const auto& [name, stored] : qm::stored::list(*units))
            if (::text::ascii::lower(name).ends_with(".ugs")) out.push_back((*units / name).string());
    for (const char* rel :
         {"Graphics/Objects/Objects.ugs", "Graphics/Windows/MM_Icons.ugs", "Graphics/Windows/MiniMap_Frame_400x400.lit",
          "Graphics/Objects/Icons.ugs", "Graphics/Objects/Persones.ugs", "Graphics/Objects/Items.ugs"})
        add(rel);
    if (auto graphics = install.file("Graphics")) {
        std::vector<std::filesystem::path> files;
        qm_art::graphics_files(*graphics, files);
        for (const auto& f : files) out.push_back(f.string());
    }
    return out;
}

std::vector<std::pair<std::string, qm_art::Warm>> held_list(const qm::install::QmInstall& install) {
    std::vector<std::pair<std::string, qm_art::Warm>> held;
    for (size_t i = 0; i < GROUNDS.size(); ++i)
        if (auto f = found(install, ground(i))) held.push_back({*f, {qm_art::Warm::Terrain, uint32_t(i)}});
    if (auto icons = found(install, "Graphics/Objects/Icons.ugs"))
        for (const auto& [unit, frame] : install.unit_frames) held.push_back({*icons, {qm_art::Warm::Portrait, unit}});
    if (auto items = found(install, "Graphics/Objects/Items.ugs"))
        for (const auto& item : install.artefacts)
            held.push_back({*items, {qm_art::Warm::ItemIcon, item.global_index}});
    return held;
}

void announce_install(qm_art::QmArt& art) {
    const qm::install::QmInstall* install = art.install();
    if (!install) return;
    chrome::set_install(install->folder);
    std::vector<std::string> keys;
    std::vector<std::pair<std::string, qm_art::Warm>> held = held_list(*install);
    keys.reserve(held.size());
    for (const auto& [path, warm] : held) keys.push_back(path);
    qm::gfx::preload::hold(keys);
    qm::gfx::preload::preload(preload_list(*install));
    std::swap(art.held, held);
    for (const auto& [path, warm] : held) qm::gfx::preload::release(path);
    // The first screens upload what they will draw first within the frame's budget.
    for (const auto& [path, warm] : art.held) art.queue_warm(path, warm);
    language::set_install(install->folder);
    rules::save::set_install(install->folder);
    rules::save::warm_meta_cache();
}

}  // namespace ui::assets
