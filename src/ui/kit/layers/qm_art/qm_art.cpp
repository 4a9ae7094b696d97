#include "ui/kit/layers/qm_art/qm_art.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "formats/depth/depth.hpp"
#include "services/depth/fetch/fetch.hpp"
#include "core/budget/budget.hpp"
#include "core/diag/log.hpp"
#include "core/platform/env.hpp"
#include "formats/qm/gfx/install_art.hpp"
#include "formats/qm/stored/stored.hpp"
#include "core/text/ascii.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/shadow/shadow.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/kit/draw/textures/textures.hpp"
#include "ui/kit/base/sprite_alpha/sprite_alpha.hpp"

namespace ui::qm_art {

namespace {
void log_art(std::string_view what, const qm::QmError& e) {
    diag::log("Quelmarch art: " + std::string(what) + ": " + e.text());
}
std::atomic<uint64_t> next_generation{0};
const PictureList& empty_list() {
    static const PictureList EMPTY = std::make_shared<const std::vector<qm::gfx::Image>>();
    return EMPTY;
}
}  // namespace

qm::QmResult<qm::gfx::preload::Pictures> InstallArt::sheet(const std::string& rel) {
    auto file = install_.file(rel);
    if (!file) return base::err(file.error());
    return qm::gfx::preload::decode_shared(file->string());
}
qm::QmResult<std::vector<qm::gfx::Image>> InstallArt::graphic(const std::string& rel) { return install_.graphic(rel); }
qm::QmResult<qm::gfx::ObjectSprites> InstallArt::map_objects() { return install_.map_objects(); }
qm::QmResult<qm::gfx::Image> InstallArt::terrain_texture(uint8_t code) { return install_.terrain_texture(code); }
qm::QmResult<std::vector<qm::gfx::Image>> InstallArt::water_frames() { return install_.water_frames(); }
std::optional<size_t> InstallArt::unit_picture_frame(uint32_t unit) {
    return install_.unit_picture_frame(int32_t(unit));
}
std::optional<uint64_t> InstallArt::artefact_icon_frame(uint32_t item) { return install_.artefact_icon_frame(item); }

QmArt::QmArt(std::unique_ptr<ArtSource> source)
    : generation_(next_generation.fetch_add(1) + 1), source_(std::move(source)) {}

QmArt::~QmArt() { release(); }

void QmArt::making() {
    if (made_.gpu == 0)
        if (const shell::Gpu* gpu = sharp::gpu()) made_.gpu = gpu->instance();
}

void QmArt::release() {
    shell::Gpu* gpu = sharp::gpu();
    if (!made_.owner || !gpu) return;
    if (terrain_layer_ && *terrain_layer_) (*terrain_layer_)->release(*gpu);
    if (made_.gpu != gpu->instance()) return;
    made_.gpu = 0;
    std::vector<shell::TextureId> made;
    const auto add = [&](const std::optional<chrome::Texture>& t) {
        if (t) made.push_back(t->id);
    };
    for (const auto& [_, t] : textures_) add(t);
    for (const auto& [_, t] : figure_sheets_) add(t);
    for (const auto& [_, s] : figure_shadows_)
        if (s) made.insert(made.end(), {s->silhouette.id, s->blurred.id});
    if (atlas_ && *atlas_) {
        made.push_back((*atlas_)->texture.id);
        for (const auto& [_, l] : (*atlas_)->living) add(l.texture);
    }
    if (window_mask_) add(*window_mask_);
    if (shadow_atlas_ && *shadow_atlas_)
        made.insert(made.end(), {(*shadow_atlas_)->sharp.id, (*shadow_atlas_)->soft.id});
    for (const shell::TextureId id : made) textures::delete_texture(*gpu, id);
}

const qm::install::QmInstall* QmArt::install() const {
    const auto* own = dynamic_cast<const InstallArt*>(source_.get());
    return own ? &own->install() : nullptr;
}

QmArt QmArt::load(qm::install::QmInstall install) { return QmArt(std::make_unique<InstallArt>(std::move(install))); }

std::optional<QmArt> QmArt::from_env() {
    auto install = qm::install::QmInstall::from_env();
    if (!install) {
        diag::log("Quelmarch install not usable, using placeholders: " + install.error().text());
        return std::nullopt;
    }
    return load(std::move(*install));
}

PictureList QmArt::sheet(const std::string& label, const std::string& rel) {
    auto pictures = source_->sheet(rel);
    if (!pictures) {
        log_art(label, pictures.error());
        return empty_list();
    }
    return *pictures;
}

PictureList QmArt::portraits() {
    if (!portraits_) portraits_ = sheet("unit portraits", "Graphics/Objects/Icons.ugs");
    return portraits_;
}
PictureList QmArt::figures() {
    if (!figures_) figures_ = sheet("unit figures", "Graphics/Objects/Persones.ugs");
    return figures_;
}
PictureList QmArt::item_icons() {
    if (!items_) items_ = sheet("item icons", "Graphics/Objects/Items.ugs");
    return items_;
}

std::optional<chrome::Texture> QmArt::cached(ArtKey key, const std::function<std::optional<chrome::Texture>()>& make) {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    making();
    std::optional<chrome::Texture> made = make();
    textures_[key] = made;
    return made;
}

std::optional<chrome::Texture> QmArt::terrain(uint8_t code) {
    return cached({ArtKey::Terrain, code}, [&]() -> std::optional<chrome::Texture> {
        auto t = source_->terrain_texture(code);
        if (!t) {
            log_art("terrain texture", t.error());
            return std::nullopt;
        }
        return chrome::make_texture(*t);
    });
}

std::optional<chrome::Texture> QmArt::unit_portrait(uint32_t unit) {
    return cached({ArtKey::Portrait, unit}, [&]() -> std::optional<chrome::Texture> {
        const auto frame = source_->unit_picture_frame(unit);
        const PictureList list = portraits();
        if (!frame || *frame >= list->size()) return std::nullopt;
        qm::gfx::Image p = (*list)[*frame];
        for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;  // portraits are opaque
        return chrome::make_texture(p);
    });
}

std::optional<chrome::Texture> QmArt::item_icon(uint32_t item) {
    return cached({ArtKey::ItemIcon, item}, [&]() -> std::optional<chrome::Texture> {
        const auto frame = source_->artefact_icon_frame(item);
        const PictureList list = item_icons();
        if (!frame || *frame >= list->size()) return std::nullopt;
        return chrome::make_texture((*list)[size_t(*frame)]);
    });
}

std::vector<qm::gfx::Image> or_log(qm::QmResult<std::vector<qm::gfx::Image>> loaded) {
    if (loaded) return std::move(*loaded);
    log_art("map figures", loaded.error());
    return {};
}

std::optional<FigureFrames> figure_grid(std::vector<qm::gfx::Image> frames) {
    if (frames.size() != 64) return std::nullopt;
    const uint32_t s = frames[0].width;
    if (s == 0) return std::nullopt;
    for (const auto& f : frames)
        if (f.width != s || f.height != s || f.rgba.size() < size_t(s) * s * 4) return std::nullopt;
    return FigureFrames{s, std::move(frames)};
}

qm::gfx::Image sheet_of(const FigureFrames& f) {
    const uint32_t s = f.size, side = 8 * s;
    qm::gfx::Image sheet = qm::gfx::blank(side, side);
    for (size_t i = 0; i < f.frames.size(); ++i) {
        const size_t cx = (i % 8) * s, cy = (i / 8) * s;
        for (uint32_t y = 0; y < s; ++y)
            std::memcpy(sheet.rgba.data() + ((cy + y) * side + cx) * 4, f.frames[i].rgba.data() + size_t(y) * s * 4,
                        size_t(s) * 4);
    }
    return sheet;
}

std::optional<FigureFrames> QmArt::figure_frames(const std::string& name) {
    if (auto it = figure_frames_.find(name); it != figure_frames_.end()) return it->second;
    auto made = figure_grid(or_log(source_->graphic("Graphics/Units/" + name + ".ugs")));
    figure_frames_[name] = made;
    return made;
}

std::optional<chrome::Texture> QmArt::figure_sheet_texture(const std::string& name) {
    if (auto it = figure_sheets_.find(name); it != figure_sheets_.end()) return it->second;
    making();
    std::optional<chrome::Texture> made;
    if (auto f = figure_frames(name)) made = sprite_texture(sheet_of(*f));
    figure_sheets_[name] = made;
    return made;
}

std::optional<FigureShadow> QmArt::figure_shadow(const std::string& name) {
    if (auto it = figure_shadows_.find(name); it != figure_shadows_.end()) return it->second;
    making();
    std::optional<FigureShadow> made;
    const auto f = figure_frames(name);
    if (f && f->size < 8192) {
        const uint32_t s = f->size, side = 8 * s;
        qm::gfx::Image hard = qm::gfx::blank(side, side), soft = qm::gfx::blank(side, side);
        for (size_t i = 0; i < hard.rgba.size(); i += 4)
            for (auto* p : {&hard, &soft}) p->rgba[i] = p->rgba[i + 1] = p->rgba[i + 2] = 255;
        std::vector<uint8_t> frame(size_t(s) * s * 4);
        for (size_t n = 0; n < f->frames.size(); ++n) {
            const std::vector<uint8_t> cover = shadow::silhouette(f->frames[n]);
            for (size_t i = 0; i < cover.size(); ++i) {
                frame[4 * i] = frame[4 * i + 1] = frame[4 * i + 2] = 255;
                frame[4 * i + 3] = cover[i];
            }
            shadow::blur_alpha(frame, s, s, 3);
            const size_t cx = (n % 8) * s, cy = (n / 8) * s;
            for (uint32_t y = 0; y < s; ++y)
                for (uint32_t x = 0; x < s; ++x) {
                    const size_t at = ((cy + y) * side + cx + x) * 4 + 3, i = size_t(y) * s + x;
                    hard.rgba[at] = cover[i];
                    soft.rgba[at] = frame[4 * i + 3];
                }
        }
        auto a = chrome::make_texture(hard), b = chrome::make_texture(soft);
        if (a && b) made = FigureShadow{*a, *b, float(s)};
        else if (shell::Gpu* gpu = sharp::gpu())
            for (const auto& t : {a, b})
                if (t) textures::delete_texture(*gpu, t->id);
    }
    figure_shadows_[name] = made;
    return made;
}

std::optional<std::array<uint8_t, 3>> ground_colour(const qm::gfx::Image& t, int32_t x, int32_t y) {
    const int64_t w = t.width, h = t.height;
    if (w == 0 || h == 0 || t.rgba.size() < size_t(w * h * 4)) return std::nullopt;
    auto wrap = [](int64_t v, int64_t m) { return ((v % m) + m) % m; };
    const int64_t x0 = wrap(int64_t(x) * 32 + 16, w), y0 = wrap(int64_t(y) * 22 + 11, h);
    std::array<uint32_t, 3> sum{};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const size_t at = size_t(wrap(y0 + 3 * j, h) * w + wrap(x0 + 3 * i, w)) * 4;
            for (int c = 0; c < 3; ++c) sum[size_t(c)] += t.rgba[at + size_t(c)];
        }
    return std::array<uint8_t, 3>{uint8_t(sum[0] >> 4), uint8_t(sum[1] >> 4), uint8_t(sum[2] >> 4)};
}

