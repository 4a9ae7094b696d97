// Stamps: a Clip kept as stamps/<name>.toml and stamps/<name>.png under the
// package's .editor folder, both through its guarded file access, and read
// back only in exactly the form written here.
#include <dirent.h>

#include <algorithm>
#include <limits>

#include "authoring/studio/edit/spans.hpp"
#include "authoring/studio/guarded.hpp"
#include "authoring/studio/listing.hpp"
#include "authoring/studio/region/region.hpp"
#include "core/search/unicode.hpp"
#include "core/text/utf8.hpp"
#include "core/toml/document.hpp"
#include "core/toml/number.hpp"
#include "formats/qm/gfx/png.hpp"
#include "packages/pack/terrain/terrain.hpp"

namespace studio::region {

namespace {

constexpr std::string_view FIRST_LINE =
    "# A stamp of Morvek Studio: a copied part of a map. The engine ignores .editor/.\n";
constexpr std::string_view NAME_RULE = " is not a stamp name: letters, digits, spaces, - and _ (up to 40)";

std::string_view trim_name(std::string_view name) { return search::unicode::trim(name); }

std::optional<std::uint32_t> size_value(const toml_doc::Value root, std::string_view key) {
    const toml_doc::Key k = root.find(key);
    if (!k || k.value().kind() != toml_doc::Kind::Integer) return std::nullopt;
    const auto n = toml_doc::to_integer(k.value().literal());
    if (!n) return std::nullopt;
    const auto v = n->as_i64();
    if (!v || *v < 0 || *v > std::int64_t(std::numeric_limits<std::uint32_t>::max())) return std::nullopt;
    return std::uint32_t(*v);
}

// Exactly `height` strings of exactly `width` characters: "#" in, anything else out.
std::optional<std::vector<std::uint8_t>> read_mask(const toml_doc::Value mask, std::uint32_t width,
                                                   std::uint32_t height) {
    if (mask.kind() != toml_doc::Kind::Array || mask.size() != height) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(std::uint64_t(width) * height));
    for (const toml_doc::Value row : mask.elements()) {
        if (row.kind() != toml_doc::Kind::String) return std::nullopt;
        const std::string_view s = row.text();
        std::uint64_t n = 0;
        for (std::size_t i = 0; i < s.size();) {
            const bool hash = s[i] == '#';
            text::next_utf8(s, i);
            if (++n > width) return std::nullopt;
            out.push_back(hash ? 1 : 0);
        }
        if (n != width) return std::nullopt;
    }
    return out;
}

// Colour type 2, depth 8, read from the header chunk itself: the shared
// decoder hands every picture back as RGBA.
bool rgb8_header(std::string_view png, std::uint32_t width, std::uint32_t height) {
    static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 33 || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), png.begin(),
                                       [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }))
        return false;
    const auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
               std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    return u32(8) == 13 && png.substr(12, 4) == "IHDR" && u32(16) == width && u32(20) == height && png[24] == 8 &&
           png[25] == 2;
}

}  // namespace

bool valid_name(std::string_view name) {
    const std::string_view t = trim_name(name);
    std::size_t count = 0;
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t at = i;
        const char32_t c = text::next_utf8(t, i);
        if (text::utf8_size(t, at) == 0) return false;
        if (!(c == U' ' || c == U'-' || c == U'_' || search::unicode::is_alphabetic(c) ||
              search::unicode::is_numeric(c)))
            return false;
        if (++count > 40) return false;
    }
    return count >= 1;
}

std::string stamp_text(const Clip& clip) {
    std::string out(FIRST_LINE);
    out += "width = " + std::to_string(clip.width) + "\n";
    out += "height = " + std::to_string(clip.height) + "\n";
    if (clip.mask) {
        out += "mask = [";
        for (std::uint32_t y = 0; y < clip.height; ++y) {
            if (y > 0) out += ", ";
            out += '"';
            for (std::uint32_t x = 0; x < clip.width; ++x) {
                const std::size_t i = std::size_t(y) * clip.width + x;
                out += i < clip.mask->size() && (*clip.mask)[i] == 1 ? '#' : '.';
            }
            out += '"';
        }
        out += "]\n";
    }
    for (const ClipTable& e : clip.entries) {
        out += '\n';
        out += e.text;
        if (e.text.empty() || e.text.back() != '\n') out += '\n';
    }
    return out;
}

base::Result<std::string, std::string> stamp_picture(const Clip& clip) {
    pack::terrain::TerrainGrid grid{clip.codes, clip.width, clip.height};
    for (std::uint8_t& c : grid.codes) c = std::min<std::uint8_t>(c, 15);
    if (clip.width == 0 || clip.height == 0) return base::err(std::string("the stamp has no cells"));
    const std::vector<std::uint8_t> png = pack::terrain::encode(grid, pack::terrain::Palette::defaults());
    return std::string(png.begin(), png.end());
}

