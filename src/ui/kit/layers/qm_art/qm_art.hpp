// The one holder of the source game's art for drawing: the install's
// pictures made into textures on demand (terrain by ground code, unit
// portraits, item icons, figure sheets and their ground shadows), the
// minimap colour of each ground code, the map objects and their atlas, and
// the queue of uploads warmed ahead within a frame budget. Everything is
// kept for the holder's life, absences included. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "formats/qm/error.hpp"
#include "formats/qm/gfx/image.hpp"
#include "formats/qm/gfx/objects.hpp"
#include "formats/qm/gfx/preload.hpp"
#include "services/depth/work/work.hpp"
#include "formats/qm/install/install.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/layers/qm_art/atlas.hpp"
#include "ui/kit/layers/qm_art/shadow_atlas.hpp"
#include "ui/kit/draw/thumbs/thumbs.hpp"
#include "ui/kit/layers/terrain/terrain.hpp"

namespace ui::qm_art {

// What the holder asks of an install; tests hand in pictures from memory.
class ArtSource {
public:
    virtual ~ArtSource() = default;
    // An install file decoded through the shared picture store.
    virtual qm::QmResult<qm::gfx::preload::Pictures> sheet(const std::string& rel) = 0;
    virtual qm::QmResult<std::vector<qm::gfx::Image>> graphic(const std::string& rel) = 0;
    virtual qm::QmResult<qm::gfx::ObjectSprites> map_objects() = 0;
    virtual qm::QmResult<qm::gfx::Image> terrain_texture(uint8_t code) = 0;
    virtual std::optional<size_t> unit_picture_frame(uint32_t unit) = 0;
    virtual std::optional<uint64_t> artefact_icon_frame(uint32_t item) = 0;
    // The water animation's frames; a source without them has none.
    virtual qm::QmResult<std::vector<qm::gfx::Image>> water_frames() { return std::vector<qm::gfx::Image>(); }
};

// The loaded install's art.
class InstallArt final : public ArtSource {
public:
    explicit InstallArt(qm::install::QmInstall install) : install_(std::move(install)) {}
    qm::QmResult<qm::gfx::preload::Pictures> sheet(const std::string& rel) override;
    qm::QmResult<std::vector<qm::gfx::Image>> graphic(const std::string& rel) override;
    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override;
    qm::QmResult<qm::gfx::Image> terrain_texture(uint8_t code) override;
    std::optional<size_t> unit_picture_frame(uint32_t unit) override;
    std::optional<uint64_t> artefact_icon_frame(uint32_t item) override;
    qm::QmResult<std::vector<qm::gfx::Image>> water_frames() override;
    const qm::install::QmInstall& install() const { return install_; }

private:
    qm::install::QmInstall install_;
};

struct ArtKey {
    enum Tag : uint8_t { Portrait = 0, PortraitLocked = 1, Figure = 2, ItemIcon = 3, Terrain = 4, Object = 5 };
    Tag tag = Portrait;
    uint32_t payload = 0;  // unit or item id, ground code, or first code * 256 + second code
    bool operator==(const ArtKey&) const = default;
};
struct ArtKeyHash {
    size_t operator()(const ArtKey& k) const { return std::hash<uint64_t>()(uint64_t(k.tag) << 32 | k.payload); }
};

// One queued upload: a terrain texture, a unit portrait or an item icon.
struct Warm {
    enum Kind : uint8_t { Terrain = 0, Portrait = 1, ItemIcon = 2 };
    Kind kind = Terrain;
    uint32_t id = 0;
    bool operator==(const Warm&) const = default;
};

struct FigureShadow {
    chrome::Texture silhouette;
    chrome::Texture blurred;
    float frame = 0;
};

struct FigureFrames {
    uint32_t size = 0;
    std::vector<qm::gfx::Image> frames;  // 64 square frames of one size
};

using PictureList = std::shared_ptr<const std::vector<qm::gfx::Image>>;

class QmArt final : public thumbs::Source {
public:
    explicit QmArt(std::unique_ptr<ArtSource> source);
    // Frees the textures it made, on the GPU that made them; a holder that
    // outlives its GPU frees nothing.
    ~QmArt() override;
    QmArt(QmArt&&) noexcept = default;
    QmArt& operator=(QmArt&&) = delete;
    // Unique for the run, never 0: drawing caches key the art by it, as a
    // texture number may come back for a later holder's picture.
    uint64_t generation() const { return generation_; }
    static QmArt load(qm::install::QmInstall install);
    // The install the environment names, or none (logged) and the callers
    // draw placeholders.
    static std::optional<QmArt> from_env();