const std::optional<qm::gfx::Image>& QmArt::minimap_source(uint8_t code) {
    if (!minimap_) {
        minimap_.emplace();
        for (uint8_t c = 0; c < 16; ++c)
            if (auto t = source_->terrain_texture(c)) (*minimap_)[c] = std::move(*t);
    }
    return (*minimap_)[code];
}

std::optional<std::array<uint8_t, 3>> QmArt::minimap_ground(uint8_t code, int32_t x, int32_t y) {
    if (code >= 16) return std::nullopt;
    const auto& t = minimap_source(code);
    if (!t) return std::nullopt;
    return ground_colour(*t, x, y);
}

std::optional<terrain::TerrainLayer>& QmArt::terrain_layer() {
    if (terrain_layer_) return *terrain_layer_;
    std::array<std::optional<qm::gfx::Image>, 16> grounds;
    for (uint8_t c = 0; c < 16; ++c)
        if (const std::optional<qm::gfx::Image>& t = minimap_source(c)) grounds[c] = *t;
    std::vector<qm::gfx::Image> water;
    if (auto w = source_->water_frames()) water = std::move(*w);
    else log_art("water frames", w.error());
    terrain_layer_.emplace(
        terrain::TerrainLayer::create(std::move(grounds), terrain::FALLBACK_COLOURS, std::move(water)));
    if (!*terrain_layer_) diag::log("Quelmarch art: terrain layer: no ground picture");
    return *terrain_layer_;
}

