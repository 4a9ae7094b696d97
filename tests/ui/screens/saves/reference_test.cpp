// The battle's exit windows drawn by the real GL window off screen and
// compared with stored pictures within a small per-channel tolerance: the
// red window over a generated battle picture (the rest of its art drawn
// as fallbacks), the same with the copy notice and on a 320-pixel screen,
// and the marble window that stands in without the picture; the map
// import's replace question, the saves move's offer and its count, and the
// game download half way. After a
// deliberate change of the drawing, regenerate them with
//   scripts/saves-references.sh
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/ui/kit/chrome/pictures.hpp"
#include "support/ui/kit/window_picture.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/screens/saves/battle_exit.hpp"
#include "ui/kit/saves_move/saves_move.hpp"

namespace {

// A dusk field with two dark banners: something to tell the picture by.
qm::gfx::Image battle_picture() {
    qm::gfx::Image img;
    img.width = 624;
    img.height = 232;
    img.rgba.resize(size_t(img.width) * img.height * 4);
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            const float t = float(y) / float(img.height);
            const bool ground = y > 150 + uint32_t(10 * std::sin(float(x) / 40));
            const bool banner = (x > 140 && x < 160 && y > 60 && y < 170) || (x > 460 && x < 480 && y > 50 && y < 170);
            p[0] = banner ? 40 : ground ? uint8_t(70 + 30 * t) : uint8_t(200 - 90 * t);
            p[1] = banner ? 20 : ground ? uint8_t(60 + 20 * t) : uint8_t(110 - 50 * t);
            p[2] = banner ? 20 : ground ? 30 : uint8_t(70 + 40 * t);
            p[3] = 255;
        }
    return img;
}

void compare(const char* name, uint32_t w, uint32_t h, bool picture, const std::function<void()>& draw) {
    const std::string path = std::string(MORVEK_TEST_DATA) + "/ui/saves/" + name + ".png";
    morvek_test::compare_window(path, w, h, [&] {
        if (picture) morvek_test::memory_pictures().put("Graphics/Windows/S_Battle.lit", battle_picture());
    }, draw);
}

ui::saves::ExitResult exit_frame(bool retreat, std::optional<std::string_view> notice = std::nullopt) {
    bool ask = false;
    return ui::saves::battle_exit_dialog(ask, retreat, notice);
}

TEST(SavesReference, TheRedBattleExitWindow) {
    compare("battle_exit", 1280, 800, true, [] { (void)exit_frame(true); });
}

TEST(SavesReference, TheRedWindowShowsTheCopyNoticeInPlaceOfTheWarning) {
    compare("battle_exit_notice", 1280, 800, true, [] {
        (void)exit_frame(false, "Battle code copied (412 characters): paste it in a chat or in «Custom battle».");
    });
}

TEST(SavesReference, TheRedWindowOnANarrowScreenKeepsItsRowInside) {
    compare("battle_exit_narrow", 320, 480, true, [] { (void)exit_frame(true); });
}

TEST(SavesReference, TheMarbleWindowStandsInWithoutThePicture) {
    compare("battle_exit_plain", 1280, 800, false, [] { (void)exit_frame(true); });
}

TEST(SavesReference, TheMapImportAsksBeforeReplacingMaps) {
    ui::map_import::MODAL.with_borrow_mut([](auto& m) {
        m = ui::map_import::Replace{"/nowhere", {{"Island.QMm", "x"}, {"Coast.qmm", "y"}}, {"Island.QMm", "Coast.qmm"}, {}};
    });
    compare("map_import_replace", 1280, 800, false, [] { (void)ui::map_import::modal(); });
    ui::map_import::MODAL.with_borrow_mut([](auto& m) { m.reset(); });
}

TEST(SavesReference, TheSavesMoveOfferWithItsTypedPathAndMessage) {
    ui::saves_move::STATE.slot() =
        ui::saves_move::Offer{false, "The folder cannot be read.", "/media/card/Morvek"};
    compare("saves_move_offer", 1280, 800, false, [] { ui::saves_move::modal(); });
    ui::saves_move::STATE.slot() = ui::saves_move::Closed{};
}

TEST(SavesReference, TheSavesMoveCountsItsFiles) {
    compare("saves_move_copying", 1280, 800, false, [] { ui::saves_move::moving_window({1, 240, 96}); });
}

TEST(SavesReference, TheGameDownloadWindowHalfWay) {
    compare("game_download", 1280, 800, false,
            [] { ui::game_import::download_window(7340032, 14680064, nullptr, "Loading the game"); });
}

}  // namespace
