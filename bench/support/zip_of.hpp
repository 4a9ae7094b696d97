// A zip archive in memory of the named files, through libarchive's writer,
// stored or deflated ("store" or "deflate").
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/archive/libarchive.hpp"

namespace morvek_bench {

inline std::string zip_of(const std::vector<std::pair<std::string, std::string_view>>& files, const char* compression) {
    size_t room = 1 << 20;
    for (const auto& f : files) room += f.first.size() + f.second.size() + 256;
    std::string out(room, '\0');
    size_t used = 0;
    auto* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_set_format_option(a, "zip", "compression", compression);
    archive_write_open_memory(a, out.data(), out.size(), &used);
    for (const auto& [name, body] : files) {
        auto* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(body.size()));
        archive_write_header(a, e);
        archive_write_data(a, body.data(), body.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    out.resize(used);
    return out;
}

}  // namespace morvek_bench
