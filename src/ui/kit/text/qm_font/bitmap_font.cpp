#include "ui/kit/text/qm_font/bitmap_font.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/diag/log.hpp"
#include "formats/qm/text/text.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "core/text/utf8.hpp"

namespace ui::qm_font {

const char32_t SHEET_CHARACTERS[149] = {
    U'A', U'B', U'C',  U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L',  U'M', U'N',    U'O', U'P', U'Q',
    U'R', U'S', U'T',  U'U', U'V', U'W', U'X', U'Y', U'Z', U'a', U'b', U'c',  U'd', U'e',    U'f', U'g', U'h',
    U'i', U'j', U'k',  U'l', U'm', U'n', U'o', U'p', U'q', U'r', U's', U't',  U'u', U'v',    U'w', U'x', U'y',
    U'z', U'1', U'2',  U'3', U'4', U'5', U'6', U'7', U'8', U'9', U'0', U'\\', U'=', U'-',    U'+', U'?', U'!',
    U',', U'.', U'\'', U'"', U':', U';', U'(', U')', U'<', U'>', U'/', U'%',  U' ', U'\x01', U'А', U'Б', U'В',
    U'Г', U'Д', U'Е',  U'Ё', U'Ж', U'З', U'И', U'Й', U'К', U'Л', U'М', U'Н',  U'О', U'П',    U'Р', U'С', U'Т',
    U'У', U'Ф', U'Х',  U'Ц', U'Ч', U'Ш', U'Щ', U'Ь', U'Ы', U'Ъ', U'Э', U'Ю',  U'Я', U'а',    U'б', U'в', U'г',
    U'д', U'е', U'ё',  U'ж', U'з', U'и', U'й', U'к', U'л', U'м', U'н', U'о',  U'п', U'р',    U'с', U'т', U'у',
    U'ф', U'х', U'ц',  U'ч', U'ш', U'щ', U'ь', U'ы', U'ъ', U'э', U'ю', U'я',  U'@',
};

namespace {

bool marker_at(const qm::gfx::Image& img, uint32_t x, uint32_t y) {
    const uint8_t* p = img.rgba.data() + (size_t(y) * img.width + x) * 4;
    return p[0] < 100 && p[1] < 100 && p[2] > 150;
}

}  // namespace

std::vector<Glyph> glyph_boxes(const qm::gfx::Image& img) {
    std::vector<Glyph> boxes;
    const uint32_t W = img.width, H = img.height;
    if (W < 3 || H < 3 || img.rgba.size() < size_t(W) * H * 4) return boxes;
    for (uint32_t y = 0; y < H - 2; ++y) {
        for (uint32_t x = 0; x < W - 2; ++x) {
            if (!(marker_at(img, x, y) && marker_at(img, x + 1, y) && marker_at(img, x, y + 1) &&
                  !marker_at(img, x + 1, y + 1) && y + 1 < H - 2))
                continue;
            std::optional<uint32_t> right, bottom;
            for (uint32_t i = 1; x + i < W; ++i) {
                if (!marker_at(img, x + i, y)) break;
                if (marker_at(img, x + i, y + 1)) {
                    right = x + i;
                    break;
                }
            }
            if (!right) continue;
            for (uint32_t j = 1; y + j < H - 2; ++j) {
                if (!marker_at(img, x, y + j)) break;
                if (marker_at(img, x + 1, y + j)) {
                    bottom = y + j;
                    break;
                }
            }
            if (!bottom) continue;
            if (*right > x + 1 && *bottom > y + 1) boxes.push_back({x + 1, y + 1, *right - x - 1, *bottom - y - 1});
        }
    }
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const Glyph& a, const Glyph& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return boxes;
}

std::optional<BitmapFont> BitmapFont::from_sheet(qm::gfx::Image img, shell::Gpu* gpu) {
    const std::vector<Glyph> boxes = glyph_boxes(img);
    if (boxes.size() != SHEET_GLYPHS) {
        diag::log("Quelmarch font: " + std::to_string(boxes.size()) + " glyph boxes, expected " +
                  std::to_string(SHEET_GLYPHS));
        return std::nullopt;
    }
    BitmapFont font;
    for (size_t i = 0; i < SHEET_GLYPHS; ++i) font.glyphs.emplace(SHEET_CHARACTERS[i], boxes[i]);
    const Glyph h = font.glyphs.at(U'H');
    std::optional<uint32_t> first, last;
    for (uint32_t r = 0; r < h.h; ++r) {
        for (uint32_t c = 0; c < h.w; ++c) {
            const uint8_t* p = img.rgba.data() + (size_t(h.y + r) * img.width + h.x + c) * 4;
            if (std::max({p[0], p[1], p[2]}) > 128) {
                if (!first) first = r;
                last = r;
                break;
            }
        }
    }
    if (!first) return std::nullopt;
    font.baseline = float(*last + 1);
    font.cap_height = float(*last + 1 - *first);
    const size_t n = size_t(img.width) * img.height;
    font.mask.resize(n);
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = img.rgba.data() + i * 4;
        const bool marker = p[0] < 100 && p[1] < 100 && p[2] > 150;
        const uint8_t a = marker ? 0 : std::max({p[0], p[1], p[2]});
        font.mask[i] = a;
        p[0] = p[1] = p[2] = 255;
        p[3] = a;
    }
    if (img.width >= 65536 || img.height >= 65536) return std::nullopt;
    font.width = img.width;
    if (gpu) font.upload(*gpu);
    return font;
}

