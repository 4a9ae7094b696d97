#include "ui/cloud_store/side.hpp"

#include "ui/cloud_store/folder.hpp"

namespace ui::cloud_store {

namespace fs = std::filesystem;

namespace {
// A side file holds two short texts.
constexpr std::uintmax_t SIDE_CAP = 64 * 1024;
}  // namespace

fs::path side_path(const fs::path& save) {
    fs::path p = save;
    p += ".cloud";
    return p;
}

Side side_of(const fs::path& save) {
    auto bytes = read_capped(side_path(save), SIDE_CAP);
    if (!bytes) return {};
    auto s = record::read<Side>(*bytes);
    return s ? std::move(s).value() : Side{};
}

}  // namespace ui::cloud_store
