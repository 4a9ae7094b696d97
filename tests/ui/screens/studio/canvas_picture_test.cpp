// The coast map's layers drawn by the real GL window off screen, without art
// (the world map's plain ground near, the minimap's far; colour shapes,
// circles, a sleeping army's "z") and with
// generated art (ground renderer, atlas pictures), near and far, against
// reference pictures.
#include <gtest/gtest.h>

#include <fstream>

#include "authoring/studio/map_fixture.hpp"
#include "support/ui/kit/map_fixture_art.hpp"
#include "support/ui/kit/window_picture.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"
#include "ui/screens/studio/canvas/layers.hpp"

namespace {

namespace canvas = ui::studio::canvas;

// The coast fixture with a sleeping army, compiled as the studio's build does.
const pack_tools::compile::Compiled& coast() {
    static const pack_tools::compile::Compiled c = [] {
        morvek_test::TempDir dir("studio-canvas");
        std::filesystem::copy(studio_map_test::data("pkg_small"), dir.path(), std::filesystem::copy_options::recursive);
        std::ofstream(dir.path() / "maps/coast/map.toml", std::ios::app)
            << "\n[[army]]\nid = \"sleepers\"\nname = \"coast.army.guards.name\"\ncell = [20, 15]\nfaction = "
               "\"enemy\"\n"
               "model = \"inactive\"\ntroops = [{ unit = \"qm:militiaman\", count = 2 }]\n";
        return studio_map_test::compiled(studio_map_test::parsed(dir.path()), "coast");
    }();
    return c;
}

void draw_coast(ui::qm_art::QmArt* art, float zoom) {
    const qm::qmm::Scenario& map = coast().scenario;
    canvas::Overview overview;
    canvas::DrawCache cache;
    const canvas::Cam cam{true, 0, 0, 1280, 800, 20, 18, zoom};
    ui::shell::Gpu* gpu = ui::sharp::gpu();
    const std::optional<ui::shell::TextureId> minimap = gpu ? overview.texture_for(*gpu, map, 1) : std::nullopt;
    canvas::draw_map_layers(map, 1, art, cam, minimap, canvas::LayerFlags{}, cache);
}

const std::string REFERENCES = std::string(MORVEK_TEST_DATA) + "/ui/studio/";

TEST(StudioCanvasPicture, TheCoastWithoutArt) {
    for (const auto& [name, zoom] : {std::pair{"canvas_plain_1.png", 1.0f}, std::pair{"canvas_plain_025.png", 0.25f}}) {
        SCOPED_TRACE(name);
        morvek_test::compare_window(REFERENCES + name, 1280, 800, {}, [zoom = zoom] { draw_coast(nullptr, zoom); });
    }
}

TEST(StudioCanvasPicture, TheCoastWithGeneratedArt) {
    for (const auto& [name, zoom] : {std::pair{"canvas_art_1.png", 1.0f}, std::pair{"canvas_art_025.png", 0.25f}}) {
        SCOPED_TRACE(name);
        morvek_test::compare_window(REFERENCES + name, 1280, 800, {}, [zoom = zoom] {
            ui::qm_art::QmArt art(morvek_test::map::decorated_art());
            draw_coast(&art, zoom);
            if (ui::shell::Gpu* gpu = ui::sharp::gpu()) gpu->flush();
        });
    }
}

}  // namespace
