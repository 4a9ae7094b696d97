// The holiday look's switch run and files job against a fake hub: which
// catalog is used and what is logged, the install of a missing Christmas
// mod, the files job's start rules, and FILES_LOCK serialising the two
// threads' installs of the look's files.
#include "ui/screens/holiday_start/holiday_start.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/diag/init.hpp"
#include "support/ui/screens/launch/launch.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/layers/holiday/holiday.hpp"
#include "ui/screens/en_pack/en_pack.hpp"
#include "ui/screens/launch/launch.hpp"

namespace {

namespace hs = ui::holiday_start;

struct FakeHub final : hub::Hub {
    std::optional<hub::Catalog> cached;
    bool has_mod = false;
    bool differs = false;
    std::optional<std::string> install_error;
    int installs = 0;
    // Overlap detection for the look's files.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};

    std::optional<int64_t> saved = 1700000000;
    std::optional<hub::Catalog> cached_catalog() const override { return cached; }
    std::optional<int64_t> cache_time() const override { return saved; }
    bool installed(std::string_view) const override { return has_mod; }
    base::Result<base::Unit, std::string> install(std::string_view, std::string_view) override {
        ++installs;
        if (install_error) return base::err(*install_error);
        has_mod = true;
        return base::Unit{};
    }
    bool update_available(std::string_view, const hub::Catalog&, std::string_view) const override { return differs; }
    base::Result<size_t, std::string> install_holiday(const hub::HolidayRef&) override {
        if (inside.fetch_add(1) != 0) overlapped = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inside.fetch_sub(1);
        return size_t(0);
    }
};

hub::HolidayRef xmas_ref() {
    hub::HolidayRef h;
    h.mod = "xmas";
    return h;
}
hub::Catalog xmas() {
    hub::Catalog c;
    c.holiday = xmas_ref();
    return c;
}

void clear_launch() {
    morvek_test::launch::reset();
    ui::launch::SETTLED = true;
}

// Runs the body in a child with its own log; gives the exit code and the log.
std::pair<int, std::string> logged(const std::function<int()>& body) {
    morvek_test::TempDir tmp;
    const auto log = tmp.path() / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("MORVEK_LOG", log.string());
        diag::init();
        return body();
    });
    return {code, morvek_test::read_file(log)};
}

