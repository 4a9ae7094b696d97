// The art cache: source-game numbers of the program's units, tokens, the
// placeholders' geometry and colours on the recording backend, the cached
// locked portraits and figures, own pictures, MORVEK_ASSETS and the preload
// list of an install.
#include "ui/kit/controls/assets/assets.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "ui/kit/controls/assets/announce.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/shell/headless_shell.hpp"

namespace ui::assets {
namespace {

namespace fs = std::filesystem;
using shell::Color;
using shell::Rect;

qm::data::UnitDef unit(uint32_t id, std::string name, qm::data::Extra extra = {}) {
    qm::data::UnitDef u;
    u.global_index = id;
    u.name = std::move(name);
    u.hits = 10;
    u.extra = std::move(extra);
    return u;
}
qm::data::ArtefactDef item(uint32_t id, qm::data::ArtefactType type, int32_t heals = 0, qm::data::Extra extra = {}) {
    qm::data::ArtefactDef d;
    d.global_index = id;
    d.type = type;
    if (heals) d.f_mods[qm::data::Stat::Hits] = heals;
    d.extra = std::move(extra);
    return d;
}

std::shared_ptr<const rules::content::Content> content() {
    using T = qm::data::ArtefactType;
    std::vector<qm::data::UnitDef> units = {unit(1, "archer", {{"Key", "archer"}}),
                                            unit(2, "дракон", {{"Key", "dragon"}}), unit(3, "soldier"),
                                            unit(4, "x", {{"NameRu", "икс"}})};
    units[2].attack_shot = 5;
    units[3].magic_power = 3;
    units[3].magic = qm::data::MagicKind::LifeMagic;
    std::vector<qm::data::ArtefactDef> items = {item(10, T::Potion, 20), item(11, T::Potion), item(12, T::Ring),
                                                item(13, T::Shield, 0, {{"Key", "buckler"}}),
                                                item(14, T::Helm, 0, {{"Key", "../outside"}})};
    return std::make_shared<const rules::content::Content>(std::move(units), std::move(items),
                                                           std::vector<qm::data::SpellDef>{}, qm::data::GlobalOptions{},
                                                           rules::formation::Formation{true, 6});
}

Color rgb(float r, float g, float b, float a = 1) { return {r / 255, g / 255, b / 255, a}; }
bool near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f &&
           std::abs(a.a - b.a) < 0.01f;
}
Color colour_of(const shell::Vertex& v) {
    return {v.color[0] / 255.f, v.color[1] / 255.f, v.color[2] / 255.f, v.color[3] / 255.f};
}

TEST(ArtCache, SourceNumbersOfTheProgramsUnits) {
    const auto c = content();
    EXPECT_EQ(Assets::qm_id(*c, 1), 21u);
    EXPECT_EQ(Assets::qm_id(*c, 2), std::nullopt);
    EXPECT_EQ(Assets::qm_id(*c, 3), 3u) << "the source game's units keep their numbers";
    EXPECT_EQ(Assets::qm_id(*c, 4), 4u) << "extra entries without a key";
    EXPECT_EQ(Assets::qm_id(*c, 99), 99u) << "a unit the content lacks is not read past";
}

TEST(ArtCache, TokensByKindAndName) {
    const auto c = content();
    EXPECT_EQ(token(*c, 1), (Token{rgb(185, 170, 150), "A"}));
    EXPECT_EQ(token(*c, 2), (Token{rgb(185, 170, 150), "Д"}));
    EXPECT_EQ(token(*c, 3), (Token{rgb(110, 180, 120), "S"}));
    EXPECT_EQ(token(*c, 4), (Token{rgb(150, 120, 220), "X"}));
}

struct Drawn : ::testing::Test, morvek_test::ArtScreen {
    Assets assets;
    void SetUp() override {
        open();
        shell.begin_frame();
        assets.content = content();
        assets.pictures_for = assets.content->lineage;
    }
    void TearDown() override { close(); }
    shell::RecordingGpu& gpu() {
        shell.recording().flush();
        return shell.recording();
    }
    std::vector<shell::RecordedQuad> quads_in(Color c) {
        std::vector<shell::RecordedQuad> out;
        for (const auto& q : gpu().quads())
            if (near(q.color, c)) out.push_back(q);
        return out;
    }
};

TEST_F(Drawn, ItemPlaceholdersByKindAndHealing) {
    struct Case {
        uint32_t item;
        Color colour;
    };
    for (const Case& c : {Case{10, rgb(220, 70, 70)}, Case{11, rgb(200, 120, 230)}, Case{12, rgb(230, 200, 80)},
                          Case{13, rgb(150, 100, 60)}, Case{77, rgb(200, 200, 170)}}) {
        shell.recording().clear_records();
        assets.draw_item(c.item, 100, 50, 50);
        const auto sq = quads_in(c.colour);
        ASSERT_EQ(sq.size(), 1u) << c.item;
        EXPECT_EQ(sq[0].rect, (Rect{106, 56, 38, 38})) << c.item;
        EXPECT_EQ(quads_in({0, 0, 0, 1}).size() >= 4, true) << "the outline";
    }
}

TEST_F(Drawn, AnItemTheContentLacksIsMarkedOtherThanAPlainItem) {
    const auto glyphs = [&](uint32_t item) {
        shell.recording().clear_records();
        assets.draw_item(item, 100, 50, 50);
        std::vector<std::pair<Rect, Rect>> out;
        for (const auto& q : gpu().quads())
            if (near(q.color, {0, 0, 0, 1})) out.emplace_back(q.rect, q.source);
        return out;
    };
    const auto unknown = glyphs(250);
    ASSERT_GT(unknown.size(), 4u) << "the outline and the mark";
    assets.content.reset();
    EXPECT_NE(glyphs(250), unknown) << "without content the plain mark is drawn";
}

TEST_F(Drawn, PortraitBandsAndTheTokensFigure) {
    assets.draw_portrait(2, false, {10, 20, 80, 160});
    const auto& q = gpu().quads();
    ASSERT_GE(q.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const float t = float(i) / 7;
        EXPECT_EQ(q[size_t(i)].rect, (Rect{10, 20 + 160 * float(i) * 0.125f, 80, 20.5f})) << i;
        EXPECT_TRUE(near(q[size_t(i)].color, rgb(70 + 100 * t, 110 + 80 * t, 170 + 45 * t))) << i;
    }
    // The body's trapezoid: top edge at y + h/2 + 0.12u, bottom at y + h, u = 80.
    const float cx = 50, u = 80;
    float top = 1e9f, bottom = -1e9f, left = 1e9f, right = -1e9f, head_top = 1e9f;
    bool head = false;
    for (const auto& m : gpu().meshes()) {
        for (const auto& v : m.vertices) {
            if (!near(colour_of(v), rgb(185, 170, 150))) continue;
            if (m.vertices.size() == 3 || m.indices.size() == 3) {
                top = std::min(top, v.position[1]);
                bottom = std::max(bottom, v.position[1]);
                left = std::min(left, v.position[0]);
                right = std::max(right, v.position[0]);
            } else {
                head = true;
                head_top = std::min(head_top, v.position[1]);
            }
        }
    }
    EXPECT_NEAR(top, 20 + 80 + 0.12f * u, 1e-3);
    EXPECT_NEAR(bottom, 180, 1e-3);
    EXPECT_NEAR(left, cx - 0.42f * u, 1e-3);
    EXPECT_NEAR(right, cx + 0.42f * u, 1e-3);
    ASSERT_TRUE(head);
    EXPECT_NEAR(head_top, 20 + 80 - 0.06f * u - 0.22f * u, 0.5);

    shell.recording().clear_records();
    assets.draw_portrait(2, true, {0, 0, 80, 80});
    EXPECT_TRUE(near(gpu().quads()[7].color, rgb(210, 160, 120)));
}

TEST_F(Drawn, ALockedPortraitWithoutArtIsThePlaceholderUnderABrownVeil) {
    assets.draw_portrait_locked(3, false, {0, 0, 60, 60});
    const auto veil = quads_in({0.2f, 0.1f, 0, 0.6f});
    ASSERT_EQ(veil.size(), 1u);
    EXPECT_EQ(veil[0].rect, (Rect{0, 0, 60, 60}));
    EXPECT_EQ(gpu().quads().back().rect, (Rect{0, 0, 60, 60}));
}

// Source art from memory that counts its frame lookups.
struct CountingArt final : qm_art::ArtSource {
    std::map<uint32_t, size_t> frames{{21, 0}, {3, 1}};
    int asked = 0;
    std::vector<qm::gfx::Image> pictures;
    CountingArt() {
        for (int i = 0; i < 2; ++i) {
            qm::gfx::Image p = qm::gfx::blank(2, 2);
            for (size_t k = 0; k < p.rgba.size(); ++k) p.rgba[k] = uint8_t(40 * i + k);
            pictures.push_back(p);
        }
    }
    qm::QmResult<qm::gfx::preload::Pictures> sheet(const std::string&) override {
        return std::make_shared<const std::vector<qm::gfx::Image>>(pictures);
    }
    qm::QmResult<std::vector<qm::gfx::Image>> graphic(const std::string&) override { return pictures; }
    qm::QmResult<qm::gfx::ObjectSprites> map_objects() override {
        return base::err(qm::QmError(qm::QmError::Io::invalid_data("none")));
    }
    qm::QmResult<qm::gfx::Image> terrain_texture(uint8_t) override {
        return base::err(qm::QmError(qm::QmError::Io::invalid_data("none")));
    }
    std::optional<size_t> unit_picture_frame(uint32_t unit) override {
        ++asked;
        auto it = frames.find(unit);
        return it == frames.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<uint64_t> artefact_icon_frame(uint32_t) override { return std::nullopt; }
};

TEST_F(Drawn, LockedPortraitsAndFiguresAreMadeOncePerUnitAbsenceIncluded) {
    auto src = std::make_unique<CountingArt>();
    CountingArt* counting = src.get();
    assets.art = std::make_shared<qm_art::QmArt>(std::move(src));
    auto round = [&] {
        assets.draw_portrait_locked(1, false, {0, 0, 40, 40});  // archer: source unit 21
        assets.draw_portrait_locked(4, false, {0, 0, 40, 40});  // no frame: the placeholder
        EXPECT_TRUE(assets.figure(3));
        EXPECT_FALSE(assets.figure(4));
        EXPECT_FALSE(assets.figure(2)) << "no source number";
    };
    round();
    // Unit 21 locked, 4 locked and as a plain portrait, 3 and 4 as figures.
    EXPECT_EQ(counting->asked, 5);
    // Texture numbers run on: a probe before and after counts the ones made.
    const std::vector<uint8_t> px(4, 0);
    const auto probe = [&] { return gpu().create_texture(1, 1, px, shell::Filter::Nearest); };
    const auto before = probe();
    round();
    round();
    EXPECT_EQ(counting->asked, 5);
    EXPECT_EQ(probe(), before + 1) << "nothing converted again";
    EXPECT_EQ(assets.figure(3), assets.figure(3));
    const auto cached =
        assets.art->picture({qm_art::ArtKey::PortraitLocked, 21}, [] { return std::optional<chrome::Texture>(); });
    ASSERT_TRUE(cached);
    const auto* locked = gpu().texture(cached->id);
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->filter, shell::Filter::Linear);
    for (size_t i = 3; i < locked->rgba.size(); i += 4) EXPECT_EQ(locked->rgba[i], 255);
}

void write_png(const fs::path& path, uint32_t w, uint32_t h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = w;
    img.height = h;
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(size_t(w) * h * 4, 200);
    ASSERT_TRUE(png_image_write_to_file(&img, path.c_str(), 0, px.data(), 0, nullptr));
}

TEST_F(Drawn, OwnPicturesOnlyForTheirContentAndOnlyFromPlainKeys) {
    morvek_test::TempDir tmp{"own-art"};
    const fs::path art = tmp / "art";
    fs::create_directories(art);
    write_png(art / "unit3.png", 4, 4);
    write_png(art / "buckler.png", 4, 4);
    morvek_test::write_file(art / "item12.png", "not a png");
    write_png(tmp / "outside.png", 4, 4);  // what the key "../outside" would reach
    const auto c = content();
    {
        morvek_test::EnvVar dir{"MORVEK_ASSETS", art.string()};
        ::testing::internal::CaptureStderr();
        assets = Assets::load_with(nullptr, c);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("could not load " + (art / "item12.png").string() + ": "), std::string::npos) << log;
    }
    EXPECT_EQ(assets.unit_pictures.size(), 1u);
    EXPECT_EQ(assets.item_pictures.size(), 1u);
    EXPECT_TRUE(assets.item_pictures.count(13)) << "not the key that leaves the folder";
    shell.recording().clear_records();
    assets.draw_portrait(3, false, {0, 0, 100, 100});
    const auto& q = gpu().quads();
    EXPECT_EQ(q.back().rect, (Rect{10, 10, 80, 80})) << "at 80% inside the gradient";
    EXPECT_EQ(q.back().texture, assets.unit_pictures.at(3).id);