std::optional<std::vector<std::uint8_t>> decode_codes(std::string_view picture, std::uint32_t width,
                                                      std::uint32_t height) {
    if (width == 0 || height == 0 || width > qm::gfx::MAX_OUTSIDE_SIDE || height > qm::gfx::MAX_OUTSIDE_SIDE)
        return std::nullopt;
    if (!rgb8_header(picture, width, height)) return std::nullopt;
    const std::optional<qm::gfx::Image> image = qm::gfx::decode_png(picture, qm::gfx::MAX_OUTSIDE_SIDE);
    const std::uint64_t cells = std::uint64_t(width) * height;
    if (!image || image->width != width || image->height != height || image->rgba.size() != cells * 4)
        return std::nullopt;
    const pack::terrain::Palette palette = pack::terrain::Palette::defaults();
    std::vector<std::uint8_t> codes(cells);
    for (std::uint64_t i = 0; i < cells; ++i) {
        const auto code = palette.code_of(image->rgba[4 * i], image->rgba[4 * i + 1], image->rgba[4 * i + 2]);
        if (!code) return std::nullopt;
        codes[i] = *code;
    }
    return codes;
}

std::optional<Clip> read_stamp(std::string_view text, std::string_view picture) {
    auto doc = toml_doc::parse(text);
    if (!doc) return std::nullopt;
    const toml_doc::Value root = doc.value().root();
    const auto width = size_value(root, "width"), height = size_value(root, "height");
    if (!width || !height) return std::nullopt;
    // No picture passes the decoder's side: nothing is made for a larger claim.
    if (*width > qm::gfx::MAX_OUTSIDE_SIDE || *height > qm::gfx::MAX_OUTSIDE_SIDE) return std::nullopt;
    Clip clip;
    clip.width = *width;
    clip.height = *height;
    if (const toml_doc::Key mask = root.find("mask")) {
        clip.mask = read_mask(mask.value(), clip.width, clip.height);
        if (!clip.mask) return std::nullopt;
    }
    auto codes = decode_codes(picture, clip.width, clip.height);
    if (!codes) return std::nullopt;
    clip.codes = std::move(*codes);
    auto spans = edit::spans("stamp", text);
    if (!spans) return std::nullopt;
    for (const auto& [loc, range] : spans.value()) {
        if (loc.kind == edit::Kind::Hero) continue;
        const std::string_view body = text.substr(range.start, range.end - range.start);
        const std::size_t end = body.find_last_not_of(" \t\r\n");
        std::string entry(end == std::string_view::npos ? std::string_view() : body.substr(0, end + 1));
        entry += '\n';
        clip.entries.push_back({std::move(entry), std::uint8_t(loc.kind)});
    }
    return clip;
}

std::optional<std::string> save_stamp(const std::filesystem::path& package, std::string_view name, const Clip& clip) {
    const std::string trimmed(trim_name(name));
    if (!valid_name(trimmed)) return studio::quoted(trimmed) + std::string(NAME_RULE);
    if (clip.codes.size() != std::uint64_t(clip.width) * clip.height)
        return std::string("the stamp's terrain does not match its size");
    const std::string text = stamp_text(clip);
    auto picture = stamp_picture(clip);
    if (!picture) return "cannot write the stamp's picture: " + picture.error();
    // Both go to temporaries first and are renamed picture first: a failed
    // write never leaves a new picture beside the old text.
    const std::string png_path = "stamps/" + trimmed + ".png", toml_path = "stamps/" + trimmed + ".toml";
    if (auto e = guarded::write_all(package, {{png_path, picture.value()}, {toml_path, text}}))
        return (e->first == 0 ? "cannot write the stamp's picture: " : "cannot write the stamp: ") + e->second;
    return std::nullopt;
}

std::vector<Stamp> list_stamps(const std::filesystem::path& package) {
    std::vector<Stamp> out;
    if (!guarded::real_folder(package, "stamps")) return out;
    const std::filesystem::path folder = package / ".editor" / "stamps";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return out;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string file = e->d_name;
        if (file.size() <= 5 || !file.ends_with(".toml")) continue;
        const std::string stem = file.substr(0, file.size() - 5);
        if (text::is_utf8(stem)) names.push_back(stem);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const auto text = guarded::read(package, "stamps/" + name + ".toml");
        if (!text) continue;
        const auto picture = guarded::read(package, "stamps/" + name + ".png");
        if (!picture) continue;
        if (auto clip = read_stamp(*text, *picture)) out.push_back({name, std::move(*clip)});
    }
    return out;
}

}  // namespace studio::region
