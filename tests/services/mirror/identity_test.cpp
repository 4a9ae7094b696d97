// The project's account and hosts from the build setting, and what a build
// without one does: no configuration, feed, hub or depth-model fetch, one
// log line, no address anywhere.
#include "services/mirror/identity.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "services/depth/fetch/fetch.hpp"
#include "services/gdrive/archive.hpp"
#include "services/hub/hub.hpp"
#include "services/remote_config/config.hpp"
#include "services/remote_config/fetch.hpp"
#include "services/update/status.hpp"
#include "support/env.hpp"
#include "support/services/mirror/use_identity.hpp"
#include "support/services/net/identity.hpp"
#include "support/temp_dir.hpp"
#include "project_setting.hpp"

namespace {

TEST(ProjectSetting, KeyValueWordsNameTheAccountAndHosts) {
    auto id = mirror::parse_identity("  account=acme own=morvek.acme.org  site=code.acme.org game_size=12345 ");
    ASSERT_TRUE(id) << id.error();
    EXPECT_TRUE(id->configured());
    EXPECT_EQ(id->account, "acme");
    EXPECT_EQ(id->own_host, "morvek.acme.org");
    EXPECT_EQ(id->site_host, "code.acme.org");
    EXPECT_EQ(id->api_host, "api.github.com") << "the code host's own names fill the rest";
    EXPECT_EQ(id->pages_host(), "acme.github.io");
    EXPECT_EQ(id->own_base(), "https://morvek.acme.org/hub");
    EXPECT_EQ(id->game.size, 12345u);
    EXPECT_EQ(id->game.addresses,
              std::vector<std::string>{
                  "https://code.acme.org/acme/morvek-community/releases/download/game-hm-1.2/quelmarch-hm.zip"});

    EXPECT_EQ(id->chat, "") << "no chat unless named";
    EXPECT_EQ(id->store, "");
    EXPECT_EQ(id->guide_base(), "https://acme.github.io/morvek/");
    auto shops =
        mirror::parse_identity("account=acme own=o.org chat=chat.acme.org/invite/x7 store=store.acme.org/app/morvek");
    ASSERT_TRUE(shops) << shops.error();
    EXPECT_EQ(shops->chat, "https://chat.acme.org/invite/x7");
    EXPECT_EQ(shops->store, "https://store.acme.org/app/morvek");

    auto empty = mirror::parse_identity("   ");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->configured());
    EXPECT_TRUE(empty->game.addresses.empty());
    EXPECT_EQ(empty->guide_base(), "");

    struct Bad {
        const char* setting;
        const char* error;
    };
    for (const Bad& b :
         {Bad{"own=x.org", "no account"}, Bad{"account=a", "no own server"},
          Bad{"account=a own=b account=c", "\"account\" is given twice"},
          Bad{"account=a own=b colour=red", "no key \"colour\""}, Bad{"account", "\"account\" is not key=value"},
          Bad{"account= own=b", "\"account=\" is not key=value"},
          Bad{"account=a.b own=c", "an account is one name, without . or :"},
          Bad{"account=a own=b game_size=12x", "game_size \"12x\" is not a size in bytes"},
          Bad{"account=a own=b game_sha256=AB", "game_sha256 is not 64 lowercase hexadecimal digits"},
          Bad{"account=a own=b chat=http://x.org", "chat \"http://x.org\" is not a host and path"},
          Bad{"account=a own=b store=/x", "store \"/x\" is not a host and path"}}) {
        auto r = mirror::parse_identity(b.setting);
        ASSERT_FALSE(r) << b.setting;
        EXPECT_EQ(r.error(), b.error) << b.setting;
    }
    // The project's own builds name the stand-in's hosts, and their setting reads.
    EXPECT_TRUE(mirror::parse_identity(MORVEK_PROJECT_SETTING));
}

TEST(ProjectSetting, WithoutAnAccountNothingIsAskedOrNamed) {
    morvek_test::UseIdentity none{mirror::Identity{}};
    // From the first ask on: the line must be logged, and only once.
    ::testing::internal::CaptureStderr();
    remote_config::set_current(remote_config::Config::builtin());
    const remote_config::Config c = remote_config::Config::builtin();
    EXPECT_TRUE(c.update_feed.empty());
    EXPECT_TRUE(c.hub.empty());
    EXPECT_TRUE(c.api.empty());
    EXPECT_TRUE(c.game.links.empty());
    EXPECT_FALSE(c.cloud);
    EXPECT_TRUE(remote_config::config_addresses().empty());
    EXPECT_EQ(gdrive::file_page(gdrive::game()), "") << "no archive link to show";
    EXPECT_EQ(depth::fetch::published().address, "");

    // A cached configuration of another build is not taken up either.
    morvek_test::TempDir home;
    morvek_test::EnvVar home_var{"HOME", home.path().string()};
    morvek_test::EnvVar scripted{"MORVEK_RUN_SCRIPT", std::nullopt};
    std::filesystem::create_directories(home / "Library" / "Caches" / "Morvek");
    {
        std::ofstream(home / "Library" / "Caches" / "Morvek" / "remote-config.json")
            << R"({"schema": 1, "hub": ["https://elsewhere.test/hub"]})";
    }
    remote_config::start();
    hub::Hub h{hub::Source{hub::Source::Mirrors{}}, home / "hub"};
    auto catalog = h.catalog();
    update::check();
    for (int i = 0; i < 200 && std::holds_alternative<update::Checking>(update::status()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(remote_config::hub().empty());
    ASSERT_FALSE(catalog);
    EXPECT_EQ(catalog.error(), hub::NOT_CONFIGURED);
    EXPECT_TRUE(std::holds_alternative<update::CheckFailed>(update::status()));
    EXPECT_EQ(log.find("remote config: "), std::string::npos) << log;
    EXPECT_EQ(log.find("hub catalog: "), std::string::npos) << log;
    // Said once, however often asked.
    const auto said = [&](std::string_view line) {
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(said("services: no project account in this build"), 1u) << log;
    EXPECT_FALSE(mirror::project_configured());
}

}  // namespace