void BitmapFont::upload(shell::Gpu& gpu_now) {
    const uint32_t h = width ? uint32_t(mask.size() / width) : 0;
    std::vector<uint8_t> rgba(mask.size() * 4, 255);
    for (size_t i = 0; i < mask.size(); ++i) rgba[i * 4 + 3] = mask[i];
    sharp = gpu_now.create_texture(width, h, rgba, shell::Filter::Nearest);
    smooth = gpu_now.create_texture(width, h, rgba, shell::Filter::Linear);
    gpu = gpu_now.instance();
}

std::vector<Piece> BitmapFont::pieces(std::string_view text) const {
    std::vector<Piece> out;
    size_t run_start = 0;
    bool in_run = false;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = ::text::next_utf8(text, i);
        if (glyphs.count(c)) {
            if (in_run) out.push_back({Piece::Run, 0, text.substr(run_start, at - run_start)});
            in_run = false;
            out.push_back({Piece::Glyph, c, {}});
        } else if (!in_run) {
            in_run = true;
            run_start = at;
        }
    }
    if (in_run) out.push_back({Piece::Run, 0, text.substr(run_start)});
    return out;
}

bool BitmapFont::covers(std::string_view text) const {
    for (size_t i = 0; i < text.size();)
        if (!glyphs.count(::text::next_utf8(text, i))) return false;
    return true;
}

uint32_t BitmapFont::max_height() const {
    uint32_t m = 0;
    for (const auto& [c, g] : glyphs) m = std::max(m, g.h);
    return m;
}

float cell_scale(float cap_height, float size, bool native_metrics) {
    float s = size * 0.72f / cap_height;
    if (!native_metrics) {
        const float r = std::round(s);
        if (r >= 0.85f * s && r >= 1.0f && r <= 1.12f * s) s = r;
    }
    return s;
}

void BitmapFont::draw_cells(shell::Gpu& gpu, const BitmapFont& metrics, const BitmapFont& cells, std::string_view text,
                            const CellStyle& style, const FallbackDrawer& fallback, float x, float y, float size) {
    const float s = cell_scale(metrics.cap_height, size, NATIVE_METRICS.slot());
    float pen = std::round(x);
    const float top = std::round(y - s * metrics.baseline) + style.offset * s;
    const bool whole = s == std::floor(s);
    std::vector<sharp::Sprite> queue;
    auto flush = [&] {
        if (queue.empty()) return;
        if (whole) sharp::draw_sprites_plain(gpu, cells.sharp, queue);
        else sharp::draw_sprites(gpu, cells.smooth, queue);
        queue.clear();
    };
    for (const Piece& p : metrics.pieces(text)) {
        if (p.kind == Piece::Run) {
            flush();
            pen += fallback ? fallback(p.run, pen, y) : 0.0f;
            continue;
        }
        const Glyph& m = metrics.glyphs.at(p.c);
        if (auto it = cells.glyphs.find(p.c); it != cells.glyphs.end() && p.c != U' ') {
            const Glyph& g = it->second;
            queue.push_back({{pen + style.offset * s, top, float(g.w) * s, float(g.h) * s},
                             {float(g.x), float(g.y), float(g.w), float(g.h)},
                             style.color});
        }
        pen += s * float(m.w);
    }
    flush();
}

}  // namespace ui::qm_font