std::optional<chrome::Texture> QmArt::object_texture(uint8_t first, uint8_t second) {
    return cached({ArtKey::Object, uint32_t(first) << 8 | second}, [&]() -> std::optional<chrome::Texture> {
        const qm::gfx::ObjectSprite* s = map_objects().decoration(first, second);
        if (!s) return std::nullopt;
        return sprite_texture(s->picture);
    });
}

std::optional<qm::gfx::Image> QmArt::figure_sheet(const std::string& name) {
    if (!figure_sheet_texture(name)) return std::nullopt;
    return sheet_of(*figure_frames(name));
}

std::optional<qm::gfx::Image> QmArt::object(uint8_t first, uint8_t second) {
    if (!object_texture(first, second)) return std::nullopt;
    return map_objects().decoration(first, second)->picture;
}

std::optional<thumbs::AtlasRect> QmArt::building_rect(uint8_t code) {
    if (!atlas()) return std::nullopt;
    for (uint32_t frame = 0; frame < 256; ++frame)
        if (const Slot* s = atlas()->slot(1, code, frame))
            return thumbs::AtlasRect{s->rect.x, s->rect.y, s->rect.w, s->rect.h};
    return std::nullopt;
}

std::optional<qm::gfx::Image> QmArt::building_pixels() {
    if (!atlas()) return std::nullopt;
    // The full pictures are packed the same way the atlas packed them, so
    // their rectangles hold; the smaller copies below them are not needed.
    std::vector<qm::gfx::Image> pictures;
    for (const auto& s : map_objects().sprites) pictures.push_back(s.picture);
    auto cut = cut_pictures(pictures, {}, ATLAS_WIDTH);
    if (!cut) return std::nullopt;
    return std::move(cut->picture);
}

