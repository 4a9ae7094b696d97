#include "services/hub/mods/folders.hpp"

#include <system_error>

#include "authoring/editor/files.hpp"
#include "services/hub/guards.hpp"
#include "core/platform/read_file.hpp"
#include "core/platform/write_file.hpp"

namespace hub::mods {

namespace fs = std::filesystem;

std::optional<std::string> active_mod(const fs::path& hub) {
    auto text = platform::read_file(hub / "active.json");
    if (!text) return std::nullopt;
    auto a = record::read<Active>(*text);
    if (!a || !safe_id(a->mod)) return std::nullopt;
    return a->mod;
}

base::Result<base::Unit, std::string> write_active(const fs::path& hub, const std::optional<std::string>& id) {
    const fs::path file = hub / "active.json";
    if (!id) {
        std::error_code ec;
        fs::remove(file, ec);
        if (ec) return base::err("active.json: " + ec.message());
        return base::Unit{};
    }
    const std::string text = record::to_pretty(Active{*id});
    if (auto w = editor::files::write_atomically(file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        !w)
        return base::err("active.json: " + w.error().text);
    return base::Unit{};
}

std::optional<Stamp> read_stamp(const fs::path& game) {
    auto text = platform::read_file(game / "stamp.json");
    if (!text) return std::nullopt;
    auto s = record::read<Stamp>(*text);
    if (!s) return std::nullopt;
    return std::move(*s);
}

base::Result<base::Unit, std::string> write_fresh(const fs::path& path, std::string_view bytes) {
    if (auto w = platform::write_new_file(path, bytes, false); !w)
        return base::err(path.string() + ": " + w.error().text);
    return base::Unit{};
}

std::vector<std::pair<std::string, Text>> installed_mods(const fs::path& hub) {
    std::vector<std::pair<std::string, Text>> out;
    for (const auto& [id, rec] : read_installed(hub).entries)
        if (rec.kind == Kind::Mod) out.emplace_back(id, rec.title);
    return out;
}

}  // namespace hub::mods
