#include "ui/kit/controls/widgets/text.hpp"

#include "ui/kit/base/text_edit/text_edit.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_map>

#include "formats/qm/text/text.hpp"
#include "core/search/unicode.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/text/script_font/chain.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/shell/ascii_font.hpp"
#include "ui/kit/base/text_probe/text_probe.hpp"
#include "ui/kit/text/typography/role.hpp"
#include "ui/kit/text/qm_font/ttf_fonts.hpp"
#include "core/text/utf8.hpp"

namespace ui::widgets {

namespace {

constexpr float MAX_SIZE = 65535.0f;
constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";
// The shell's ASCII glyphs stand on a 12-pixel line with their baseline at 7.
constexpr float ASCII_BASELINE = 7.0f / 12.0f;

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (unsigned char)c < 0x80; });
}

std::optional<qm_font::Font> current_font() {
    const qm_font::Face face = qm_font::FACE.slot();
    if (auto f = face_font(qm_font::font_slot(face), qm_font::MODE.slot())) return f;
    return qm_font::FONT.slot();
}

// The text as the current slot's font gets it.
std::string prepared(std::string_view text) {
    if (qm_font::MODE.slot() == qm_font::FontMode::Modern)
        return replace_for_slot(qm_font::font_slot(qm_font::FACE.slot()), text);
    return std::string(text);
}

// The prepared text, in `changed` only where it differs from `text`.
std::string_view prepared_view(std::string_view text, std::string& changed) {
    if (qm_font::MODE.slot() != qm_font::FontMode::Modern || text.find("\xE2\x86\x92") == std::string_view::npos)
        return text;
    changed = prepared(text);
    return changed;
}

Measured of(const script_font::Shaped& s, float scale) {
    return {s.advance / scale, (s.top - s.bottom) / scale, s.top / scale};
}

Measured ascii_measure(std::string_view text, float p) {
    const std::string shown = is_ascii(text) ? std::string(text) : transliterate(text);
    const shell::Vec2 m = shell::measure_ascii_text(shown, p);
    return {m.x, m.y, p * ASCII_BASELINE};
}

float ascii_draw(std::string_view text, Color color, float x, float y, float p) {
    const std::string shown = is_ascii(text) ? std::string(text) : transliterate(text);
    if (shell::Gpu* gpu = sharp::gpu()) {
        sharp::plain_draw(*gpu);
        shell::draw_ascii_text(*gpu, shown, x, y - p * ASCII_BASELINE, p, color);
    }
    return shell::measure_ascii_text(shown, p).x;
}

Measured joined(const std::vector<Measured>& parts) {
    if (parts.empty()) return {};
    Measured m;
    float low = parts[0].offset_y - parts[0].height;
    m.offset_y = parts[0].offset_y;
    for (const Measured& p : parts) {
        m.width += p.width;
        m.offset_y = std::max(m.offset_y, p.offset_y);
        low = std::min(low, p.offset_y - p.height);
    }
    m.height = m.offset_y - low;
    return m;
}

bool is_space(char32_t c) { return search::unicode::is_white_space(c); }

}  // namespace

