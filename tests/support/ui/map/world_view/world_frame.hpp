// One world-map frame for the map's reference pictures: drawn into the
// window over the map's dark ground colour and read back; and the check
// against a picture under tests/data/ui/world_view.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/reference_picture.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"
#include "ui/shell/shell.hpp"
#include "ui/map/world_view/camera.hpp"
#include "ui/map/world_view/draw_world.hpp"

namespace morvek_test {

// The request for the game at its hero, zoom 1: `fill` adds to it and draws.
inline ui::shell::Image world_frame(ui::shell::Shell& window, const rules::playthrough::Game& g,
                                    const std::function<void(ui::world_view::WorldDraw&)>& fill) {
    using namespace ui::world_view;
    window.begin_frame();
    ui::frame_input::begin_frame();
    window.gpu().clear({10 / 255.0f, 12 / 255.0f, 10 / 255.0f, 1});
    WorldDraw r;
    r.game = &g;
    r.camera = Camera::looking_in(g, map_area(), 1, hero_display_pos(g));
    fill(r);
    window.gpu().flush();
    ui::shell::Image img = window.gpu().read_screen();
    window.end_frame();
    return img;
}

// `name` relative to tests/data/ui/world_view.
inline void expect_world_picture(const std::string& name, const ui::shell::Image& img) {
    EXPECT_TRUE(matches_reference(std::string(MORVEK_TEST_DATA) + "/ui/world_view/" + name, img));
}

}  // namespace morvek_test
