#include "ui/kit/text/qm_font/face.hpp"

#include <atomic>
#include <cstdlib>
#include <string>

#include "core/diag/log.hpp"
#include "core/diag/secret.hpp"

namespace ui::qm_font {

std::optional<FontMode> parse_mode(std::string_view text) {
    constexpr std::string_view WS = " \t\n\r\f\v";
    const auto b = text.find_first_not_of(WS);
    if (b == std::string_view::npos) return std::nullopt;
    text = text.substr(b, text.find_last_not_of(WS) - b + 1);
    if (text == "modern") return FontMode::Modern;
    if (text == "original") return FontMode::Original;
    return std::nullopt;
}

std::optional<FontMode> from_env() {
    const char* v = std::getenv("MORVEK_FONT_MODE");
    if (!v) return std::nullopt;
    auto mode = parse_mode(v);
    // Read every frame; a value that is neither is said once.
    static std::atomic<bool> said{false};
    if (!mode && !said.exchange(true))
        diag::log("fonts: MORVEK_FONT_MODE=" + diag::shown(v) +
                  " is not original or modern; the settings' font is used");
    return mode;
}

int font_slot(Face face) {
    switch (face) {
        case Face::Regular: return 0;
        case Face::Title: return 2;
        case Face::Label: return 3;
        case Face::Bold: return 1;
    }
    return 0;
}

std::optional<std::string_view> sheet_path(Face face) {
    switch (face) {
        case Face::Regular: return "Windows/SanSerif.lit";
        case Face::Title:
        case Face::Label: return "Windows/Tessevar.lit";
        case Face::Bold: return "Windows/SanSerif_Bold.lit";
    }
    return std::nullopt;
}

std::optional<std::string_view> shadow_path(Face face) {
    switch (face) {
        case Face::Regular: return "Windows/SanSerif_Shadow.lit";
        case Face::Title:
        case Face::Label: return "Windows/Tessevar_Shadow.lit";
        case Face::Bold: return "Windows/SanSerif_Bold_Shadow.lit";
    }
    return std::nullopt;
}

}  // namespace ui::qm_font
