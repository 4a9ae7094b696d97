#include "ui/kit/text/qm_font/ttf_fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>

#include "core/diag/log.hpp"
#include "core/diag/panic.hpp"
#include "core/platform/read_file.hpp"
#include "core/font_faces/embedded.hpp"

namespace ui::qm_font {

namespace {

std::string ft_error_text(FT_Error e) {
    if (e == FT_Err_Unknown_File_Format) return "not a font file FreeType knows";
    if (e == FT_Err_Invalid_Stream_Operation || e == FT_Err_Invalid_Stream_Read || e == FT_Err_Invalid_Stream_Skip ||
        e == FT_Err_Invalid_Stream_Seek)
        return "the font file is cut short";
    return "the font file is damaged (FreeType error " + std::to_string(int(e)) + ")";
}

std::optional<std::string> check(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::string("the font file is empty");
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib)) return std::string("FreeType did not start");
    FT_Face face = nullptr;
    const FT_Error e = FT_New_Memory_Face(lib, bytes.data(), FT_Long(bytes.size()), 0, &face);
    std::optional<std::string> err;
    if (e) err = ft_error_text(e);
    else if (!(face->face_flags & FT_FACE_FLAG_SCALABLE)) err = std::string("not a scalable font");
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return err;
}

}  // namespace

std::span<const uint8_t> mode_file(int slot) {
    namespace g = font_faces;
    switch (slot) {
        case 0: return g::PT_SERIF_REGULAR;
        case 1: return g::PT_SERIF_BOLD;
        case 2: return g::TITLE;
        case 3: return g::SUBTITLE;
    }
    return {};
}

std::span<const uint8_t> fallback_file() { return font_faces::PT_SANS_REGULAR; }

base::Result<Font, std::string> parse_font(std::vector<uint8_t> bytes) {
    if (auto e = check(bytes)) return base::err(*e);
    auto data = std::make_shared<FontData>();
    data->owned = std::move(bytes);
    data->bytes = data->owned;
    return Font(std::move(data));
}

base::Result<Font, std::string> parse_embedded(std::span<const uint8_t> bytes) {
    if (auto e = check(bytes)) return base::err(*e);
    auto data = std::make_shared<FontData>();
    data->bytes = bytes;
    return Font(std::move(data));
}

std::optional<Font> take_font(std::string_view variable, std::vector<uint8_t> bytes) {
    auto font = parse_font(std::move(bytes));
    if (font) return *font;
    diag::log(std::string(variable) + ": " + font.error());
    return std::nullopt;
}

void load_fonts() {
    static constexpr const char* VARS[4] = {"MORVEK_FONT", "MORVEK_FONT_BOLD", "MORVEK_FONT_TITLE",
                                            "MORVEK_FONT_SUBTITLE"};
    FontSlots& own = OWN_FONTS.slot();
    FontSlots& own_data = OWN_DATA.slot();
    for (int i = 0; i < 4; ++i) {
        own[i].reset();
        own_data[i].reset();
        const char* path = std::getenv(VARS[i]);
        if (!path) continue;
        auto bytes = platform::read_file(path);
        if (!bytes) {
            std::error_code ec;
            const char* why = std::filesystem::exists(path, ec) ? "the file cannot be read" : "no such file";
            diag::log(std::string(VARS[i]) + "=" + path + ": " + why);
            continue;
        }
        auto font = take_font(VARS[i], std::vector<uint8_t>(bytes->begin(), bytes->end()));
        if (!font) continue;
        own[i] = *font;
        own_data[i] = *font;
    }
    FontSlots& faces = FACE_FONTS.slot();
    for (int i = 0; i < 4; ++i) {
        auto font = parse_embedded(mode_file(i));
        if (font) faces[i] = *font;
        else {
            faces[i].reset();
            diag::log("bundled font 0/" + std::to_string(i) + ": " + font.error());
        }
    }
    std::optional<Font>& fallback = FONT.slot();
    fallback.reset();
    if (own[0]) {
        fallback = own[0];
    } else if (auto font = parse_embedded(fallback_file())) {
        fallback = *font;
    } else {
        diag::log("bundled fallback font: " + font.error());
    }
    if (!fallback) diag::log("no TrueType font could be loaded; transliterating");
    diag::step("fonts loaded");
}

std::optional<Font> face_font(int slot, FontMode mode) {
    if (slot < 0 || slot > 3) return std::nullopt;
    if (auto& own = OWN_FONTS.slot()[size_t(slot)]) return own;
    if (mode == FontMode::Original) return std::nullopt;
    return FACE_FONTS.slot()[size_t(slot)];
}

std::optional<Font> own_font(size_t index) {
    if (index > 3) return std::nullopt;
    return OWN_FONTS.slot()[index];
}

std::optional<Font> face_font_entry(size_t row, size_t index) {
    if (row != 0) diag::panic("face font row " + std::to_string(row) + " does not exist");
    if (index > 3) return std::nullopt;
    return FACE_FONTS.slot()[index];
}

bool ttf_served(Face face) { return face_font(font_slot(face), MODE.slot()).has_value(); }

}  // namespace ui::qm_font