    for (const char* key : {"3", "a_b-c.d", "Ab9"}) EXPECT_TRUE(usable_key(key)) << key;
    for (const char* key : {"", ".", "..", "../x", "a/b", "/etc/passwd", "a b", "ключ"})
        EXPECT_FALSE(usable_key(key)) << key;
}

// As play has them: pictures loaded for the built-in content, a game built
// from it (a copy with its rule switches), and a mod's content built afresh.
TEST_F(Drawn, OwnPicturesFollowAGameBuiltFromTheirContentButNotAnotherBuild) {
    morvek_test::TempDir tmp{"own-art-play"};
    const auto builtin = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    ASSERT_FALSE(builtin->units.empty());
    const uint32_t unit = builtin->units.front().global_index;
    write_png(tmp / (builtin->unit_key(unit) + ".png"), 4, 4);
    {
        morvek_test::EnvVar dir{"MORVEK_ASSETS", tmp.path().string()};
        assets = Assets::load_with(nullptr, builtin);
    }
    ASSERT_EQ(assets.unit_pictures.count(unit), 1u) << builtin->unit_key(unit);
    const shell::TextureId own = assets.unit_pictures.at(unit).id;
    const auto drawn = [&](std::shared_ptr<const rules::content::Content> c) {
        assets.content = std::move(c);
        shell.recording().clear_records();
        assets.draw_portrait(unit, false, {0, 0, 100, 100});
        for (const auto& quad : gpu().quads())
            if (quad.texture == own) return true;
        return false;
    };
    rules::content::ExperimentalRules switched;
    switched.set_fixes(true);
    const struct {
        const char* what;
        std::shared_ptr<const rules::content::Content> content;
        bool own;
    } cases[] = {
        {"the content they were loaded for", builtin, true},
        {"a game's copy with its rule switches",
         std::make_shared<const rules::content::Content>(builtin->with_experimental(switched)), true},
        {"a copy with another formation",
         std::make_shared<const rules::content::Content>(builtin->with_formation({false, 4})), true},
        {"a mod's content, built afresh",
         std::make_shared<const rules::content::Content>(rules::content::Content::builtin()), false},
    };
    for (const auto& c : cases) EXPECT_EQ(drawn(c.content), c.own) << c.what;
}

