#include "ui/kit/layers/holiday/sleigh.hpp"

#include <cstdlib>
#include <string>

#include "services/hub/holiday.hpp"
#include "services/hub/local_dir.hpp"
#include "core/platform/read_file.hpp"
#include "formats/qm/gfx/png.hpp"
#include "ui/kit/draw/chrome/image.hpp"

namespace ui::holiday {

namespace {

std::optional<chrome::Texture> texture_of(const std::filesystem::path& path) {
    const auto picture = read_png(path);
    if (!picture) return std::nullopt;
    return chrome::make_texture(*picture);
}

}  // namespace

std::optional<qm::gfx::Image> read_png(const std::filesystem::path& path) {
    auto bytes = platform::read_file(path);
    if (!bytes) return std::nullopt;
    return qm::gfx::decode_png(*bytes);
}

std::optional<Sleigh> load_sleigh(const std::filesystem::path& dir) {
    Sleigh s;
    for (size_t i = 0; i < s.frames.size(); ++i) {
        const auto t = texture_of(dir / ("frame-" + std::to_string(i) + ".png"));
        if (!t) return std::nullopt;
        s.frames[i] = *t;
    }
    const auto present = texture_of(dir / "present.png");
    if (!present) return std::nullopt;
    s.present = *present;
    return s;
}

const std::optional<Sleigh>& the_sleigh() {
    auto& slot = sleigh::SLEIGH.slot();
    if (!slot) {
        const char* env = std::getenv("MORVEK_HOLIDAY_SLEIGH");
        std::optional<std::filesystem::path> dir;
        if (env && *env) dir = env;
        else if (const auto hub_dir = hub::local_dir()) dir = hub::holiday_sleigh_dir(*hub_dir);
        slot = dir ? load_sleigh(*dir) : std::nullopt;
    }
    return *slot;
}

}  // namespace ui::holiday
