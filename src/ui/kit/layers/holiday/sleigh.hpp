// The holiday sleigh's pictures: four frames and a present, from
// MORVEK_HOLIDAY_SLEIGH or the hub's sleigh folder, all five or none.
#pragma once

#include <array>
#include <filesystem>
#include <optional>

#include "core/local/local.hpp"
#include "formats/qm/gfx/image.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"

namespace ui::holiday {

struct Sleigh {
    std::array<chrome::Texture, 4> frames;
    chrome::Texture present;
};

// A PNG file's pixels; none when it does not read or is above 4,096 x 4,096.
std::optional<qm::gfx::Image> read_png(const std::filesystem::path& path);

// "frame-0.png" to "frame-3.png" and "present.png" in the folder; none when any fails.
std::optional<Sleigh> load_sleigh(const std::filesystem::path& dir);

namespace sleigh {
// Loaded on first use, then kept for the run.
inline constinit local::Local<std::optional<std::optional<Sleigh>>> SLEIGH{
    [] { return std::optional<std::optional<Sleigh>>(); }};
}  // namespace sleigh

const std::optional<Sleigh>& the_sleigh();

}  // namespace ui::holiday
