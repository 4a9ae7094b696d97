// The launch's catalog fetch: once per run, none under a scripted
// screenshot, the three later attempts with their waits and lines, and a
// later success kept beside the first result.
#include "ui/screens/launch/launch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/diag/init.hpp"
#include "support/ui/screens/launch/launch.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/services/hub/tree.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace launch = ui::launch;

std::pair<int, std::string> logged(const std::function<int(const fs::path&)>& body) {
    morvek_test::TempDir tmp;
    const auto log = tmp.path() / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        morvek_test::set_env("MORVEK_SNAPSHOT", std::nullopt);
        morvek_test::set_env("MORVEK_HUB", std::nullopt);
        diag::init();
        morvek_test::launch::reset();
        return body(tmp.path());
    });
    return {code, morvek_test::read_file(log)};
}

bool settles() {
    for (int i = 0; i < 2000 && !launch::SETTLED; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return launch::SETTLED;
}

TEST(Launch, WithoutAHubFolderEveryAttemptFailsAfterItsWait) {
    const auto [code, log] = logged([](const fs::path& tmp) {
        morvek_test::set_env("MORVEK_HUB_DIR", std::nullopt);
        morvek_test::set_env("HOME", (tmp / "no such home").string());
        std::vector<int64_t> waits;
        morvek_test::launch::set_sleep([&](std::chrono::seconds s) { waits.push_back(s.count()); });
        launch::start();
        launch::start();  // a second call starts nothing
        if (!settles()) return 2;
        const auto first = launch::CATALOG.get();
        if (!first || *first || first->error() != "no folder for the hub") return 3;
        return waits == std::vector<int64_t>{10, 60, 300} && !launch::RETRIED.has() ? 0 : 4;
    });
    EXPECT_EQ(code, 0) << log;
    for (int n = 1; n <= 3; ++n)
        EXPECT_NE(log.find("hub catalog: retry " + std::to_string(n) + " failed: no folder for the hub"),
                  std::string::npos)
            << log;
}

TEST(Launch, ALaterAttemptThatSucceedsFillsTheRetriedCatalog) {
    const auto [code, log] = logged([](const fs::path& tmp) {
        const fs::path hub = tmp / "hub", served = tmp / "served";
        morvek_test::set_env("MORVEK_HUB_DIR", hub.string());
        morvek_test::set_env("MORVEK_HUB", served.string());
        morvek_test::launch::set_sleep([&](std::chrono::seconds) {
            // The served catalog arrives while the first retry waits.
            morvek_test::hub::Served{served, {}}.write();
        });
        launch::start();
        if (!settles()) return 2;
        const auto first = launch::CATALOG.get();
        if (!first || *first) return 3;
        return launch::RETRIED.has() && launch::catalog_in_hand() && !launch::FETCHED_AT.has() ? 0 : 4;
    });
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(log.find("; retry 1 read the fresh catalog"), std::string::npos) << log;
}

TEST(Launch, AScriptedScreenshotFetchesNothing) {
    const auto [code, log] = logged([](const fs::path&) {
        morvek_test::set_env("MORVEK_SNAPSHOT", "shot.png");
        launch::start();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !launch::STARTED && !launch::SETTLED && !launch::CATALOG.has() ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << log;
}

}  // namespace