std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = ::text::next_utf8(text, i);
        if (is_space(c)) {
            if (!word.empty()) words.push_back(std::move(word)), word.clear();
        } else {
            word.append(text.substr(at, i - at));
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

float clamp_size(float size) {
    if (std::isnan(size)) return 1.0f;
    return std::clamp(size, 1.0f, MAX_SIZE);
}

uint16_t pixel_size(float size) {
    uint32_t s = uint32_t(std::trunc(clamp_size(size)));
    if (s >= 15) s &= ~1u;
    return uint16_t(s);
}

std::string transliterate(std::string_view text) {
    static const std::unordered_map<char32_t, std::string_view> TABLE = {
        {U'а', "a"},  {U'б', "b"},  {U'в', "v"},  {U'г', "g"},  {U'д', "d"},  {U'е', "e"},   {U'ё', "e"},
        {U'ж', "zh"}, {U'з', "z"},  {U'и', "i"},  {U'й', "y"},  {U'к', "k"},  {U'л', "l"},   {U'м', "m"},
        {U'н', "n"},  {U'о', "o"},  {U'п', "p"},  {U'р', "r"},  {U'с', "s"},  {U'т', "t"},   {U'у', "u"},
        {U'ф', "f"},  {U'х', "kh"}, {U'ц', "ts"}, {U'ч', "ch"}, {U'ш', "sh"}, {U'щ', "sch"}, {U'ъ', ""},
        {U'ы', "y"},  {U'ь', ""},   {U'э', "e"},  {U'ю', "yu"}, {U'я', "ya"},
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = ::text::next_utf8(text, i);
        const char32_t lower = search::unicode::lower_first(c);
        if (auto it = TABLE.find(lower); it != TABLE.end()) {
            std::string latin(it->second);
            if (lower != c && !latin.empty()) latin[0] = char(latin[0] - 'a' + 'A');
            out += latin;
        } else if (c < 0x80) {
            out += char(c);
        } else {
            out += c == 0xB7 ? '-' : '?';
        }
    }
    return out;
}

std::string replace_for_slot(int slot, std::string_view text) {
    constexpr std::string_view ARROW = "\xE2\x86\x92";
    if ((slot != 0 && slot != 1) || text.find(ARROW) == std::string_view::npos) return std::string(text);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, ARROW.size(), ARROW) == 0) {
            out += "->";
            i += ARROW.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

Measured measure_ttf(std::string_view raw, float size) { return measure_in(current_font(), raw, size); }

float text_ttf(std::string_view raw, Color color, float x, float y, float size) {
    return draw_in(current_font(), raw, color, x, y, size);
}

bool draw_shadow(std::string_view text, float x, float y, float size, float alpha) {
    const qm_font::Face face = qm_font::FACE.slot();
    const float n = qm_font::native_size(face, size);
    return draw_bitmap_shadow(face, face, text, x, y, n, alpha) == 1;
}

int draw_bitmap_shadow(qm_font::Face face, qm_font::Face shadow_face, std::string_view text, float x, float y,
                       float size, float alpha) {
    using qm_font::BitmapFont, qm_font::FontTable;
    if (uint8_t(face) >= qm_font::FACES || qm_font::ttf_served(face)) return 2;
    return qm_font::FONTS.with_borrow_mut([&](FontTable& t) {
        const auto& font = qm_font::load_into(t, face, false);
        if (!font) return 2;
        return qm_font::SHADOWS.with_borrow_mut([&](FontTable& s) {
            const auto& shadow = qm_font::load_into(s, shadow_face, true);
            if (!shadow) return 0;
            shell::Gpu* gpu = sharp::gpu();
            if (!gpu) return 1;
            BitmapFont::draw_cells(
                *gpu, *font, *shadow, text, {{0, 0, 0, alpha}, 1.0f},
                [&](std::string_view run, float, float) { return measure_ttf(run, size).width; }, x, y, size);
            return 1;
        });
    });
}

std::optional<BitmapMeasure> measure_bitmap(qm_font::Face face, std::string_view text, float size) {
    if (uint8_t(face) >= qm_font::FACES) return std::nullopt;
    return qm_font::with_font_of(face, [&](const qm_font::BitmapFont& f) {
        const float s = qm_font::cell_scale(f.cap_height, size, qm_font::NATIVE_METRICS.slot());
        float w = -0.0f;
        for (const qm_font::Piece& p : f.pieces(text))
            w += p.kind == qm_font::Piece::Glyph ? s * float(f.glyphs.at(p.c).w) : measure_ttf(p.run, size).width;
        return BitmapMeasure{w, size, f.cap_height * s};
    });
}

Measured measure_in(const std::optional<qm_font::Font>& font, std::string_view raw, float size) {
    const uint16_t p = pixel_size(size);
    if (!font) return ascii_measure(raw, p);
    std::string changed;
    const std::string_view text = prepared_view(raw, changed);
    std::optional<Measured> m = script_font::with_chain([&](script_font::Chain& chain) -> std::optional<Measured> {
        const auto primary = chain.primary(*font);
        if (!primary) return std::nullopt;
        const float d = script_font::dpi_scale();
        if (const script_font::Extent* e = chain.measured(*primary, p, d, text))
            return Measured{e->width, e->height, e->top};
        const auto measured = [&]() -> Measured {
            const auto runs = script_font::runs_for(text, chain, *primary);
            if (!runs) return of(*chain.shaped(*primary, text, p), 1.0f);
            const uint16_t dp = uint16_t(std::min(std::ceil(d * float(p)), MAX_SIZE));
            std::vector<Measured> parts;
            for (const script_font::Run& r : *runs) {
                const std::string_view piece = text.substr(r.start, r.end - r.start);
                parts.push_back(r.shaped ? of(*chain.shaped(r.face, piece, dp), d)
                                         : of(*chain.shaped(*primary, piece, p), 1.0f));
            }
            return joined(parts);
        }();
        chain.keep_measured(*primary, p, d, text, {measured.width, measured.height, measured.offset_y});
        return measured;
    });
    return m ? *m : ascii_measure(raw, p);
}

float draw_in(const std::optional<qm_font::Font>& font, std::string_view raw, Color color, float x, float y,
              float size) {
    const uint16_t p = pixel_size(size);
    if (!font) return ascii_draw(raw, color, x, y, p);
    const std::string text = prepared(raw);
    std::optional<float> w = script_font::with_chain([&](script_font::Chain& chain) -> std::optional<float> {
        const auto primary = chain.primary(*font);
        if (!primary) return std::nullopt;
        const auto runs = script_font::runs_for(text, chain, *primary);
        if (!runs) return script_font::draw(chain, *primary, text, p, color, x, y);
        float pen = x;
        for (const script_font::Run& r : *runs) {
            const std::string_view piece = std::string_view(text).substr(r.start, r.end - r.start);
            pen += script_font::draw(chain, r.shaped ? r.face : *primary, piece, p, color, pen, y);
        }
        return pen - x;
    });
    return w ? *w : ascii_draw(raw, color, x, y, p);
}

float shadow_offset(float native) { return std::clamp(native / 14.0f, 1.0f, 2.0f); }

void shadow_text(std::string_view text, Color color, float x, float y, float size) {
    const float s = qm_font::native_size(qm_font::FACE.slot(), clamp_size(size));
    if (!draw_shadow(text, x, y, s, color.a)) {
        const float d = shadow_offset(s);
        text_exact(text, {0, 0, 0, 0.75f * color.a}, x + d, y + d, s);
    }
    text_exact(text, color, x, y, s);
}

Measured measure(std::string_view text, float size) {
    const float n = qm_font::native_size(qm_font::FACE.slot(), clamp_size(size));
    if (auto m = qm_font::with_current([&](const qm_font::BitmapFont& f) {
            const float s = qm_font::cell_scale(f.cap_height, n, qm_font::NATIVE_METRICS.slot());
            float w = 0;
            for (const qm_font::Piece& p : f.pieces(text))
                w += p.kind == qm_font::Piece::Glyph ? s * float(f.glyphs.at(p.c).w) : measure_ttf(p.run, n).width;
            return Measured{w, n, f.cap_height * s};
        }))
        return *m;
    return measure_ttf(text, n);
}

void text_exact(std::string_view text, Color color, float x, float y, float size) {
    size = clamp_size(size);
    color = typography::color(color);
    if (text_probe::on()) text_probe::record(text, x, y, measure(text, size).width, size, measure("Н", size).height);
    const bool drawn = qm_font::with_current([&](const qm_font::BitmapFont& f) {
                           if (shell::Gpu* gpu = sharp::gpu())
                               qm_font::BitmapFont::draw_cells(
                                   *gpu, f, f, text, {color, 0.0f},
                                   [&](std::string_view run, float px, float py) {
                                       text_ttf(run, color, px, py, size);
                                       return measure_ttf(run, size).width;
                                   },
                                   x, y, size);
                           return true;
                       }).value_or(false);
    // Recorded above once, whichever font draws it.
    if (!drawn) text_ttf(text, color, x, y, size);
}

void text(std::string_view t, Color color, float x, float y, float size) {
    text_exact(t, color, x, y, qm_font::native_size(qm_font::FACE.slot(), clamp_size(size)));
}

void text_centered(std::string_view t, Color color, float centre_x, float y, float size) {
    const float n = qm_font::native_size(qm_font::FACE.slot(), clamp_size(size));
    text_exact(t, color, centre_x - measure(t, size).width / 2, y, n);
}

void text_fit(std::string_view t, Color color, float x, float y, float width, float size) {
    const float fitted = fit_size(t, width, size);
    const std::string shown = ellipsize(t, width, fitted);
    text_exact(shown, color, x, y, qm_font::native_size(qm_font::FACE.slot(), fitted));
}

void text_fit_lines(std::string_view t, Color color, float x, float y, float width, float size) {
    const size_t cut = t.find_last_of(" -");
    if (width >= measure(t, fit_size(t, width, size)).width || cut == std::string_view::npos || cut == 0 ||
        cut + 1 >= t.size()) {
        text_fit(t, color, x, y, width, size);
        return;
    }
    const std::string_view first = t.substr(0, t[cut] == '-' ? cut + 1 : cut), second = t.substr(cut + 1);
    const float fitted = std::min(fit_size(first, width, size), fit_size(second, width, size));
    text_fit(first, color, x, y - std::round(1.05f * fitted), width, fitted);
    text_fit(second, color, x, y, width, fitted);
}

void text_marked(std::string_view t, std::optional<std::pair<size_t, size_t>> mark, Color normal, Color marked, float x,
                 float y, float size) {
    auto boundary = [&](size_t i) { return i == t.size() || (i < t.size() && ((unsigned char)t[i] & 0xC0) != 0x80); };
    if (!mark || mark->first > mark->second || mark->second > t.size() || !boundary(mark->first) ||
        !boundary(mark->second)) {
        text(t, normal, x, y, size);
        return;
    }
    size = clamp_size(size);
    const std::string_view before = t.substr(0, mark->first), mid = t.substr(mark->first, mark->second - mark->first),
                           after = t.substr(mark->second);
    const float l = measure(before, size).width, m = measure(mid, size).width;
    if (shell::Gpu* gpu = sharp::gpu()) {
        sharp::plain_draw(*gpu);
        gpu->draw_quad({{x + l - 1, y - 0.85f * size, m + 2, 1.1f * size}, {}, 0, {0.35f, 0.22f, 0.02f, 0.9f}});
    }
    text(before, normal, x, y, size);
    text(mid, marked, x + l, y, size);
    text(after, normal, x + l + m, y, size);
}

float glyph_width(char32_t c, float size) {
    std::string s;
    ::text::append_utf8(s, c == U'_' ? U' ' : c);
    return measure(s, size).width;
}

float fit_size(std::string_view t, float width, float size) {
    size = clamp_size(size);
    if (typography::fixed_size()) return qm_font::native_size(qm_font::FACE.slot(), size);
    const float floor = std::max(0.7f * size, 9.0f);
    if (size <= floor) return size;
    for (;;) {
        if (width >= measure(t, size).width) return size;
        size -= 1.0f;
        if (!(size > floor)) return size;
    }
}

size_t fitting_prefix(std::string_view t, float width, float size, std::string_view suffix) {
    const auto fits = [&](size_t bytes) {
        return width >= measure(std::string(t.substr(0, bytes)) + std::string(suffix), size).width;
    };
    if (fits(t.size())) return t.size();
    // The byte ends of the characters; lo characters fit (none always counts), hi do not.
    std::vector<size_t> ends;
    for (size_t i = 1; i <= t.size(); ++i)
        if (i == t.size() || ((unsigned char)t[i] & 0xC0) != 0x80) ends.push_back(i);
    size_t lo = 0, hi = ends.size();
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (fits(ends[mid - 1])) lo = mid;
        else hi = mid;
    }
    return lo ? ends[lo - 1] : 0;
}

