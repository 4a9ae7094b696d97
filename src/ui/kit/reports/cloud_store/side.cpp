#include "ui/kit/reports/cloud_store/side.hpp"

#include <map>

#include "core/local/local.hpp"
#include "ui/kit/reports/cloud_store/folder.hpp"

namespace ui::cloud_store {

namespace fs = std::filesystem;

namespace {
// A side file holds two short texts.
constexpr std::uintmax_t SIDE_CAP = 64 * 1024;

struct Known {
    rules::save::FileStamp stamp;
    Side side;
};
// The book asks for every listed save each frame; the files are read once.
constinit local::Local<std::map<fs::path, Known>> KNOWN{[] { return std::map<fs::path, Known>(); }};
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

namespace ui::cloud_store {

Side side_of(const fs::path& save, const rules::save::FileStamp& stamp) {
    std::map<fs::path, Known>& known = KNOWN.slot();
    const auto it = known.find(save);
    if (it != known.end() && it->second.stamp == stamp) return it->second.side;
    Side side = side_of(save);
    known.insert_or_assign(save, Known{stamp, side});
    return side;
}

}  // namespace ui::cloud_store
