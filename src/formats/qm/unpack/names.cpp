// Telling an archive's format, and reading its member names: which are safe,
// where each lands in the game folder, and what the archive holds.
#include <unistd.h>

#include "core/platform/read_file.hpp"
#include "formats/qm/install/folder.hpp"
#include "formats/qm/stored/files.hpp"
#include "formats/qm/text/text.hpp"
#include "formats/qm/unpack/sizes.hpp"
#include "formats/qm/unpack/unpack.hpp"
#include "core/text/ascii.hpp"
#include "core/text/file_name.hpp"
#include "core/text/utf8.hpp"

namespace qm::unpack {

namespace fs = std::filesystem;

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// Reads up to n bytes from the start of fd, leaving it at its start.
std::optional<std::string> first_bytes(int fd, size_t n) {
    auto out = platform::read_at(fd, 0, n, {});
    if (!out || ::lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
    return std::move(*out);
}

}  // namespace

std::optional<Format> format_of(const fs::path& p) {
    const std::string ext = p.extension().native();
    if (ext.size() < 2 || !::text::is_utf8(ext)) return std::nullopt;
    std::string_view e = std::string_view(ext).substr(1);
    if (::text::ascii::iequals(e, "zip")) return Format::Zip;
    if (::text::ascii::iequals(e, "7z")) return Format::SevenZ;
    return std::nullopt;
}

std::optional<Format> format_for(int fd, std::string_view name) {
    if (auto f = format_of(fs::path(std::string(name)))) return f;
    auto head = first_bytes(fd, 6);
    if (!head) return std::nullopt;
    if (*head == std::string_view("\x37\x7A\xBC\xAF\x27\x1C", 6)) return Format::SevenZ;
    if (head->size() >= 4 && head->compare(0, 4, "PK\x03\x04") == 0) return Format::Zip;
    return std::nullopt;
}

std::optional<std::vector<std::string>> components(std::string_view name) {
    if (!name.empty() && is_separator(name.front())) return std::nullopt;
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !is_separator(name[end])) ++end;
        std::string_view piece = name.substr(start, end - start);
        if (piece == "..") return std::nullopt;
        if (piece.find(':') != std::string_view::npos) return std::nullopt;
        if (!piece.empty() && piece != ".") out.emplace_back(piece);
        start = end + 1;
    }
    return out;
}

std::optional<fs::path> target(std::string_view name, std::string_view top) {
    auto parts = components(name);
    if (!parts) return std::nullopt;
    size_t skip = 0;
    if (top.empty()) {
        if (parts->empty()) return std::nullopt;
    } else {
        if (parts->size() < 2 || (*parts)[0] != top) return std::nullopt;
        skip = 1;
    }
    fs::path rel;
    for (size_t i = skip; i < parts->size(); ++i) rel /= (*parts)[i];
    return rel;
}

Plan plan(const std::vector<Entry>& entries) {
    struct Kept {
        const Entry* entry;
        std::vector<std::string> parts;
    };
    std::vector<Kept> kept;
    for (const auto& e : entries) {
        auto parts = components(e.name);
        if (parts && !parts->empty()) kept.push_back({&e, std::move(*parts)});
    }

    Plan out;
    bool common = !kept.empty();
    for (const auto& k : kept) {
        if ((k.parts.size() == 1 && !k.entry->is_dir) || k.parts[0] != kept[0].parts[0]) {
            common = false;
            break;
        }
    }
    if (common && !install::is_install_path(kept[0].parts[0])) out.top = kept[0].parts[0];

    std::vector<std::string> listing;
    for (const auto& k : kept) {
        size_t skip = out.top.empty() ? 0 : 1;
        if (k.parts.size() <= skip) continue;
        std::string rel;
        for (size_t i = skip; i < k.parts.size(); ++i) {
            if (i > skip) rel += '/';
            rel += k.parts[i];
        }
        listing.push_back(std::move(rel));
        if (!k.entry->is_dir) out.total = add_capped(out.total, k.entry->size);
    }

    if (install::listing_is_install(listing)) {
        out.holds = Holds::Game;
    } else {
        for (const auto& rel : listing)
            if (install::is_install_path(rel)) {
                out.holds = Holds::Patch;
                break;
            }
    }
    return out;
}

std::optional<Found> found_from(const std::vector<Entry>& entries, const fs::path& archive) {
    Plan p = plan(entries);
    if (!p.holds) return std::nullopt;
    return Found{archive, ::text::name_text(archive), std::move(p.top), p.total, *p.holds};
}

}  // namespace qm::unpack
