#include <gtest/gtest.h>

#include "services/cloud/account.hpp"
#include "services/remote_config/config.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/screens/cloud_view/tab.hpp"
#include "ui/screens/cloud_view/view.hpp"

namespace {

using namespace ui::cloud_view;
using cloud::Status;
namespace api = cloud::api;

TEST(CloudView, StateLines) {
    ui::clock::SHOT = true;
    struct Case {
        bool on;
        std::optional<Status> status;
        std::optional<std::uint64_t> last;
        std::optional<api::CloudError> error;
        const char* want;
    };
    const std::vector<Case> cases = {
        {false, Status::Ready, 1700000000, {}, "Off"},
        {true, std::nullopt, {}, {}, "Not synced yet"},
        {true, Status::Ready, 1700000000, {}, "Synced 22:13"},
        {true, Status::NoAccount, {}, {}, "Not synced yet"},
        {true, Status::Working, {}, {}, "Syncing…"},
        {true, Status::Offline, {}, {}, "No connection"},
        {true, Status::Full, {}, {}, "The cloud is full"},
        {true, Status::Failed, {}, api::CloudError(api::Conflict{"stale"}), "Sync error: conflict"},
        {true, Status::Failed, {}, api::CloudError(api::Unauthorized{}), "Sync error: key not accepted"},
        {true, Status::Failed, {}, api::CloudError(api::Offline{"x"}), "Sync error"},
    };
    for (const Case& c : cases) EXPECT_EQ(state_line(c.on, c.status, c.last, c.error), c.want) << c.want;
    ui::clock::SHOT = false;
}

TEST(CloudView, SpaceFailureAndHelp) {
    EXPECT_EQ(space_line(true, 3355443), "Using 3.2 of 20 MB");
    EXPECT_EQ(space_line(true, 20971520), "Using 20.0 of 20 MB");
    EXPECT_EQ(space_line(true, 0), "Using 0.0 of 20 MB");
    EXPECT_EQ(space_line(false, 5), "Off");
    const std::string long_text(250, 'x');
    EXPECT_EQ(failure_detail(api::CloudError(api::Refused{long_text})),
              "Request refused: " + std::string(200, 'x') + "…");
    EXPECT_EQ(failure_detail(api::CloudError(api::Conflict{"stale"})), "Conflict: stale");
    EXPECT_EQ(failure_detail(api::CloudError(api::NotFound{})), "No such save");
    EXPECT_EQ(failure_detail(api::CloudError(api::Offline{"x"})), "Sync error");
    EXPECT_EQ(failure_detail(std::nullopt), "Sync error");
    const std::string fixed = "The cloud holds 20 MB per account: delete old saves to upload new ones.";
    EXPECT_EQ(state_help(std::nullopt), fixed);
    EXPECT_EQ(state_help(std::string("Conflict: x")),
              "Conflict: x\nThe game does not try again by itself: press «Sync now».\n" + fixed);
}

TEST(CloudView, TimesOfDayWrap) {
    EXPECT_EQ(hhmm_at(1700000000, 0), "22:13");
    EXPECT_EQ(hhmm_at(25500, 0), "07:05");
    EXPECT_EQ(hhmm_at(60, -3600), "23:01");
    EXPECT_EQ(hhmm_at(86370, 3600), "00:59");
}

TEST(CloudView, TabLinesGroupByDeviceNewestFirst) {
    std::vector<wire::cloud::SaveEntry> down, newer;
    for (auto& [e, too] : canned_entries()) (too ? newer : down).push_back(e);
    const auto lines = cloud_lines(down, newer);
    const std::vector<CloudLine> want = {
        DeviceLine{"ПК"},
        SaveLine{"newer-1", "Из будущего", "Пепельная Марка", 1700100000, true},
        SaveLine{"pc-1", "Поход на север", "Дорога в Сарн", 1699800000, false},
        DeviceLine{"Телефон"},
        SaveLine{"phone-1", "Перед осадой", "Пепельная Марка", 1700003600, false},
        SaveLine{"phone-2", "Continue", "Тихая долина", 1699900000, false},
    };
    EXPECT_EQ(lines, want);
    // Equal times by key; a nameless device is "Another device".
    wire::cloud::SaveEntry a, b;
    a.id = "b";
    b.id = "a";
    a.meta.saved_at = b.meta.saved_at = 5;
    const auto same = cloud_lines({a, b}, {});
    ASSERT_EQ(same.size(), 3u);
    EXPECT_EQ(std::get<DeviceLine>(same[0]).name, "Another device");
    EXPECT_EQ(std::get<SaveLine>(same[1]).key, "a");
    EXPECT_EQ(std::get<SaveLine>(same[2]).title, "Private save");
}

// Runs the body in a child with a fresh program folder in which the cloud
// is allowed; the jobs it submitted stay queued (there is no service).
int with_cloud(const std::function<int(const std::filesystem::path&)>& body) {
    morvek_test::TempDir tmp{"cloud-view"};
    return morvek_test::in_child([&] {
        morvek_test::set_env("HOME", tmp.path().string());
        morvek_test::set_env("MORVEK_SCENE_CLOUD_ALLOWED", "1");
        morvek_test::set_env("MORVEK_SNAPSHOT", std::nullopt);
        morvek_test::set_env("MORVEK_SCENE", std::nullopt);
        // No service address: the worker never starts and the jobs stay queued.
        remote_config::Config config = remote_config::current();
        config.api.clear();
        remote_config::set_current(config);
        return body(tmp.path() / "Documents" / "Morvek" / "cloud");
    });
}

std::vector<std::size_t> queued_tags() {
    auto& q = ui::cloud_store::QUEUE();
    std::lock_guard lock(q.lock);
    std::vector<std::size_t> out;
    for (const auto& j : q.jobs) out.push_back(j.tag());
    return out;
}

TEST(CloudView, ToggleCreatesAnAccountOrSyncs) {
    EXPECT_EQ(with_cloud([](const std::filesystem::path& dir) {
                  toggle();  // no account: switching on creates one
                  if (queued_tags() != std::vector<std::size_t>{0}) return 1;
                  if (!cloud::account::store_key(dir, std::string(64, 'b'))) return 2;
                  if (!view().on) return 3;
                  toggle();  // off
                  if (!std::filesystem::exists(dir / "off") || view().on || view().state != "Off") return 4;
                  sync_now();  // nothing while off
                  toggle();    // on again, with an account: a sync
                  if (queued_tags() != std::vector<std::size_t>{0, 4}) return 5;
                  if (view().state != "Not synced yet" || view().space != "Using 0.0 of 20 MB") return 6;
                  return 0;
              }),
              0);
}

TEST(CloudView, StagedSamples) {
    morvek_test::EnvVar snap("MORVEK_SNAPSHOT", "1");
    {
        morvek_test::EnvVar scene("MORVEK_SCENE_CLOUD", "failed");
        const View v = view();
        EXPECT_EQ(v.state, "Sync error: request refused");
        EXPECT_EQ(v.space, "Using 3.0 of 20 MB");
        EXPECT_EQ(v.failure,
                  "Request refused: save meta: map: too long (the limit is 128 characters, this one has 131)");
    }
    {
        morvek_test::EnvVar scene("MORVEK_SCENE_CLOUD", "cloud-downloading");
        const CloudTab t = cloud_tab(0);
        EXPECT_EQ(t.downloading, "phone-1");
        EXPECT_EQ(t.lines.size(), 6u);
        EXPECT_TRUE(cloud_tab_shown());
    }
    {
        morvek_test::EnvVar scene("MORVEK_SCENE_CLOUD", "off");
        EXPECT_EQ(view().state, "Off");
        EXPECT_EQ(view().space, "Off");
    }
}

}  // namespace
