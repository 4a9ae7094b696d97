#include "ui/kit/text/script_font/chain.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <random>

#include "core/diag/panic.hpp"
#include "formats/qm/text/text.hpp"
#include "core/font_faces/embedded.hpp"
#include "ui/kit/text/script_font/raster.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/shell/shell.hpp"
#include "core/text/utf8.hpp"

namespace ui::script_font {

namespace {

constexpr size_t SHAPED_LIMIT = 4096;
constexpr size_t GLYPH_LIMIT = 8192;
// A page a frame has drawn from goes up whole again under a new name when
// the frame adds glyphs to it (GlGpu), so its size is what each text with new
// glyphs costs on a screen's first frame: 1 MB a page of 1024 by 256, where
// 1024 rows made the title's first frame re-create 4 MB some thirty times.
// The shelves keep their width, so the glyphs of a page's rows lie as they did.
constexpr uint32_t PAGE_W = 1024, PAGE_H = 256;

struct Library {
    FT_Library lib = nullptr;
    Library() { FT_Init_FreeType(&lib); }
    ~Library() {
        if (lib) FT_Done_FreeType(lib);
    }
};

std::shared_ptr<Library> library() {
    static thread_local std::weak_ptr<Library> shared;
    auto l = shared.lock();
    if (!l) {
        l = std::make_shared<Library>();
        shared = l;
    }
    return l;
}

uint64_t random_seed() {
    std::random_device rd;
    return (uint64_t(rd()) << 32) ^ rd();
}

}  // namespace

struct FaceHandle {
    std::shared_ptr<Library> lib;
    qm_font::Font data;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    uint32_t upem = 1;
    // Ink extents per glyph in font units (y maximum, y minimum), read once;
    // INT32_MIN marks a glyph not read yet, INT32_MAX one without ink.
    std::vector<std::pair<int32_t, int32_t>> extents;
    std::pair<int32_t, int32_t> extent(hb_codepoint_t g) {
        if (g >= extents.size()) extents.resize(g + 1, {INT32_MIN, 0});
        auto& e = extents[g];
        if (e.first == INT32_MIN) {
            hb_glyph_extents_t x;
            if (hb_font_get_glyph_extents(hb, g, &x) && (x.width != 0 || x.height != 0))
                e = {x.y_bearing, x.y_bearing + x.height};
            else e = {INT32_MAX, 0};
        }
        return e;
    }
    ~FaceHandle() {
        if (hb) hb_font_destroy(hb);
        if (ft) FT_Done_Face(ft);
    }
};

namespace {

std::shared_ptr<FaceHandle> open_face(const qm_font::Font& data) {
    auto h = std::make_shared<FaceHandle>();
    h->lib = library();
    h->data = data;
    if (!h->lib->lib || data->bytes.empty()) return nullptr;
    if (FT_New_Memory_Face(h->lib->lib, data->bytes.data(), FT_Long(data->bytes.size()), 0, &h->ft)) {
        h->ft = nullptr;
        return nullptr;
    }
    if (!(h->ft->face_flags & FT_FACE_FLAG_SCALABLE)) return nullptr;
    FT_Select_Charmap(h->ft, FT_ENCODING_UNICODE);
    h->upem = std::max<uint32_t>(h->ft->units_per_EM, 1);
    // Shaping reads the font's own tables at its design units.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data->bytes.data()), unsigned(data->bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    h->hb = hb_font_create(face);
    hb_face_destroy(face);
    hb_font_set_scale(h->hb, int(h->upem), int(h->upem));
    return h;
}

bool is_space_like(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool needs_no_outline(char32_t c) {
    return is_space_like(c) || c == 0xAD || c == 0x34F || c == 0xFEFF || (c >= 0x2060 && c <= 0x206F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E);
}

bool is_control(char32_t c) { return c < 0x20 || c == 0x7F; }

bool attaches(char32_t c) {
    return is_space_like(c) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
           (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF);
}

bool glyph_test(FaceHandle& f, char32_t c) {
    const FT_UInt g = FT_Get_Char_Index(f.ft, FT_ULong(c));
    if (g == 0) return false;
    if (needs_no_outline(c)) return true;
    if (FT_Load_Glyph(f.ft, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)) return false;
    return f.ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE && f.ft->glyph->outline.n_contours > 0;
}

Cover cover_of(std::shared_ptr<FaceHandle> h, bool drop_latin1_letters) {
    Cover c;
    for (char32_t ch = 0; ch < 2048; ++ch) c.bits[ch] = glyph_test(*h, ch);
    if (drop_latin1_letters)
        for (char32_t ch = 0xC0; ch <= 0xFF; ++ch) c.bits[ch] = false;
    c.face = std::move(h);
    return c;
}

struct ShapedKey {
    size_t face;
    uint16_t size;
    std::string text;
};
struct ShapedView {
    size_t face;
    uint16_t size;
    std::string_view text;
};
struct KeyHash {
    using is_transparent = void;
    uint64_t seed;
    size_t operator()(const ShapedView& k) const {
        return std::hash<std::string_view>()(k.text) ^ ((k.face * 0x9E3779B97F4A7C15ull) + k.size + seed);
    }
    size_t operator()(const ShapedKey& k) const { return (*this)(ShapedView{k.face, k.size, k.text}); }
};
struct KeyEq {
    using is_transparent = void;
    static ShapedView v(const ShapedKey& k) { return {k.face, k.size, k.text}; }
    static ShapedView v(const ShapedView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const ShapedView x = v(a), y = v(b);
        return x.face == y.face && x.size == y.size && x.text == y.text;
    }
};
struct GlyphHash {
    uint64_t seed;
    size_t operator()(const std::tuple<size_t, uint16_t, uint16_t>& k) const {
        const auto [f, g, s] = k;
        return std::hash<uint64_t>()((uint64_t(f) << 32 | uint64_t(g) << 16 | s) ^ seed);
    }
};

}  // namespace

struct Chain::State {
    std::unordered_map<const qm_font::FontData*, std::optional<size_t>> primaries;
    std::vector<qm_font::Font> kept;  // primaries stay alive, so their keys are never reused
    std::unordered_map<ShapedKey, std::shared_ptr<const Shaped>, KeyHash, KeyEq> shaped{16, KeyHash{random_seed()}};
    std::unordered_map<std::tuple<size_t, uint16_t, uint16_t>, std::shared_ptr<const GlyphTex>, GlyphHash> glyphs{
        16, GlyphHash{random_seed()}};
    // The DPI scale's bits ride in the key's face above the face's index.
    std::unordered_map<ShapedKey, Extent, KeyHash, KeyEq> measured{16, KeyHash{random_seed()}};
    // Atlas pages on the GPU the glyphs were uploaded to.
    uint64_t gpu = 0;  // the instance the pages live on
    std::vector<shell::TextureId> pages;
    uint32_t pen_x = 0, pen_y = 0, shelf = 0;
    hb_buffer_t* buffer = hb_buffer_create();
    ~State() { hb_buffer_destroy(buffer); }

