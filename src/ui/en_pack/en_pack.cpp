#include "ui/en_pack/en_pack.hpp"

#include <system_error>

#include "hub/maps.hpp"

namespace ui::en_pack {

base::Result<bool, std::string> run(const std::filesystem::path& hub) {
    namespace fs = std::filesystem;
    const fs::path from = hub / "prepared" / "english-maps";
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return false;
    const fs::path to = hub::maps_dir(hub);
    fs::create_directories(to, ec);
    if (ec) return base::err(to.string() + ": " + ec.message());
    bool changed = false;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        if (!it->is_regular_file(fec)) continue;
        const fs::path target = to / it->path().filename();
        if (fs::exists(target, fec)) continue;
        if (!fs::copy_file(it->path(), target, fec)) return base::err(target.string() + ": " + fec.message());
        changed = true;
    }
    if (ec) return base::err(from.string() + ": " + ec.message());
    return changed;
}

}  // namespace ui::en_pack