const qm::gfx::ObjectSprites& QmArt::map_objects() {
    if (!objects_) {
        auto loaded = source_->map_objects();
        if (loaded) {
            objects_ = std::move(*loaded);
        } else {
            log_art("map objects", loaded.error());
            objects_.emplace();
        }
    }
    return *objects_;
}

const std::optional<Atlas>& QmArt::atlas() {
    if (!atlas_) {
        making();
        shell::Gpu* gpu = sharp::gpu();
        atlas_.emplace(gpu ? build_atlas(map_objects().sprites, *gpu) : std::nullopt);
    }
    return *atlas_;
}

std::optional<std::vector<uint8_t>> window_mask_texels(const Atlas& atlas,
                                                       const std::vector<qm::gfx::ObjectSprite>& sprites) {
    const uint32_t w = atlas.texture.w, h = atlas.texture.h;
    if (w == 0 || h == 0 || w >= 65536 || h >= 65536) return std::nullopt;
    std::vector<uint8_t> t(size_t(w) * h * 4, 0);
    for (size_t i = 3; i < t.size(); i += 4) t[i] = 255;
    for (const auto& s : sprites) {
        if (s.kind != 1) continue;
        const auto index = key_index(s.kind, s.variant, s.aux);
        if (!index || !atlas.full[*index]) continue;
        const auto found = atlas.window_masks.find(*index);
        const std::vector<uint8_t>* mask = found == atlas.window_masks.end() ? nullptr : &found->second;
        const shell::Rect r = atlas.full[*index]->rect;
        const auto x0 = uint32_t(std::max(r.x, 0.0f)), y0 = uint32_t(std::max(r.y, 0.0f));
        const uint32_t pw = uint32_t(std::max(r.w, 0.0f)), ph = uint32_t(std::max(r.h, 0.0f));
        for (uint32_t y = 0; y < ph && y0 + y < h; ++y)
            for (uint32_t x = 0; x < pw && x0 + x < w; ++x) {
                uint8_t* p = t.data() + 4 * (size_t(y0 + y) * w + x0 + x);
                const size_t at = size_t(y) * pw + x;
                p[0] = 255;
                p[1] = mask && at < mask->size() ? (*mask)[at] : 0;
            }
    }
    return t;
}

const std::optional<chrome::Texture>& QmArt::window_mask() {
    if (!window_mask_) {
        making();
        std::optional<chrome::Texture> made;
        shell::Gpu* gpu = sharp::gpu();
        if (gpu && atlas())
            if (const auto t = window_mask_texels(*atlas(), map_objects().sprites))
                made = chrome::Texture{gpu->create_texture(atlas()->texture.w, atlas()->texture.h, *t,
                                                           shell::Filter::Linear),
                                       atlas()->texture.w, atlas()->texture.h};
        window_mask_.emplace(made && made->id ? made : std::nullopt);
    }
    return *window_mask_;
}

const std::optional<ShadowAtlas>& QmArt::shadow_atlas() {
    if (!shadow_atlas_) {
        making();
        shell::Gpu* gpu = sharp::gpu();
        shadow_atlas_.emplace(gpu ? build_shadow_atlas(map_objects().sprites, *gpu) : std::nullopt);
    }
    return *shadow_atlas_;
}

