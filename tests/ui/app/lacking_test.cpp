// The App's missing-mod offer: set up from a recorded mod, the download's
// answers (a silent worker too), the question's yes, and the offer dropped
// with the load-failure message.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"
#include "services/hub/mods/folders.hpp"
#include "core/i18n/lang.hpp"
#include "game/rules/save/codec.hpp"
#include "support/services/hub/tree.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/app/app.hpp"

namespace {

namespace th = morvek_test::hub;
using ui::App;
using namespace ui::lacking;
using namespace hub::save_mod;

std::shared_ptr<const rules::content::Content> mod_free_content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

class AppLacking : public ::testing::Test {
protected:
    void SetUp() override {
        i18n::set_lang(i18n::Lang::English);
        app.audio.settings.record_game = false;
    }
    morvek_test::TempDir tmp;
    morvek_test::EnvVar home{"HOME", tmp.path().string()};
    morvek_test::EnvVar hub{"MORVEK_HUB_DIR", (tmp.path() / "hub").string()};
    App app = App::create({}, mod_free_content());
};

TEST_F(AppLacking, ARecordedModNotInstalledNorListedIsNotInTheCatalog) {
    app.load_error = "Cannot load: …";
    app.lacking_start("/saves/a.mvsave", "Autumn march", rules::map_refs::Unknown{{104}, {35}},
                      rules::save::SaveMod{"dozevazev", "1.0"});
    app.lacking_step();
    ASSERT_TRUE(app.lacking);
    EXPECT_EQ(app.lacking->offer, Offer(NotInCatalog{"dozevazev"}));
    EXPECT_EQ(app.lacking->title, "dozevazev");
    EXPECT_TRUE(app.lacking_box.shown);
    EXPECT_FALSE(app.lacking_box.allowed);
    EXPECT_FALSE(app.lacking_box.message) << "the box shows the load-failure text";
    EXPECT_EQ(app.lacking_box.status, "The mod «dozevazev» is not in the catalog");
    app.load_error.reset();
    app.lacking_step();
    EXPECT_FALSE(app.lacking);
    EXPECT_FALSE(app.lacking_box.shown);
}

TEST_F(AppLacking, ASilentDownloadWorkerEndsInTheStoppedText) {
    app.load_error = "Cannot load: …";
    app.lacking_start("/saves/a.mvsave", "Autumn march", rules::map_refs::Unknown{{104}, {}},
                      rules::save::SaveMod{"m", "1.0"});
    app.lacking->offer = Downloadable{"m", 12345678};
    app.lacking->ask = true;
    {
        auto [tx, rx] = Answer<Downloaded>::make();
        app.lacking->download = std::move(rx);
    }
    app.lacking_step();
    EXPECT_FALSE(app.lacking->download);
    EXPECT_EQ(app.lacking->error, "The mod could not be downloaded: The download stopped unexpectedly.");
    EXPECT_EQ(app.lacking_box.status, app.lacking->error);
    // Yes to the question starts the download: the catalog is not loaded.
    app.lacking_box.answer = true;
    app.lacking_step();
    EXPECT_FALSE(app.lacking->ask);
    // The worker's answer can come back within the same step; while it has
    // not, the box says the mod is on its way.
    if (app.lacking->download) {
        EXPECT_EQ(app.lacking_box.status, "Downloading the mod…");
        EXPECT_TRUE(app.lacking_box.busy);
    }
    for (int i = 0; i < 2000 && app.lacking->download; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        app.lacking_step();
    }
    EXPECT_EQ(app.lacking->error, "The mod could not be downloaded: The mod catalog is not loaded.");
}

TEST_F(AppLacking, TheCachedCatalogListedTodayGivesTheSizeAndTheTitle) {
    morvek_test::EnvVar source{"MORVEK_HUB", "https://hub.test/h"};
    morvek_test::EnvVar today{"MORVEK_TODAY", "2026-03-01"};
    hub::FileRef f = th::file_ref("mods/d.zip", "d.zip", "x");
    f.size = 12345678;
    hub::Entry listed = th::entry("dozevazev", hub::Kind::Mod, {f});
    listed.title = {"Дозеваз", "Dozevaz"};
    hub::Entry later = th::entry("later", hub::Kind::Mod, {f});
    later.title = {"Позже", "Later"};
    later.visible_from = "2026-03-02";
    hub::Catalog catalog;
    catalog.entries = {listed, later};
    ASSERT_TRUE(hub::write_cache(tmp.path() / "hub", "https://hub.test/h", catalog));
    // An installed map of the id is not the mod: the mod is still offered for download.
    hub::Installed installed;
    installed.entries["dozevazev"].kind = hub::Kind::Map;
    ASSERT_TRUE(hub::save_installed(tmp.path() / "hub", installed));

    app.load_error = "Cannot load: …";
    app.lacking_start("/saves/a.mvsave", "Autumn march", rules::map_refs::Unknown{{104}, {}},
                      rules::save::SaveMod{"dozevazev", "1.0"});
    app.lacking_step();
    EXPECT_EQ(app.lacking->offer, Offer(Downloadable{"dozevazev", 12345678}));
    EXPECT_EQ(app.lacking->title, "Dozevaz");
    EXPECT_EQ(app.lacking_box.message,
              "The save «Autumn march» uses units or items that are not in your game (units "
              "104). It was made with the mod «Dozevaz», which you do not have.");
    app.lacking_box.pressed = true;
    app.lacking_step();
    EXPECT_EQ(app.lacking_box.question, "Download «Dozevaz» (12.3 MB) and load the save with it?");

    // Not listed before its day: neither its size nor its title is known.
    app.lacking_start("/saves/b.mvsave", "Winter", rules::map_refs::Unknown{{104}, {}},
                      rules::save::SaveMod{"later", "1.0"});
    app.lacking_step();
    EXPECT_EQ(app.lacking->offer, Offer(NotInCatalog{"later"}));
    EXPECT_EQ(app.lacking->title, "later");
}

TEST_F(AppLacking, NewSavesRecordTheActiveModByItsInstalledVersion) {
    const auto hub_dir = tmp.path() / "hub";
    hub::Installed installed;
    installed.entries["vuzedade"].kind = hub::Kind::Mod;
    installed.entries["vuzedade"].version = "2.1";
    ASSERT_TRUE(hub::save_installed(hub_dir, installed));
    ASSERT_TRUE(hub::mods::write_active(hub_dir, "vuzedade"));
    app.refresh_mods();
    EXPECT_EQ(rules::save::played_mod(), (rules::save::SaveMod{"vuzedade", "2.1"}));
    const rules::playthrough::Game g = rules::playthrough::Game::create(mod_free_content(), 0);
    const auto meta = rules::save::meta_of(g, rules::save::SaveKind::Manual, "With the mod");
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->mod, (rules::save::SaveMod{"vuzedade", "2.1"}));
    // An active mod that installed.json does not list, or none: no mod is recorded.
    ASSERT_TRUE(hub::mods::write_active(hub_dir, "gone"));
    app.refresh_mods();
    EXPECT_EQ(rules::save::played_mod(), std::nullopt);
    ASSERT_TRUE(hub::mods::write_active(hub_dir, "vuzedade"));
    app.refresh_mods();
    ASSERT_TRUE(hub::mods::write_active(hub_dir, std::nullopt));
    app.refresh_mods();
    EXPECT_EQ(rules::save::played_mod(), std::nullopt);
}

TEST_F(AppLacking, PressingAnInstalledOfferStartsItsSwitch) {
    app.load_error = "Cannot load: …";
    app.lacking_start("/saves/a.mvsave", "Autumn march", rules::map_refs::Unknown{{104}, {}},
                      rules::save::SaveMod{"m", "1.0"});
    app.lacking->offer = Installed{"m"};
    app.lacking_box.pressed = true;
    app.lacking_step();
    EXPECT_TRUE(app.lacking->waiting);
}

}  // namespace