TEST_F(Drawn, APictureLargerThanTheGpuTakesIsNotLoaded) {
    morvek_test::TempDir tmp{"big-art"};
    write_png(tmp / "wide.png", 70, 1);
    shell.recording().set_max_texture_size(64);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(load_png(tmp / "wide.png"));
    EXPECT_FALSE(load_png(tmp / "missing.png"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("could not load " + (tmp / "wide.png").string() + ": 70x1 does not fit"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("missing.png"), std::string::npos) << "a missing file is silent";
}

TEST(Preload, TheListHoldsExactlyThePresentFilesInOrder) {
    morvek_test::TempDir tmp{"preload"};
    const fs::path g = tmp / "Graphics";
    for (const char* f : {"Textures/water.lit", "Textures/Ice.lit", "Units/Knight.UGS", "Units/notes.txt",
                          "Objects/Icons.ugs", "Objects/Items.ugs", "Windows/MM_Icons.ugs"}) {
        fs::create_directories((g / f).parent_path());
        morvek_test::write_file(g / f, "x");
    }
    qm::install::QmInstall install;
    install.folder = tmp.path();
    install.unit_frames = {{5, 0}, {9, 1}};
    install.artefacts.resize(1);
    install.artefacts[0].global_index = 40;
    const std::vector<std::string> list = preload_list(install);
    const std::vector<std::string> want = {
        (g / "Textures/water.lit").string(), (g / "Textures/Ice.lit").string(), (g / "Units/Knight.UGS").string(),
        (g / "Windows/MM_Icons.ugs").string(), (g / "Objects/Icons.ugs").string(), (g / "Objects/Items.ugs").string(),
        // Then the graphics files of the whole folder, by path.
        (g / "Objects/Icons.ugs").string(), (g / "Objects/Items.ugs").string(), (g / "Textures/Ice.lit").string(),
        (g / "Textures/water.lit").string(), (g / "Units/Knight.UGS").string(), (g / "Windows/MM_Icons.ugs").string()};
    EXPECT_EQ(list, want);
    const auto held = held_list(install);
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(held[0].second, (qm_art::Warm{qm_art::Warm::Terrain, 1}));
    EXPECT_EQ(held[1].second, (qm_art::Warm{qm_art::Warm::Terrain, 15}));
    EXPECT_EQ(held[2], (std::pair{(g / "Objects/Icons.ugs").string(), qm_art::Warm{qm_art::Warm::Portrait, 5}}));
    EXPECT_EQ(held[4].second, (qm_art::Warm{qm_art::Warm::ItemIcon, 40}));
}

}  // namespace
}  // namespace ui::assets
