// Two devices, each its own process and data folder, one stand-in service:
// a save pushed by one is listed, downloaded and loaded on the other, and a
// setting changed on the first reaches the second's settings file.
#include <gtest/gtest.h>

#include "services/cloud/account.hpp"
#include "services/cloud/cloud.hpp"
#include "core/diag/init.hpp"
#include "core/platform/read_file.hpp"
#include "game/rules/playthrough/game.hpp"
#include "game/rules/save/folders.hpp"
#include "game/rules/save/load.hpp"
#include "game/rules/save/writer.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/services/cloud/standin_service.hpp"
#include "support/game/rules/map_fixture.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/base/settings/settings.hpp"
#include "ui/kit/reports/cloud_store/side.hpp"
#include "ui/kit/reports/cloud_store/store.hpp"

namespace {

namespace fs = std::filesystem;
using cloud::Job;

using morvek_test::cloud::Service;

TEST(CloudTwoDevices, APushedSaveAndSettingReachTheOtherDevice) {
    Service s;
    morvek_test::TempDir a("device-a"), b("device-b");
    // One step on one device: a process of its own with its HOME, log and
    // the device's own cloud store behind the front.
    auto step = [&](const morvek_test::TempDir& home, const std::function<int(const cloud::Cloud&)>& body) {
        return morvek_test::in_child([&] {
            morvek_test::set_env("HOME", home.path().string());
            morvek_test::set_env("MORVEK_SAVE_DIR", std::nullopt);
            morvek_test::set_env("MORVEK_HUB_DIR", std::nullopt);
            morvek_test::set_env("MORVEK_LOG", (home / "morvek.log").string());
            diag::open_log_append();
            const fs::path dir = *ui::cloud_store::cloud_dir();
            auto front = cloud::Cloud::start(std::make_unique<ui::cloud_store::Store>(), s.curl, s.base, dir);
            const int code = body(front);
            return front.finish(std::chrono::seconds(20)) ? code : 50 + code;
        });
    };
    auto done = [](const cloud::Cloud& c) { return c.finish(std::chrono::seconds(20)); };

    // A: an account, a save and a walking speed, pushed.
    ASSERT_EQ(step(a,
                   [&](const cloud::Cloud& c) {
                       c.request_by_player(Job::CreateAccount{});
                       if (!done(c)) return 1;
                       const auto game = rules::playthrough::Game::create(morvek_test::map::builtin(), 0);
                       if (!rules::save::write(*rules::save::games_dir(), "Border watch", false, game)) return 2;
                       ui::settings::Settings settings = ui::settings::Settings::load();
                       settings.walk_speed = 150.0f;
                       (void)settings.save();
                       c.request_by_player(Job::Push{});
                       if (!done(c)) return 3;
                       const cloud::Shared snap = c.snapshot();
                       if (snap.error) return 4;
                       return snap.states.size() == 1 &&
                                      snap.states.begin()->second == cloud::select::SaveState::InCloud
                                  ? 0
                                  : 5;
                   }),
              0)
        << morvek_test::read_file(a / "morvek.log");
    const std::string key = cloud::account::load_key(a / "Documents" / "Morvek" / "cloud").value_or("");
    ASSERT_FALSE(key.empty());
    ASSERT_TRUE(cloud::account::store_key(b / "Documents" / "Morvek" / "cloud", key));

    // B: the list holds A's save; it downloads beside its side file and
    // loads; a pull brings A's walking speed.
    EXPECT_EQ(step(b,
                   [&](const cloud::Cloud& c) {
                       c.request_by_player(Job::Refresh{});
                       if (!done(c)) return 1;
                       const cloud::Shared listed = c.snapshot();
                       if (listed.downloadable.size() != 1 || listed.downloadable[0].meta.name != "Border watch")
                           return 2;
                       c.request_by_player(Job::Download{listed.downloadable[0].id});
                       if (!done(c)) return 3;
                       const cloud::Shared got = c.snapshot();
                       if (!got.downloaded) return 4;
                       const fs::path path = got.downloaded->second;
                       const std::string name = path.filename().string();
                       if (name.size() != 29 || name.rfind("cloud-", 0) != 0 || path.extension() != ".mvsave") return 5;
                       if (ui::cloud_store::side_of(path).device != "телефон") return 6;
                       if (!rules::save::load(path, morvek_test::map::builtin(), nullptr)) return 7;
                       if (!got.downloadable.empty()) return 8;  // held now
                       c.request_by_player(Job::Pull{});
                       if (!done(c)) return 9;
                       return ui::settings::Settings::load().walk_speed == 150.0f ? 0 : 10;
                   }),
              0)
        << morvek_test::read_file(b / "morvek.log");
}

}  // namespace
