// The promo's lookup in the ads folder, and the only links it may open.
#include "ui/screens/ads/promo.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include "core/diag/init.hpp"
#include "services/hub/catalog.hpp"
#include "support/ui/screens/mobile/openers.hpp"
#include "support/ui/screens/launch/launch.hpp"
#include "support/child.hpp"
#include "support/services/hub/tree.hpp"
#include "support/env.hpp"
#include "support/png_file.hpp"
#include "support/temp_dir.hpp"
#include "ui/screens/launch/launch.hpp"
#include "ui/screens/mobile/open_url.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

// The promo find_promo gives inside a frame (its picture becomes a texture).
std::optional<ui::ads::Promo> found_promo() {
    ui::shell::HeadlessShell shell;
    std::optional<ui::ads::Promo> promo;
    auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
        promo = ui::ads::find_promo();
        co_await ui::shell::next_frame();
    };
    ui::shell::drive(shell, task(shell));
    return promo;
}

TEST(Promo, TheFirstValidFolderWithAnHttpsLinkAndAPictureBesideIt) {
    struct Case {
        const char* ini;
        bool found;
    };
    const Case cases[] = {
        {"url=https://example.org/saga\nimage=ad.png\ncaption_ru=\ncaption_en=Play the saga\nversion=1\n", true},
        {"\xEF\xBB\xBF# a comment\r\n; another\r\n  url = https://example.org/saga \r\nimage=ad.png\r\n"
         "caption_en =Play the saga\r\nnot a pair\r\n",
         true},
        {"url=http://example.org/saga\nimage=ad.png\n", false},
        {"url=HTTPS://example.org/saga\nimage=ad.png\n", false},
        {"url=ftp://example.org\nimage=ad.png\n", false},
        {"url=https://example.org\nimage=missing.png\n", false},
        {"url=https://example.org\nimage=../ad.png\n", false},
        {"url=https://example.org\nimage=..\n", false},
        {"url=https://example.org\nimage=sub\\ad.png\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        morvek_test::TempDir tmp;
        const auto folder = tmp.path() / "My_Promo 2024!";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(morvek_test::write_png(folder / "ad.png", 20, 10));
        morvek_test::write_file(folder / "ad.ini", c.ini);
        morvek_test::EnvVar dir{"MORVEK_ADS_DIR", tmp.path().string()};
        const std::optional<ui::ads::Promo> promo = found_promo();
        ASSERT_EQ(promo.has_value(), c.found) << c.ini;
        if (promo) {
            EXPECT_EQ(promo->picture.w, 20u);
            EXPECT_EQ(promo->caption_en, "Play the saga");
            EXPECT_EQ(promo->caption_ru, "") << "an empty caption falls back when drawn";
            EXPECT_EQ(promo->url, "https://example.org/saga");
            EXPECT_EQ(promo->name, "my-promo-2024");
        }
    }
    EXPECT_EQ(ui::ads::promo_name("!!"), "ad");
}

// The name the hub gives a WebP banner, "picture.webp", is a promo as a PNG is.
TEST(Promo, AWebpPictureIsShown) {
    morvek_test::TempDir tmp;
    const auto folder = tmp.path() / "spring";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::filesystem::path(MORVEK_TEST_DATA) / "ui" / "promo" / "picture.webp",
                               folder / "picture.webp");
    morvek_test::write_file(folder / "ad.ini", "url=https://example.org/spring\nimage=picture.webp\n");
    morvek_test::EnvVar dir{"MORVEK_ADS_DIR", tmp.path().string()};
    const std::optional<ui::ads::Promo> promo = found_promo();
    ASSERT_TRUE(promo);
    EXPECT_EQ(promo->picture.w, 3u);
    EXPECT_EQ(promo->picture.h, 2u);
}

TEST(PromoSync, TheCatalogsPromoIsCopiedOnceAndTheCachedPromoDropped) {
    morvek_test::TempDir tmp;
    const auto log = tmp.path() / "run.log", home = tmp.path() / "home";
    std::filesystem::create_directories(home);
    morvek_test::hub::Served served{tmp.path() / "served", {}};
    const hub::FileRef pic = served.file("ads/banner.png", "banner.png", "PNG bytes");
    hub::AdRef ad{"my-promo-2024", 1, pic.path, pic.size, pic.sha256, "https://example.org", "Промо", "Promo"};
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        morvek_test::set_env("HOME", home.string());
        morvek_test::set_env("MORVEK_HUB_DIR", (tmp.path() / "hub").string());
        morvek_test::set_env("MORVEK_HUB", served.root.string());
        diag::init();
        morvek_test::launch::reset();
        ui::ads::PROMO.slot() = nullptr;
        ui::ads::sync_tick();
        if (!std::holds_alternative<ui::ads::Waiting>(ui::ads::SYNC.slot())) return 1;
        hub::Catalog c;
        c.ad = ad;
        ui::launch::CATALOG.set(c);
        ui::ads::sync_tick();
        if (!std::holds_alternative<ui::ads::Copying>(ui::ads::SYNC.slot())) return 2;
        for (int i = 0; i < 500 && !std::holds_alternative<ui::ads::Finished>(ui::ads::SYNC.slot()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ui::ads::sync_tick();
        }
        if (!std::holds_alternative<ui::ads::Finished>(ui::ads::SYNC.slot())) return 3;
        if (ui::ads::PROMO.slot()) return 4;
        const auto copied = home / "Documents" / "Morvek" / "ads" / "my-promo-2024";
        return std::filesystem::exists(copied / "ad.ini") && std::filesystem::exists(copied / "picture.png") ? 0 : 5;
    });
    const std::string text = morvek_test::read_file(log);
    EXPECT_EQ(code, 0) << text;
    EXPECT_NE(text.find("] ads: the promo is updated from the catalog\n"), std::string::npos) << text;
}

TEST(OpenUrl, OnlyAnAbsoluteHttpsAddressWithAHost) {
    std::vector<std::string> opened;
    morvek_test::mobile::set_opener([&](const std::string& link) {
        opened.push_back(link);
        return true;
    });
    struct Case {
        const char* url;
        bool taken;
    };
    for (const Case c :
         {Case{"https://example.org/a?b#c", true}, Case{"https://example.org", true}, Case{"http://example.org", false},
          Case{"https:///path", false}, Case{"https://", false}, Case{"file:///etc/passwd", false},
          Case{"https://user@evil.org", false}, Case{"https://a b.org", false}, Case{"javascript:alert(1)", false},
          Case{"", false}, Case{"HTTPS://example.org", false}}) {
        EXPECT_EQ(ui::mobile::open_url(c.url), c.taken) << c.url;
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a?b#c", "https://example.org"}));
    morvek_test::mobile::set_opener({});
}

}  // namespace