    // The file decoded, or an empty list with "Quelmarch art: " + label + ": " + the error.
    PictureList sheet(const std::string& label, const std::string& rel);

    std::optional<chrome::Texture> terrain(uint8_t code);
    std::optional<chrome::Texture> unit_portrait(uint32_t unit);
    std::optional<chrome::Texture> item_icon(uint32_t item);

    std::optional<FigureFrames> figure_frames(const std::string& name);
    std::optional<chrome::Texture> figure_sheet_texture(const std::string& name);
    std::optional<FigureShadow> figure_shadow(const std::string& name);

    std::optional<std::array<uint8_t, 3>> minimap_ground(uint8_t code, int32_t x, int32_t y);

    // The ground drawing, made on the first ground drawing from the 16
    // terrain pictures and the water frames; none (logged once) without any.
    std::optional<terrain::TerrainLayer>& terrain_layer();

    const qm::gfx::ObjectSprites& map_objects();
    // Built on first use; none when the map objects do not fit.
    const std::optional<Atlas>& atlas();
    // The buildings' lit-window masks laid out like the atlas texture (red
    // 255 over each building picture, green its glow), built on first use;
    // none without an atlas or when it would pass 65,535 texels a side.
    const std::optional<chrome::Texture>& window_mask();
    // The silhouettes of every map-object picture, sharp and soft, built on
    // first use; none when they cannot be packed.
    const std::optional<ShadowAtlas>& shadow_atlas();

    // Queues uploads whose pictures the preload workers decode ahead.
    void queue_warm(const std::string& picture, Warm warm);
    const std::deque<std::pair<std::string, Warm>>& warm_queue() const { return warm_; }
    // Uploads queued pictures within the budget; answers the ms spent.
    double warm(double budget_ms, const qm::gfx::preload::Clock& clock = qm::gfx::preload::steady_clock());

    // One step of the depth-card work, once per frame before the map draws;
    // `allowed` is false in the view modes that show no cards. Without a
    // model, or when the service would not start, it looks again after
    // DEPTH_RETRY_FRAMES frames or as soon as a model download ends.
    void depth_tick(bool allowed);
    static constexpr uint32_t DEPTH_RETRY_FRAMES = 300;
    using DepthStart = std::function<std::optional<depth::work::Service>(
        const std::filesystem::path& model, const std::optional<std::filesystem::path>& folder)>;
    // How the service starts (depth::work::Service::start; tests hand in a worker).
    void set_depth_start(DepthStart start) { depth_start_ = std::move(start); }
    const std::optional<depth::work::Service>& depth_service() const { return depth_; }

    // A map object's decoration picture (kind 0) as a texture, cached.
    std::optional<chrome::Texture> object_texture(uint8_t first, uint8_t second);

    // The studio's thumbnails: the pictures behind the cached textures.
    std::optional<qm::gfx::Image> figure_sheet(const std::string& name) override;
    std::optional<qm::gfx::Image> object(uint8_t first, uint8_t second) override;
    bool building_atlas() override { return atlas().has_value(); }
    // The first frame of the building code's pictures in the atlas.
    std::optional<thumbs::AtlasRect> building_rect(uint8_t code) override;
    // The atlas's full-size pictures as packed into its texture.
    std::optional<qm::gfx::Image> building_pixels() override;

    // The lists of pictures, filled on first use.
    PictureList portraits();
    PictureList figures();
    PictureList item_icons();