    // Pages are freed only while their GPU is the one in use; a GPU that is
    // gone took its textures with it.
    void drop_pages() {
        shell::Gpu* now = sharp::gpu();
        if (now && gpu == now->instance())
            for (shell::TextureId t : pages) textures::delete_texture(*now, t);
        pages.clear();
        pen_x = pen_y = shelf = 0;
    }
};

Chain::Chain() : st_(std::make_unique<State>()) {
    struct BuiltIn {
        std::span<const uint8_t> bytes;
        const char* name;
    };
    namespace g = font_faces;
    const BuiltIn builtins[] = {{g::PT_SANS_REGULAR, "PT Sans"},
                                {g::NOTO_SANS, "Noto Sans"},
                                {g::NOTO_SANS_DEVANAGARI, "Noto Sans Devanagari"},
                                {g::NOTO_SANS_SYMBOLS, "Noto Sans Symbols"}};
    for (const BuiltIn& b : builtins) {
        auto data = std::make_shared<qm_font::FontData>();
        data->bytes = b.bytes;
        auto h = open_face(data);
        if (!h) continue;
        order_.push_back(faces_.size());
        faces_.push_back({cover_of(std::move(h), false), b.name});
    }
}

Chain::~Chain() {
    if (st_) st_->drop_pages();
}

const Loaded& Chain::face(size_t index) const {
    if (index >= faces_.size())
        diag::panic("fallback face " + std::to_string(index) + " of " + std::to_string(faces_.size()));
    return faces_[index];
}

std::vector<std::string> Chain::fallback_names() const {
    std::vector<std::string> names;
    for (size_t i : order_) names.push_back(faces_[i].name);
    return names;
}

namespace {
size_t measure_face(size_t primary, float dpi) { return size_t(std::bit_cast<uint32_t>(dpi)) << 32 | primary; }
}  // namespace

const Extent* Chain::measured(size_t primary, uint16_t size, float dpi, std::string_view text) const {
    const auto it = st_->measured.find(ShapedView{measure_face(primary, dpi), size, text});
    return it == st_->measured.end() ? nullptr : &it->second;
}

void Chain::keep_measured(size_t primary, uint16_t size, float dpi, std::string_view text, Extent e) {
    auto& cache = st_->measured;
    if (cache.size() > SHAPED_LIMIT) cache.clear();
    cache.insert_or_assign(ShapedKey{measure_face(primary, dpi), size, std::string(text)}, e);
}

void Chain::forget_cached() {
    st_->measured.clear();
    st_->shaped.clear();
    st_->glyphs.clear();
    st_->drop_pages();
}

size_t Chain::shaped_entries() const { return st_->shaped.size(); }
size_t Chain::glyph_entries() const { return st_->glyphs.size(); }

std::optional<size_t> Chain::primary(const qm_font::Font& font) {
    if (!font) return std::nullopt;
    if (auto it = st_->primaries.find(font.get()); it != st_->primaries.end()) return it->second;
    st_->kept.push_back(font);
    auto h = open_face(font);
    std::optional<size_t> index;
    if (h) {
        // The title face's Latin-1 letters are drawn from another face.
        const bool display = font->bytes.data() == qm_font::mode_file(2).data();
        index = faces_.size();
        faces_.push_back({cover_of(std::move(h), display), "the current font"});
    }
    st_->primaries.emplace(font.get(), index);
    return index;
}

std::shared_ptr<const Shaped> Chain::shaped(size_t f, std::string_view text, uint16_t size) {
    auto& cache = st_->shaped;
    if (cache.size() > SHAPED_LIMIT) cache.clear();
    if (auto it = cache.find(ShapedView{f, size, text}); it != cache.end()) return it->second;
    FaceHandle& h = *face(f).cover.face;
    hb_buffer_t* buf = st_->buffer;
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf8(buf, text.data(), int(text.size()), 0, int(text.size()));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(h.hb, buf, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    const float s = float(size) / float(h.upem);
    auto out = std::make_shared<Shaped>();
    out->glyphs.reserve(n);
    float pen = 0;
    for (unsigned i = 0; i < n; ++i) {
        Placed p;
        p.cluster = info[i].cluster;
        p.x = pen + s * float(pos[i].x_offset);
        p.y = s * float(pos[i].y_offset);
        p.glyph = uint16_t(info[i].codepoint);
        out->glyphs.push_back(p);
        pen += s * float(pos[i].x_advance);
        if (const auto [ymax, ymin] = h.extent(info[i].codepoint); ymax != INT32_MAX) {
            out->top = std::max(out->top, p.y + s * float(ymax));
            out->bottom = std::min(out->bottom, p.y + s * float(ymin));
        }
    }
    out->advance = pen;
    cache.emplace(ShapedKey{f, size, std::string(text)}, out);
    return out;
}

std::optional<Coverage> Chain::raster(size_t f, uint16_t g, uint16_t size) const {
    FaceHandle& h = *face(f).cover.face;
    if (FT_Load_Glyph(h.ft, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)) return std::nullopt;
    FT_GlyphSlot slot = h.ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours <= 0) return std::nullopt;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const float s = float(size) / float(h.upem);
    const float top = std::ceil(s * float(box.yMax));
    const float height = top - std::floor(s * float(box.yMin));
    const float left = std::floor(s * float(box.xMin));
    const float width = std::ceil(s * float(box.xMax)) - left;
    if (!(width >= 1 && width <= 2048 && height >= 1 && height <= 2048)) return std::nullopt;
    Rasterizer r{uint32_t(width), uint32_t(height)};
    Outline o(r, s, left, top);
    struct Ctx {
        Outline& o;
        bool open = false;
    } ctx{o};
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* u) {
        auto& c = *static_cast<Ctx*>(u);
        if (c.open) c.o.close();
        c.o.move_to(float(to->x), float(to->y));
        c.open = true;
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u) {
        static_cast<Ctx*>(u)->o.line_to(float(to->x), float(to->y));
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* c1, const FT_Vector* to, void* u) {
        static_cast<Ctx*>(u)->o.quad_to(float(c1->x), float(c1->y), float(to->x), float(to->y));
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
        static_cast<Ctx*>(u)->o.curve_to(float(c1->x), float(c1->y), float(c2->x), float(c2->y), float(to->x),
                                         float(to->y));
        return 0;
    };
    if (FT_Outline_Decompose(&slot->outline, &funcs, &ctx)) return std::nullopt;
    if (ctx.open) o.close();
    return Coverage{uint32_t(width), uint32_t(height), left, top, r.coverage()};
}

std::shared_ptr<const GlyphTex> Chain::glyph(size_t f, uint16_t g, uint16_t size) {
    State& st = *st_;
    shell::Gpu* gpu = sharp::gpu();
    if ((gpu ? gpu->instance() : 0) != st.gpu) {
        // Textures belong to one GPU; a new one starts the atlas afresh.
        st.drop_pages();
        st.glyphs.clear();
        st.gpu = gpu ? gpu->instance() : 0;
    }
    if (st.glyphs.size() > GLYPH_LIMIT) {
        st.glyphs.clear();
        st.drop_pages();
    }
    const auto key = std::make_tuple(f, g, size);
    if (auto it = st.glyphs.find(key); it != st.glyphs.end()) return it->second;
    std::shared_ptr<const GlyphTex> entry;
    if (auto cov = raster(f, g, size)) {
        auto tex = std::make_shared<GlyphTex>();
        tex->left = cov->left;
        tex->top = cov->top;
        tex->width = float(cov->width);
        tex->height = float(cov->height);
        if (gpu) {
            // Every glyph has an empty texel on all four sides, so linear
            // filtering blends its edges with nothing wherever it was packed
            // (a page's clamped edge would repeat the glyph's own texels).
            // On a page the gaps between glyphs are that texel; a glyph too
            // big for one gets a texture with its own frame.
            const bool own = cov->width + 2 > PAGE_W || cov->height + 2 > PAGE_H;
            const uint32_t frame = own ? 1 : 0;
            const uint32_t w = cov->width + 2 * frame, h = cov->height + 2 * frame;
            std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
            for (uint32_t row = 0; row < cov->height; ++row)
                for (uint32_t col = 0; col < cov->width; ++col) {
                    uint8_t* t = &rgba[(size_t(row + frame) * w + col + frame) * 4];
                    t[0] = t[1] = t[2] = 255;
                    t[3] = cov->alpha[size_t(row) * cov->width + col];
                }
            if (own) {
                tex->texture = gpu->create_texture(w, h, rgba, shell::Filter::Linear);
                tex->source = {1, 1, tex->width, tex->height};
            } else {
                // Shelves and pages start one texel in; the room checks keep one
                // free to the right and below.
                if (st.pages.empty() || st.pen_x + cov->width + 1 > PAGE_W) {
                    st.pen_x = 1;
                    st.pen_y += st.shelf;
                    st.shelf = 0;
                }
                if (st.pages.empty() || st.pen_y + cov->height + 1 > PAGE_H) {
                    st.pages.push_back(gpu->create_texture(
                        PAGE_W, PAGE_H, std::vector<uint8_t>(size_t(PAGE_W) * PAGE_H * 4, 0), shell::Filter::Linear));
                    st.pen_x = st.pen_y = 1;
                    st.shelf = 0;
                }
                gpu->update_texture(st.pages.back(), st.pen_x, st.pen_y, cov->width, cov->height, rgba);
                tex->texture = st.pages.back();
                tex->source = {float(st.pen_x), float(st.pen_y), tex->width, tex->height};
                st.pen_x += cov->width + 1;
                st.shelf = std::max(st.shelf, cov->height + 1);
            }
        }
        entry = std::move(tex);
    }
    st.glyphs.emplace(key, entry);
    return entry;
}

bool has_glyph(const Loaded& face, char32_t c) { return glyph_test(*face.cover.face, c); }

bool covers(const Loaded& face, char32_t c) {
    if (c < 2048) return face.cover.bits[c];
    return has_glyph(face, c);
}

bool is_complex(char32_t c) {
    return (c >= 0x590 && c <= 0xDFF) || (c >= 0xE00 && c <= 0xFFF) || (c >= 0x1000 && c <= 0x109F) ||
           (c >= 0x1780 && c <= 0x18AF) || (c >= 0xA8E0 && c <= 0xA8FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

std::vector<Run> split(std::string_view text, Chain& chain, size_t p) {
    std::vector<Run> runs;
    const Loaded& primary = chain.face(p);
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t c = ::text::next_utf8(text, i);
        if (!runs.empty()) {
            Run& last = runs.back();
            bool join = is_control(c);
            if (!join && attaches(c))
                join = last.shaped ? covers(chain.face(last.face), c) : covers(primary, c) && !is_complex(c);
            if (join) {
                last.end = i;
                continue;
            }
        }
        bool flag = false;
        size_t face = 0;
        if (is_control(c)) {
        } else if (covers(primary, c)) {
            if (is_complex(c)) flag = true, face = p;
        } else {
            bool found = false;
            for (size_t f : chain.order())
                if (covers(chain.face(f), c)) {
                    flag = true, face = f, found = true;
                    break;
                }
            if (!found) chain.note_missing(c);
        }
        if (!runs.empty() && runs.back().shaped == flag && (!flag || runs.back().face == face)) {
            runs.back().end = i;
        } else {
            runs.push_back({at, i, flag, flag ? face : 0});
        }
    }
    return runs;
}

std::optional<std::vector<Run>> runs_for(std::string_view text, Chain& chain, size_t p) {
    const Loaded& primary = chain.face(p);
    bool needs = false;
    for (size_t i = 0; i < text.size() && !needs;) {
        const char32_t c = ::text::next_utf8(text, i);
        if (is_control(c)) continue;
        needs = !covers(primary, c) || is_complex(c);
    }
    if (!needs) return std::nullopt;
    return split(text, chain, p);
}

float dpi_scale() {
    shell::Shell* s = shell::active();
    return s ? s->dpi_scale() : 1.0f;
}

float draw(Chain& chain, size_t face, std::string_view text, float size, shell::Color color, float x, float y) {
    const float d = dpi_scale();
    const float px = std::min(std::ceil(d * size), 65535.0f);
    const uint16_t p = uint16_t(std::max(px, 1.0f));
    auto shaped = chain.shaped(face, text, p);
    shell::Gpu* gpu = sharp::gpu();
    if (gpu) {
        sharp::plain_draw(*gpu);
        // Every glyph is on its page before the first quad is queued: an
        // upload to a page that queued quads read makes a software renderer
        // finish the frame so far, so a text with new glyphs waits once, not
        // once a glyph.
        thread_local std::vector<std::shared_ptr<const GlyphTex>> texs;
        texs.clear();
        for (const Placed& g : shaped->glyphs) texs.push_back(chain.glyph(face, g.glyph, p));
        for (size_t i = 0; i < texs.size(); ++i) {
            const GlyphTex* tex = texs[i].get();
            if (!tex) continue;
            const Placed& g = shaped->glyphs[i];
            gpu->draw_quad({{x + (g.x + tex->left) / d, y - (g.y + tex->top) / d, tex->width / d, tex->height / d},
                            tex->source,
                            tex->texture,
                            color});
        }
        texs.clear();
    }
    return shaped->advance / d;
}

}  // namespace ui::script_font
