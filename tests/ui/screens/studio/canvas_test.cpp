// The map drawing's pure parts: the draw list by rows with its window and
// cache key, and the minimap patched cell by cell.
#include <gtest/gtest.h>

#include "ui/screens/studio/canvas/layers.hpp"
#include "ui/shell/recording_gpu.hpp"

namespace {

namespace canvas = ui::studio::canvas;
using canvas::DrawItem;
using canvas::ItemKind;
using canvas::LayerFlags;
using studio::geometry::CellRect;

qm::qmm::MapObject object(uint16_t x, uint16_t y, uint8_t cls = 9) {
    qm::qmm::MapObject o;
    o.x = x, o.y = y, o.object_class = cls;
    return o;
}
qm::qmm::Building building(uint16_t x, uint16_t y, uint8_t type) {
    qm::qmm::Building b;
    b.x = x, b.y = y, b.type_code = type, b.picture_type = type, b.width = b.height = 1;
    return b;
}
qm::qmm::Army army(uint16_t x, uint16_t y) {
    qm::qmm::Army a;
    a.x = x, a.y = y;
    return a;
}

qm::qmm::Scenario map_of(uint32_t w, uint32_t h) {
    qm::qmm::Scenario s;
    s.header.width = w, s.header.height = h;
    s.terrain.assign(size_t(w) * h, 6);
    return s;
}

TEST(StudioCanvasDraw, RowsOrderTheListAndBridgesLieUnderAll) {
    qm::qmm::Scenario s = map_of(20, 20);
    s.objects = {object(5, 5), object(3, 4)};
    s.buildings = {building(5, 5, 13), building(6, 4, 3)};
    s.armies = {army(8, 4)};
    const auto list = canvas::build_draw_list(s, CellRect{0, 0, 19, 19}, false, LayerFlags{});
    const std::vector<DrawItem> want{{5.0f - 1000, ItemKind::Building, 0},
                                     {4, ItemKind::Object, 1},
                                     {4.01f, ItemKind::Building, 1},
                                     {4.02f, ItemKind::Army, 0},
                                     {5, ItemKind::Object, 0}};
    EXPECT_EQ(list, want);
    LayerFlags no_buildings;
    no_buildings.buildings = false;
    EXPECT_EQ(canvas::build_draw_list(s, CellRect{0, 0, 19, 19}, false, no_buildings).size(), 3u);
}

TEST(StudioCanvasDraw, FarOutAFullMapOfObjectsIsLeftOut) {
    qm::qmm::Scenario s = map_of(200, 200);
    for (int i = 0; i < 20000; ++i) s.objects.push_back(object(uint16_t(i % 200), uint16_t(i / 200)));
    const CellRect all{0, 0, 199, 199};
    EXPECT_TRUE(canvas::build_draw_list(s, all, true, LayerFlags{}).empty());
    EXPECT_EQ(canvas::build_draw_list(s, all, false, LayerFlags{}).size(), 20000u);
    s.objects.pop_back();
    EXPECT_EQ(canvas::build_draw_list(s, all, true, LayerFlags{}).size(), 19999u);
}

TEST(StudioCanvasDraw, TheWindowReachesPastTheViewAndTheCacheKeepsItsList) {
    // 640 x 440 at zoom 1 over the middle cell (50, 50): cells 40 to 60 and
    // 40 to 60, one more each side.
    const canvas::Cam cam{true, 0, 0, 640, 440, 50, 50, 1};
    const auto cells = canvas::cell_window(cam, 100, 100);
    ASSERT_TRUE(cells);
    EXPECT_EQ(*cells, (CellRect{39, 39, 61, 61}));
    const CellRect win = canvas::object_window(*cells);
    EXPECT_EQ(win, (CellRect{29, 39, 71, 73})) << "10 each side, 12 below, none above";
    EXPECT_FALSE(canvas::cell_window(canvas::Cam{true, 0, 0, 640, 440, -40, 50, 1}, 100, 100)) << "nothing in view";

    qm::qmm::Scenario s = map_of(100, 100);
    s.objects = {object(29, 50), object(28, 50), object(50, 73), object(50, 74), object(50, 38)};
    canvas::DrawCache cache;
    const auto& first = canvas::draw_list(cache, s, 7, win, false, LayerFlags{});
    ASSERT_EQ(first.size(), 2u);
    cache.items.push_back({99, ItemKind::Army, 9});  // marks the kept list
    EXPECT_EQ(canvas::draw_list(cache, s, 7, win, false, LayerFlags{}).size(), 3u) << "the same key: the kept list";
    EXPECT_EQ(canvas::draw_list(cache, s, 8, win, false, LayerFlags{}).size(), 2u) << "a new objects version";
    cache.items.push_back({99, ItemKind::Army, 9});
    EXPECT_EQ(canvas::draw_list(cache, s, 8, win, true, LayerFlags{}).size(), 2u) << "far out";
    cache.items.push_back({99, ItemKind::Army, 9});
    EXPECT_EQ(canvas::draw_list(cache, s, 8, CellRect{29, 39, 71, 74}, true, LayerFlags{}).size(), 3u)
        << "another window";
    LayerFlags flags;
    flags.armies = false;
    cache.items.push_back({99, ItemKind::Army, 9});
    EXPECT_EQ(canvas::draw_list(cache, s, 8, CellRect{29, 39, 71, 74}, true, flags).size(), 3u) << "other layers";
}

// Counts uploads into existing textures.
class Counting final : public ui::shell::RecordingGpu {
public:
    size_t uploads = 0;
    void update_texture(ui::shell::TextureId t, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                        std::span<const uint8_t> rgba) override {
        ++uploads;
        RecordingGpu::update_texture(t, x, y, w, h, rgba);
    }
};

TEST(StudioCanvasDraw, TheMinimapChangesOnePixelForOneCellAndUploadsOnce) {
    Counting gpu;
    qm::qmm::Scenario s = map_of(3, 2);
    s.terrain = {0, 1, 2, 6, 14, 200};
    canvas::Overview o;
    const auto t = o.texture_for(gpu, s, 1);
    ASSERT_TRUE(t);
    const auto* made = gpu.texture(*t);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->filter, ui::shell::Filter::Nearest);
    const std::vector<uint8_t> want{120, 170, 200, 255, 60,  110, 180, 255, 28,  60,  130, 255,
                                    112, 160, 70,  255, 230, 234, 240, 255, 250, 250, 255, 255};
    EXPECT_EQ(made->rgba, want);
    const std::vector<uint8_t> before = made->rgba;

    s.terrain[4] = 8;
    EXPECT_EQ(o.texture_for(gpu, s, 1), t) << "the same version: the same texture, codes not compared";
    EXPECT_EQ(gpu.uploads, 0u);
    EXPECT_EQ(gpu.texture(*t)->rgba, before);

    EXPECT_EQ(o.texture_for(gpu, s, 2), t);
    EXPECT_EQ(gpu.uploads, 1u);
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += gpu.texture(*t)->rgba[i] != before[i];
    EXPECT_EQ(changed, 3u) << "one pixel: (86, 112, 80) over (230, 234, 240), alpha the same";
    EXPECT_EQ(o.texture_for(gpu, s, 3), t);
    EXPECT_EQ(gpu.uploads, 1u) << "nothing changed: no upload";

    s.terrain.pop_back();
    EXPECT_FALSE(o.texture_for(gpu, s, 4)) << "codes that do not fill the map";
}

}  // namespace