std::string cut_to_width(std::string_view t, float width, float size) {
    return std::string(t.substr(0, fitting_prefix(t, width, size)));
}

std::string ellipsize(std::string_view t, float width, float size) {
    if (!(width > 0)) return {};
    size = clamp_size(size);
    if (width >= measure(t, size).width) return std::string(t);
    if (!(width >= measure(ELLIPSIS, size).width)) return {};
    std::string rem(t.substr(0, fitting_prefix(t, width, size, ELLIPSIS)));
    while (!rem.empty()) {
        size_t i = rem.size();
        while (i > 0 && ((unsigned char)rem[i - 1] & 0xC0) == 0x80) --i;
        if (i > 0) --i;
        size_t j = i;
        if (!is_space(::text::next_utf8(rem, j))) break;
        rem.resize(i);
    }
    return rem + std::string(ELLIPSIS);
}

std::vector<std::string> greedy_lines(std::vector<std::string> words, float width, Measurer measure, void* context) {
    std::vector<std::string> lines;
    std::string line;
    for (std::string& word : words) {
        if (line.empty()) {
            line = std::move(word);
            continue;
        }
        std::string candidate = line + " " + word;
        if (width < measure(candidate, context)) {
            lines.push_back(std::move(line));
            line = std::move(word);
        } else {
            line = std::move(candidate);
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> wrap_with(std::string_view t, float width, Measurer measure, void* context) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t nl = t.find('\n', start);
        const std::string_view para =
            t.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        for (std::string& l : greedy_lines(words_of(para), width, measure, context)) lines.push_back(std::move(l));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> wrap(std::string_view t, float width, float size) {
    size = clamp_size(size);
    return wrap_with(
        t, width, [](const std::string& c, void* s) { return measure(c, *static_cast<float*>(s)).width; }, &size);
}

MeasureLook MeasureLook::now() {
    const bool native = qm_font::NATIVE_METRICS.slot();
    const float scale = native && qm_font::MODE.slot() == qm_font::FontMode::Original ? chrome::k() : 0.0f;
    return {scale, uint8_t(qm_font::FACE.slot()), uint8_t(qm_font::MODE.slot()), native};
}

std::vector<std::string> wrap_cached(std::string_view t, float width, float size) {
    const MeasureLook look = MeasureLook::now();
    auto& cache = WRAPS.slot();
    for (const WrapEntry& e : cache)
        if (e.text == t && std::bit_cast<uint32_t>(e.width) == std::bit_cast<uint32_t>(width) &&
            std::bit_cast<uint32_t>(e.size) == std::bit_cast<uint32_t>(size) && e.look == look)
            return e.lines;
    std::vector<std::string> lines = wrap(t, width, size);
    if (cache.size() >= WRAP_CACHE) cache.erase(cache.begin());
    cache.push_back({std::string(t), lines, width, size, look});
    return lines;
}

std::vector<std::string> paragraph_lines(std::string_view t, float width, float margin, float size) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t nl = t.find('\n', start);
        const std::string_view piece =
            t.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (piece.empty()) lines.emplace_back();
        else
            for (std::string& l : wrap(piece, width - margin, size)) lines.push_back(std::move(l));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::vector<std::vector<Run>> wrap_coloured(const std::vector<Run>& runs, float width, float size) {
    std::vector<Run> words;
    std::string joined_text;
    for (const Run& r : runs)
        for (std::string& w : words_of(r.first)) {
            if (!joined_text.empty()) joined_text += ' ';
            joined_text += w;
            words.push_back({std::move(w), r.second});
        }
    std::vector<std::vector<Run>> out;
    size_t next = 0;
    for (const std::string& line : wrap(joined_text, width, size)) {
        const size_t n = words_of(line).size();
        std::vector<Run> l;
        for (size_t i = 0; i < n && next < words.size(); ++i) l.push_back(words[next++]);
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<std::string> plain_pieces(std::string_view t) {
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < t.size();) {
        if (t.compare(i, 2, "\r\n") == 0 || t.compare(i, 2, "#\\") == 0) {
            pieces.emplace_back();
            i += 2;
        } else {
            pieces.back() += t[i++];
        }
    }
    return pieces;
}

void shadow_coloured(const std::vector<Run>& runs, bool centred, float x, float y, float size) {
    if (centred) {
        std::string all;
        for (size_t i = 0; i < runs.size(); ++i) all += (i ? " " : "") + runs[i].first;
        x -= measure(all, size).width / 2;
    }
    std::string prefix;
    for (const Run& r : runs) {
        const float at = x + measure(prefix + r.first, size).width - measure(r.first, size).width;
        widgets::shadow_text(r.first, r.second, at, y, size);
        prefix += r.first + " ";
    }
}

float widest_line(const std::vector<std::string>& lines, float size, float minimum) {
    for (const std::string& l : lines) minimum = std::max(minimum, measure(l, size).width);
    return minimum;
}

void install_shell_text() {
    text_edit::set_measure([](std::string_view ch, float size) { return measure(ch, size).width; });
}

}  // namespace ui::widgets
