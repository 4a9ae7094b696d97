// Served hub trees for the tests: files with their catalog records (sizes
// and digests computed from the bytes), a stored zip writer, the catalog
// text of a set of entries, and a folder served as a hub.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/digest/sha256.hpp"
#include "services/hub/catalog.hpp"
#include "core/record/record.hpp"

namespace morvek_test::hub {

// A catalog record of the bytes, served at `path`.
inline ::hub::FileRef file_ref(const std::string& path, const std::string& name, const std::string& bytes) {
    ::hub::FileRef f;
    f.path = path;
    f.name = name;
    f.size = bytes.size();
    f.sha256 = digest::sha256(bytes);
    return f;
}

inline ::hub::Entry entry(const std::string& id, ::hub::Kind kind, std::vector<::hub::FileRef> files,
                          std::vector<std::string> requires_ = {}) {
    ::hub::Entry e;
    e.id = id;
    e.kind = kind;
    e.title.ru = id;
    e.author = "a";
    e.version = "1";
    e.files = std::move(files);
    e.requires_ = std::move(requires_);
    return e;
}

inline std::string catalog_text(std::vector<::hub::Entry> entries) {
    ::hub::Catalog c;
    c.entries = std::move(entries);
    return record::to_text(c);
}

// A zip of stored members (name, bytes), names written as given; those in
// `links` are marked as symbolic links made on Unix.
inline std::string zip(const std::vector<std::pair<std::string, std::string>>& members,
                       const std::vector<std::string>& links = {}) {
    std::string out, central;
    const auto u16 = [](std::string& s, std::uint16_t v) { s += char(v & 0xff), s += char(v >> 8); };
    const auto u32 = [&](std::string& s, std::uint32_t v) { u16(s, v & 0xffff), u16(s, v >> 16); };
    for (const auto& [name, bytes] : members) {
        const std::uint32_t crc =
            ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        const std::uint32_t at = static_cast<std::uint32_t>(out.size());
        u32(out, 0x04034b50), u16(out, 10), u16(out, 0), u16(out, 0), u16(out, 0), u16(out, 0);
        u32(out, crc), u32(out, std::uint32_t(bytes.size())), u32(out, std::uint32_t(bytes.size()));
        u16(out, std::uint16_t(name.size())), u16(out, 0);
        out += name;
        out += bytes;
        const bool link = std::find(links.begin(), links.end(), name) != links.end();
        u32(central, 0x02014b50), u16(central, link ? 0x031e : 20), u16(central, 10), u16(central, 0), u16(central, 0);
        u16(central, 0), u16(central, 0), u32(central, crc), u32(central, std::uint32_t(bytes.size()));
        u32(central, std::uint32_t(bytes.size())), u16(central, std::uint16_t(name.size())), u16(central, 0);
        u16(central, 0), u16(central, 0), u16(central, 0),
            u32(central, link                  ? 0xA1FFu << 16
                         : name.ends_with('/') ? 0x10
                                               : 0);
        u32(central, at);
        central += name;
    }
    const std::uint32_t cd_at = static_cast<std::uint32_t>(out.size());
    out += central;
    u32(out, 0x06054b50), u16(out, 0), u16(out, 0), u16(out, std::uint16_t(members.size()));
    u16(out, std::uint16_t(members.size())), u32(out, std::uint32_t(central.size())), u32(out, cd_at), u16(out, 0);
    return out;
}

inline void put(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A folder served as a hub source: each file lies at its path under
// `root`, the catalog is its "index.json" once written.
struct Served {
    std::filesystem::path root;
    ::hub::Catalog catalog;

    ::hub::FileRef file(const std::string& path, const std::string& name, const std::string& bytes) {
        put(root / path, bytes);
        return file_ref(path, name, bytes);
    }
    // A mod of one archive holding the members.
    ::hub::Entry& mod(const std::string& id, const std::vector<std::pair<std::string, std::string>>& members,
                      std::vector<std::string> requires_ = {}) {
        ::hub::FileRef f = file("mods/" + id + ".zip", id + ".zip", zip(members));
        f.archive = true;
        catalog.entries.push_back(entry(id, ::hub::Kind::Mod, {f}, std::move(requires_)));
        return catalog.entries.back();
    }
    ::hub::Entry& map(const std::string& id, const std::string& name, const std::string& bytes) {
        catalog.entries.push_back(entry(id, ::hub::Kind::Map, {file("maps/" + name, name, bytes)}));
        return catalog.entries.back();
    }
    // The holiday package naming `mod` (already an entry) as the Christmas mod.
    ::hub::HolidayRef& holiday(const std::optional<std::string>& mod) {
        const ::hub::FileRef music = file("holiday/music.ogg", "music.ogg", "OggS music");
        ::hub::HolidayRef h;
        h.id = "holiday";
        h.version = 1;
        h.music = music.path;
        h.size = music.size;
        h.sha256 = music.sha256;
        h.mod = mod;
        catalog.holiday = h;
        return *catalog.holiday;
    }
    void write() const { put(root / "index.json", record::to_text(catalog)); }
};

}  // namespace morvek_test::hub