void QmArt::depth_tick(bool allowed) {
    if (!allowed || !building_cards_on() || std::getenv("MORVEK_SNAPSHOT")) return;
    if (!atlas()) return;
    Atlas& a = **atlas_;
    if (!depth_) {
        if (a.depth_queue.empty()) return;
        // Looking for the model costs file lookups: after a miss it is looked
        // for again once a download ends or a few seconds of frames later.
        const uint64_t downloads = depth::fetch::downloads();
        if (depth_wait_ > 0 && downloads == depth_downloads_) {
            --depth_wait_;
            return;
        }
        depth_downloads_ = downloads;
        depth_wait_ = DEPTH_RETRY_FRAMES;
        const std::optional<std::filesystem::path> model = depth::fetch::model_file();
        if (!model) return;
        depth_ = depth_start_(*model, depth::cache_folder());
        if (!depth_) return;
        depth_wait_ = 0;
    }
    for (depth::queue::Done& done : depth_->drain()) a.overlay.insert(done.key, std::move(done.cards));
    const auto& sprites = map_objects().sprites;
    while (depth_->pending < depth_->limit && !a.depth_queue.empty()) {
        const size_t i = a.depth_queue.front();
        a.depth_queue.pop_front();
        if (i >= sprites.size()) continue;
        const qm::gfx::ObjectSprite& s = sprites[i];
        if (!depth_->submit({s.picture, {s.kind, s.variant, s.aux}})) {
            a.depth_queue.push_front(i);
            break;
        }
    }
    depth::set_unknown(depth_->pending + a.depth_queue.size());
}

void QmArt::queue_warm(const std::string& picture, Warm warm) { warm_.emplace_back(picture, warm); }

double QmArt::warm(double budget_ms, const qm::gfx::preload::Clock& clock) {
    if (warm_.empty()) return 0;
    using qm::gfx::preload::ArtKind;
    budget::Allowance allowance(budget_ms, qm::gfx::preload::COUNTED_UPLOADS, [&clock] { return clock.now(); });
    std::deque<qm::gfx::preload::Pending> pending;
    for (const auto& [path, w] : warm_) {
        const ArtKind kind = w.kind == Warm::Terrain    ? ArtKind::Terrain
                             : w.kind == Warm::Portrait ? ArtKind::Portrait
                                                        : ArtKind::Item;
        pending.push_back({path, kind, w.id, {}});
    }
    warm_.clear();
    struct Up final : qm::gfx::preload::Uploader {
        QmArt& art;
        explicit Up(QmArt& a) : art(a) {}
        void upload(const qm::gfx::preload::Pending& p) override {
            if (p.kind == ArtKind::Terrain) art.terrain(uint8_t(p.id));
            else if (p.kind == ArtKind::Portrait) art.unit_portrait(p.id);
            else art.item_icon(p.id);
        }
    } up(*this);
    qm::gfx::preload::upload_within_budget(pending, allowance, up, clock);
    for (const auto& p : pending)
        warm_.emplace_back(p.path, Warm{p.kind == ArtKind::Terrain    ? Warm::Terrain
                                        : p.kind == ArtKind::Portrait ? Warm::Portrait
                                                                      : Warm::ItemIcon,
                                        p.id});
    return allowance.used_ms();
}

std::optional<chrome::Texture> sprite_texture(const qm::gfx::Image& picture) {
    auto t = chrome::make_texture(picture);
    if (t) sprite_alpha::register_alpha(t->id, picture);
    return t;
}

bool building_cards_from(const char* value) { return value && platform::trim(value) == "1"; }

bool building_cards_on() {
    if (const std::optional<bool> set = BUILDING_CARDS.slot()) return *set;
    static const bool ON = building_cards_from(std::getenv("MORVEK_BUILDING_CARDS"));
    return ON;
}

namespace {
void walk(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out, int depth) {
    if (depth > 64) return;  // a folder loop through links ends here
    std::vector<std::pair<std::filesystem::path, std::optional<std::filesystem::path>>> entries;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code dec;
        if (it->is_directory(dec)) entries.emplace_back(it->path(), std::nullopt);
    }
    for (const auto& [name, stored] : qm::stored::list(folder)) entries.emplace_back(folder / name, stored.path);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [path, stored] : entries) {
        if (!stored) {
            walk(path, out, depth + 1);
            continue;
        }
        const std::string ext = ::text::ascii::lower(path.extension().string());
        if (ext == ".lit" || ext == ".ugs" || ext == ".spi" || ext == ".bmp") out.push_back(*stored);
    }
}
}  // namespace

void graphics_files(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out) {
    walk(folder, out, 0);
}

}  // namespace ui::qm_art
