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

#include <array>
#include <cmath>
#include <functional>

#include "support/ui/kit/draw/chrome/pictures.hpp"
#include "support/ui/kit/window_picture.hpp"
#include "ui/screens/game_import/game_import.hpp"
#include "ui/screens/map_import/modal.hpp"
#include "ui/screens/saves/battle_exit.hpp"
#include "ui/screens/saves/exit.hpp"
#include "ui/screens/saves/screens.hpp"
#include "support/env.hpp"
#include "support/restored.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/reports/saves_move/saves_move.hpp"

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
    morvek_test::compare_window(
        path, w, h,
        [&] {
            if (picture) morvek_test::memory_pictures().put("Graphics/Windows/S_Battle.lit", battle_picture());
        },
        draw);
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
        m = ui::map_import::Replace{
            "/nowhere", {{"Island.QMm", "x"}, {"Coast.qmm", "y"}}, {"Island.QMm", "Coast.qmm"}, {}};
    });
    compare("map_import_replace", 1280, 800, false, [] { (void)ui::map_import::modal(); });
    ui::map_import::MODAL.with_borrow_mut([](auto& m) { m.reset(); });
}

TEST(SavesReference, TheSavesMoveOfferWithItsTypedPathAndMessage) {
    ui::saves_move::STATE.slot() = ui::saves_move::Offer{false, "The folder cannot be read.", "/media/card/Morvek"};
    compare("saves_move_offer", 1280, 800, false, [] { ui::saves_move::modal(); });
    ui::saves_move::STATE.slot() = ui::saves_move::Closed{};
}

TEST(SavesReference, TheSavesMoveCountsItsFiles) {
    compare("saves_move_copying", 1280, 800, false, [] { ui::saves_move::moving_window({1, 240, 96}); });
}

// The leaving picture: a night sky over a dark hill, 585 x 240.
qm::gfx::Image exit_picture() {
    qm::gfx::Image img;
    img.width = 585;
    img.height = 240;
    img.rgba.resize(size_t(img.width) * img.height * 4);
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            const bool hill = float(y) > 170 - 40 * std::sin(float(x) / 186);
            p[0] = hill ? 30 : uint8_t(20 + y / 4);
            p[1] = hill ? 45 : uint8_t(30 + y / 3);
            p[2] = hill ? 25 : uint8_t(90 + y / 3);
            p[3] = 255;
        }
    return img;
}

// The map's leaving window in the source game's look: its picture, the
// darkened text panel, the steel; then without the picture.
TEST(SavesReference, TheMapsLeavingWindowWithItsPictureAndWithout) {
    for (const bool art : {true, false})
        compare(art ? "map_exit" : "map_exit_plain", 1280, 800, false, [art] {
            if (art) morvek_test::memory_pictures().put("Graphics/Windows/S_Exit_RUS.lit", exit_picture());
            bool ask = false;
            (void)ui::saves::exit_window(ask);
        });
}

// A tab's picture: a lit top fading to a dark foot, with a gold rim.
qm::gfx::Image tab_picture(std::array<uint8_t, 3> rgb) {
    qm::gfx::Image img;
    img.width = 155;
    img.height = 42;
    img.rgba.resize(size_t(img.width) * img.height * 4);
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
            const bool rim = x < 2 || y < 2 || x >= img.width - 2 || y >= img.height - 2;
            const float t = 1 - 0.6f * float(y) / float(img.height);
            for (int i = 0; i < 3; ++i)
                p[i] = rim ? std::array<uint8_t, 3>{230, 190, 90}[i] : uint8_t(float(rgb[i]) * t);
            p[3] = 255;
        }
    return img;
}

// The load screen from the menu with no saves: its two tabs in the
// install's pictures (the current one full size, the other smaller and in
// its dimmed variant), then without them, where a surface stands in.
TEST(SavesReference, TheLoadScreensTabsInTheirPicturesAndWithout) {
    morvek_test::TempDir tmp;
    morvek_test::EnvVar saves{"MORVEK_SAVE_DIR", (tmp.path() / "saves").string()};
    // The screen opens on the tab last shown: the manual saves, as at start.
    const morvek_test::Restored last_tab{ui::saves::LAST_TAB.slot()};
    ui::saves::LAST_TAB.slot() = rules::save::SaveKind::Manual;
    for (const bool art : {true, false})
        compare(art ? "load_tabs" : "load_tabs_plain", 1280, 800, false, [art] {
            if (art) {
                morvek_test::memory_pictures().put("Graphics/Windows/load-button-1.lit", tab_picture({60, 110, 200}));
                morvek_test::memory_pictures().put("Graphics/Windows/load-button-2.lit", tab_picture({170, 80, 50}));
            }
            ui::saves::LoadView view = ui::saves::LoadView::make(true);
            std::optional<std::string> pending, message;
            (void)ui::saves::load_screen(nullptr, {}, view, pending, message);
        });
}

// The failure box with the missing mod's offer: the wrapped offer on the
// left, OK on the right, the status line under the message.
TEST(SavesReference, TheFailureBoxWithTheModsOffer) {
    compare("load_failed_offer", 1280, 800, false, [] {
        ui::saves::LackingBox b;
        b.shown = true;
        b.allowed = true;
        b.label = "Download the mod from the hub and start the save with it";
        b.status = "The mod «Northern marches» is in the catalog";
        (void)ui::saves::load_failed_box("Load a saved game", "Cannot load: the save «Autumn march» needs a mod.", &b);
    });
}

TEST(SavesReference, TheGameDownloadWindowHalfWay) {
    compare("game_download", 1280, 800, false,
            [] { ui::game_import::download_window(7340032, 14680064, nullptr, "Loading the game"); });
}

}  // namespace
