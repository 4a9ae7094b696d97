// The promo's lookup in the ads folder, and the only links it may open.
#include "ui/ads/promo.hpp"

#include <gtest/gtest.h>
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/png_file.hpp"
#include "support/temp_dir.hpp"
#include "ui/mobile/open_url.hpp"
#include "ui/shell/frame_task.hpp"
#include "ui/shell/headless_shell.hpp"

namespace {

TEST(Promo, IsFoundOnlyWithItsSectionAndAPictureBesideIt) {
    struct Case {
        const char* ini;
        bool found;
    };
    const Case cases[] = {
        {"[Promo]\npicture=ad.png\ncaption_en=Play the saga\nurl=https://example.org/saga\nname=saga\n", true},
        {"[Promo]\npicture=missing.png\n", false},
        {"[Promo]\npicture=../ad.png\n", false},
        {"[Other]\npicture=ad.png\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        morvek_test::TempDir tmp;
        ASSERT_TRUE(morvek_test::write_png(tmp.path() / "ad.png", 20, 10));
        morvek_test::write_file(tmp.path() / "ad.ini", c.ini);
        morvek_test::EnvVar dir{"MORVEK_ADS_DIR", tmp.path().string()};
        ui::shell::HeadlessShell shell;
        std::optional<ui::ads::Promo> promo;
        auto task = [&](ui::shell::HeadlessShell&) -> ui::shell::FrameTask {
            promo = ui::ads::find_promo();
            co_await ui::shell::next_frame();
        };
        ui::shell::drive(shell, task(shell));
        ASSERT_EQ(promo.has_value(), c.found) << c.ini;
        if (promo) {
            EXPECT_EQ(promo->picture.w, 20u);
            EXPECT_EQ(promo->caption_en, "Play the saga");
            EXPECT_EQ(promo->caption_ru, "") << "an empty caption falls back when drawn";
            EXPECT_EQ(promo->url, "https://example.org/saga");
        }
    }
}

TEST(OpenUrl, OnlyAnAbsoluteHttpsAddressWithAHost) {
    std::vector<std::string> opened;
    ui::mobile::set_opener([&](const std::string& link) {
        opened.push_back(link);
        return true;
    });
    struct Case {
        const char* url;
        bool taken;
    };
    for (const Case c : {Case{"https://example.org/a?b#c", true}, Case{"https://example.org", true},
                         Case{"http://example.org", false}, Case{"https:///path", false}, Case{"https://", false},
                         Case{"file:///etc/passwd", false}, Case{"https://user@evil.org", false},
                         Case{"https://a b.org", false}, Case{"javascript:alert(1)", false}, Case{"", false},
                         Case{"HTTPS://example.org", false}}) {
        EXPECT_EQ(ui::mobile::open_url(c.url), c.taken) << c.url;
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a?b#c", "https://example.org"}));
    ui::mobile::set_opener({});
}

}  // namespace
