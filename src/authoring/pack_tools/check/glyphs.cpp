#include "authoring/pack_tools/check/glyphs.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <set>
#include <string>

#include "core/font_faces/embedded.hpp"
#include "core/text/utf8.hpp"

namespace pack_tools::check {

namespace {

// The character-map formats a face is searched in; 8 and 14 are passed over.
bool searched_format(long format) {
    return format == 0 || format == 2 || format == 4 || format == 6 || format == 10 || format == 12 || format == 13;
}

bool unicode_subtable(const FT_CharMap m, long format) {
    if (m->platform_id == TT_PLATFORM_APPLE_UNICODE) return true;
    if (m->platform_id != TT_PLATFORM_MICROSOFT) return false;
    if (m->encoding_id == TT_MS_ID_UNICODE_CS) return true;
    return m->encoding_id == TT_MS_ID_UCS_4 && (format == 12 || format == 13);
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto a = s.find_first_not_of(blanks);
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

}  // namespace

struct Faces::Held {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;
    ~Held() {
        for (FT_Face f : faces) FT_Done_Face(f);
        if (library) FT_Done_FreeType(library);
    }
};

Faces::Faces(std::span<const std::span<const std::uint8_t>> files) : held_(std::make_unique<Held>()) {
    if (FT_Init_FreeType(&held_->library) != 0) {
        held_->library = nullptr;
        return;
    }
    for (const auto& file : files) {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face(held_->library, file.data(), static_cast<FT_Long>(file.size()), 0, &face) == 0)
            held_->faces.push_back(face);
    }
}

Faces::~Faces() = default;

std::vector<std::span<const std::uint8_t>> Faces::program() {
    // The display faces Becker Medium and Kurale lead the order once their
    // files ship; until then coverage starts at Noto Sans.
    return {font_faces::NOTO_SANS,       font_faces::NOTO_SANS_DEVANAGARI, font_faces::PT_SANS_BOLD,
            font_faces::PT_SANS_REGULAR, font_faces::PT_SERIF_BOLD,        font_faces::PT_SERIF_REGULAR};
}

bool Faces::covers(char32_t c) const {
    for (FT_Face face : held_->faces) {
        FT_UInt glyph = 0;
        for (FT_Int i = 0; i < face->num_charmaps && glyph == 0; ++i) {
            const FT_CharMap m = face->charmaps[i];
            const long format = FT_Get_CMap_Format(m);
            if (!searched_format(format) || !unicode_subtable(m, format)) continue;
            if (FT_Set_Charmap(face, m) != 0) continue;
            glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        }
        if (glyph == 0) continue;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0) return true;
    }
    return false;
}

bool skipped(char32_t c) {
    if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return true;
    switch (c) {
        case 0xAD:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF: return true;
        default: break;
    }
    return (c >= 0x2000 && c <= 0x200F) || (c >= 0x2060 && c <= 0x206F);
}

std::optional<std::uint32_t> key_line(std::string_view content, std::string_view key) {
    const auto dot = key.rfind('.');
    const std::string_view section = dot == std::string_view::npos ? std::string_view() : key.substr(0, dot);
    const std::string_view leaf = dot == std::string_view::npos ? key : key.substr(dot + 1);
    bool in_section = section.empty();
    std::uint32_t number = 0;
    while (!content.empty()) {
        const auto end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trimmed(line);
        if (line.starts_with('[')) {
            std::string_view header = line.substr(1);
            while (header.ends_with(']')) header.remove_suffix(1);
            in_section = trimmed(header) == section;
            continue;
        }
        if (in_section && line.starts_with(leaf)) {
            std::string_view rest = line.substr(leaf.size());
            rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
            if (rest.starts_with('=')) return number;
        }
    }
    return std::nullopt;
}

void glyph_rules(const pack::load::Package& p, const Faces& faces, pack::diag::Report& r) {
    std::set<std::string_view> warned;
    for (const auto& [lang, flat] : p.texts) {
        const std::string file = "texts/" + lang + ".toml";
        std::optional<std::string_view> content;
        for (const auto& [key, text] : flat) {
            if (warned.contains(key)) continue;
            std::vector<char32_t> missing, seen_covered;
            for (std::size_t i = 0; i < text.size();) {
                const char32_t c = ::text::next_utf8(text, i);
                if (skipped(c) || std::find(missing.begin(), missing.end(), c) != missing.end() ||
                    std::find(seen_covered.begin(), seen_covered.end(), c) != seen_covered.end())
                    continue;
                if (faces.covers(c)) seen_covered.push_back(c);
                else missing.push_back(c);
            }
            if (missing.empty()) continue;
            warned.insert(key);
            std::string chars;
            for (std::size_t k = 0; k < missing.size() && k < MOST_QUOTED; ++k) ::text::append_utf8(chars, missing[k]);
            if (!content) {
                pack::diag::Report quiet;
                content = pack::load::text_of(p.files.files, file, quiet).value_or("");
            }
            r.push(pack::diag::Severity::Warning, file, key_line(*content, key),
                   "text \"" + key + "\" uses characters Morvek's own fonts lack (" + chars +
                       "): they need a system font and may not show on every device");
        }
    }
}

}  // namespace pack_tools::check