    // The art cache's own pictures (locked portraits, figures), kept with
    // their absence like every other.
    std::optional<chrome::Texture> picture(ArtKey key, const std::function<std::optional<chrome::Texture>()>& make) {
        return cached(key, make);
    }
    std::optional<size_t> unit_picture_frame(uint32_t unit) { return source_->unit_picture_frame(unit); }
    // The install behind the art; none for art from memory.
    const qm::install::QmInstall* install() const;
    // The preloaded pictures held for the first screens; ui::assets::announce_install swaps them.
    std::vector<std::pair<std::string, Warm>> held;

private:
    // The GPU the textures were made on (0: none made yet); a moved-from
    // holder owns nothing to free.
    struct MadeOn {
        uint64_t gpu = 0;
        bool owner = true;
        MadeOn() = default;
        MadeOn(MadeOn&& o) noexcept : gpu(std::exchange(o.gpu, 0)), owner(std::exchange(o.owner, false)) {}
        MadeOn& operator=(MadeOn&&) = delete;
    };
    // Notes the GPU textures are about to be made on.
    void making();
    void release();

    std::optional<chrome::Texture> cached(ArtKey key, const std::function<std::optional<chrome::Texture>()>& make);
    const std::optional<qm::gfx::Image>& minimap_source(uint8_t code);

    uint64_t generation_;
    MadeOn made_;
    std::unique_ptr<ArtSource> source_;
    PictureList portraits_, figures_, items_;
    std::optional<qm::gfx::ObjectSprites> objects_;
    std::optional<std::optional<Atlas>> atlas_;
    std::optional<std::optional<chrome::Texture>> window_mask_;
    std::optional<std::optional<ShadowAtlas>> shadow_atlas_;
    std::optional<std::array<std::optional<qm::gfx::Image>, 16>> minimap_;
    std::optional<std::optional<terrain::TerrainLayer>> terrain_layer_;
    std::unordered_map<ArtKey, std::optional<chrome::Texture>, ArtKeyHash> textures_;
    std::unordered_map<std::string, std::optional<chrome::Texture>> figure_sheets_;
    std::unordered_map<std::string, std::optional<FigureShadow>> figure_shadows_;
    std::unordered_map<std::string, std::optional<FigureFrames>> figure_frames_;
    std::deque<std::pair<std::string, Warm>> warm_;
    std::optional<depth::work::Service> depth_;
    DepthStart depth_start_ = depth::work::Service::start;
    // The frames left before the model is looked for again, and the
    // downloads counted at the last look.
    uint32_t depth_wait_ = 0;
    uint64_t depth_downloads_ = 0;
};

// The mask texels: (0, 0, 0, 255), and over each building picture with a
// mask (255, glow, 0, 255); none for a side of 65,536 or more.
std::optional<std::vector<uint8_t>> window_mask_texels(const Atlas& atlas,
                                                       const std::vector<qm::gfx::ObjectSprite>& sprites);
// A texture of the picture (linear), its alpha registered for exact picking;
// none when a side passes 65,535 or it has no pixels.
std::optional<chrome::Texture> sprite_texture(const qm::gfx::Image& picture);
// "Quelmarch art: map figures: " + the error, and an empty list.
std::vector<qm::gfx::Image> or_log(qm::QmResult<std::vector<qm::gfx::Image>> loaded);
// 64 frames, all square and of one size, in an 8 x 8 grid.
std::optional<FigureFrames> figure_grid(std::vector<qm::gfx::Image> frames);
qm::gfx::Image sheet_of(const FigureFrames& frames);
// The (r, g, b) average of 16 samples of a ground texture around a cell.
std::optional<std::array<uint8_t, 3>> ground_colour(const qm::gfx::Image& texture, int32_t x, int32_t y);

// The stored paths of the picture files under an install folder, sorted by
// path and walked depth first (extensions lit, ugs, spi and bmp).
void graphics_files(const std::filesystem::path& folder, std::vector<std::filesystem::path>& out);

}  // namespace ui::qm_art