TEST(HolidaySwitch, TheLaunchCatalogThenTheRetryThenTheCacheWithTheirTexts) {
    struct Case {
        bool launch, retry, cache;
        const char* text;
    };
    const Case cases[] = {
        {true, true, true,
         "holiday: the update check of the Christmas mod xmas uses the fresh catalog (fetched unix 100)"},
        {false, true, true,
         "holiday: the update check of the Christmas mod xmas uses the fresh catalog (fetched unix 200)"},
        {false, false, true,
         "holiday: the update check of the Christmas mod xmas waits: only the cached catalog (saved unix 1700000000) "
         "is here"},
    };
    for (const Case& c : cases) {
        const auto [code, log] = logged([&] {
            clear_launch();
            if (c.launch) ui::launch::CATALOG.set(xmas()), ui::launch::FETCHED_AT.set(100);
            if (c.retry) ui::launch::RETRIED.set(std::pair{xmas(), int64_t(200)});
            FakeHub hub;
            hub.has_mod = true;
            if (c.cache) hub.cached = xmas();
            const auto r = hs::run_with(hub, true, std::nullopt);
            if (!r) return 1;
            return r->check_waiting == !(c.launch || c.retry) ? 0 : 2;
        });
        EXPECT_EQ(code, 0) << c.text;
        EXPECT_NE(log.find(c.text), std::string::npos) << log;
    }
    const auto [code, log] = logged([] {
        clear_launch();
        ui::launch::CATALOG.set(xmas());
        ui::launch::FETCHED_AT.set(5);
        FakeHub hub;
        hub.has_mod = true;
        hub.differs = true;
        return hs::run_with(hub, false, std::string("xmas"))->updated ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_NE(log.find("holiday: the Christmas mod xmas differs from the catalog; it is downloaded again"),
              std::string::npos)
        << log;
}

TEST(HolidaySwitch, FailsWithoutACatalogOrAChristmasModAndInstallsAMissingMod) {
    clear_launch();
    FakeHub none;
    EXPECT_EQ(hs::run_with(none, true, std::nullopt).error(), "the hub cannot be read and no catalog is cached");
    FakeHub unnamed;
    unnamed.cached = hub::Catalog{};
    EXPECT_EQ(hs::run_with(unnamed, true, std::nullopt).error(), "the hub names no Christmas mod");

    FakeHub missing;
    missing.cached = xmas();
    const auto quiet = hs::run_with(missing, false, std::nullopt);
    ASSERT_TRUE(quiet);
    EXPECT_EQ(*quiet, (hs::Start{"xmas", false, false, false})) << "neither wanted nor installed";
    EXPECT_EQ(missing.installs, 0);
    const auto wanted = hs::run_with(missing, true, std::nullopt);
    ASSERT_TRUE(wanted);
    EXPECT_TRUE(wanted->installed_now);
    EXPECT_FALSE(wanted->check_waiting) << "a fresh install needs no update check";
    FakeHub broken;
    broken.cached = xmas();
    broken.install_error = "disk full";
    EXPECT_EQ(hs::run_with(broken, true, std::nullopt).error(), "disk full");
    EXPECT_EQ(hs::dated(std::nullopt), "?");
    EXPECT_EQ(hs::dated(-1), "?");
    EXPECT_EQ(hs::dated(42), "unix 42");
}

TEST(HolidayFiles, TheJobWaitsForTheLookAnInstallAndNoOfferAndEndsOnceACatalogSaysSo) {
    clear_launch();
    ui::launch::CATALOG.set(hub::Catalog{});
    ui::launch::FETCHED_AT.set(1);
    struct Case {
        bool look, offer_due, allowed, english_maps;
        bool done;
    };
    // A catalog without a holiday entry ends the job at once, when it may start at all.
    for (const Case c : {Case{false, false, true, false, false}, Case{true, true, true, false, false},
                         Case{true, false, false, false, false}, Case{true, false, true, true, false},
                         Case{true, false, true, false, true}}) {
        hs::FILES.slot() = hs::NotStarted{};
        ui::holiday::ON.slot() = c.look;
        ui::en_pack::RUNNING = c.english_maps;
        hs::files_tick(c.offer_due, c.allowed);
        EXPECT_EQ(std::holds_alternative<hs::Done>(hs::FILES.slot()), c.done)
            << c.look << c.offer_due << c.allowed << c.english_maps;
        // The loader names the English maps while they come.
        EXPECT_EQ(hs::loader_label() == std::optional<std::string_view>("English maps…"), c.english_maps);
    }
    ui::en_pack::RUNNING = false;
    ui::holiday::ON.slot() = false;
    clear_launch();
}

TEST(HolidayFiles, TheLockSerialisesTheSwitchAndTheFilesThreads) {
    clear_launch();
    auto hub = std::make_shared<FakeHub>();
    ui::holiday_signal::LANDED = false;
    hs::Files job = hs::start_files(xmas_ref(), hub);
    ASSERT_TRUE(std::holds_alternative<hs::Running>(job));
    // The switch thread's own install of the files, while the job runs.
    std::thread other([&] {
        for (int i = 0; i < 5; ++i) (void)hs::install_files(*hub, xmas_ref());
    });
    for (int i = 0; i < 5; ++i) (void)hs::install_files(*hub, xmas_ref());
    other.join();
    hs::FILES.slot() = std::move(job);
    for (int i = 0; i < 500 && !std::holds_alternative<hs::Done>(hs::FILES.slot()); ++i) {
        hs::files_tick(false, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(std::holds_alternative<hs::Done>(hs::FILES.slot()));
    EXPECT_TRUE(ui::holiday_signal::LANDED) << "a job that updated nothing still lands";
    EXPECT_FALSE(hub->overlapped) << "two installs of the look's files ran at once";
}

TEST(HolidayMod, OnlyTheCatalogsChristmasModRunsTheLookAndEachChangeCounts) {
    ui::holiday::ON.slot() = true;
    ui::holiday::PLAYED.slot().reset();
    const uint64_t g0 = ui::holiday::GENERATION.slot();
    ui::holiday::set_running_mod_of(std::string("other"), std::string("xmas"));
    EXPECT_FALSE(ui::holiday::on()) << "another mod runs: no look";
    EXPECT_EQ(ui::holiday::GENERATION.slot(), g0 + 1) << "the running mod changed";
    ui::holiday::set_running_mod_of(std::string("xmas"), std::string("xmas"));
    EXPECT_TRUE(ui::holiday::on());
    EXPECT_EQ(ui::holiday::GENERATION.slot(), g0 + 3) << "the mod and the look changed";
    ui::holiday::set_running_mod_of(std::string("xmas"), std::nullopt);
    EXPECT_FALSE(ui::holiday::on()) << "a catalog naming no Christmas mod";
    ui::holiday::ON.slot() = false;
    ui::holiday::MOD_RUNNING.slot() = false;
}

}  // namespace
