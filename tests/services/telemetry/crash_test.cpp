#include "services/telemetry/crash.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "core/diag/panic.hpp"
#include "core/diag/thread.hpp"
#include "core/diag/withheld.hpp"
#include "services/telemetry/native.hpp"
#include "support/child.hpp"
#include "support/services/telemetry/fresh_panic.hpp"
#include "support/env.hpp"
#include "support/services/telemetry/crash_question.hpp"
#include "services/telemetry/support.hpp"
#include "services/wire/analytics/records.hpp"

namespace {

using morvek_test::read_file;
using morvek_test::write_file;
using morvek_test::telemetry_rig::Rig;
using telemetry::Consent;
namespace crash = telemetry::crash;

void pending(Rig& rig, const std::string& panic_text, const std::string& screen = "world map") {
    write_file(rig.dir / "crash-pending.json", record::to_text(crash::Pending{1700000000, screen, panic_text}));
}

wire::analytics::CrashReport report_of(Rig& rig) {
    auto r = wire::read<wire::analytics::CrashReport>(rig.body(0));
    EXPECT_TRUE(r);
    return r ? *r : wire::analytics::CrashReport{};
}

TEST(TelemetryCrash, SoundDeviceFailuresOnTheirFirstLineAreNoCrashes) {
    EXPECT_TRUE(crash::is_sound_failure("ALSA lib pcm.c: no device\nmore"));
    EXPECT_TRUE(crash::is_sound_failure("Can't set rate.\r\n"));
    EXPECT_FALSE(crash::is_sound_failure("index out of range\nALSA"));
    EXPECT_FALSE(crash::is_sound_failure(""));
    EXPECT_FALSE(crash::is_sound_failure("alsa"));
}

TEST(TelemetryCrash, ThePendingFileWaitsForAnAnswerAndANoDeletesIt) {
    Rig unknown(Consent::Unknown);
    pending(unknown, "boom");
    write_file(unknown.dir / "morvek.previous.log", "[   0.100] start\n[   0.200] boom\n");
    EXPECT_FALSE(crash::collect(*unknown.hub, unknown.dir / "morvek.previous.log", {}, "qm", {}, std::nullopt));
    EXPECT_TRUE(std::filesystem::exists(unknown.dir / "crash-pending.json"));
    // The crashed run's log is kept: the next start moves another one aside.
    write_file(unknown.dir / "morvek.previous.log", "[   0.100] a healthy run\n");
    unknown.hub->set_consent(Consent::Yes, "1.7.1");
    ASSERT_TRUE(crash::collect(*unknown.hub, unknown.dir / "morvek.previous.log", {}, "qm", {}, std::nullopt));
    EXPECT_EQ(report_of(unknown).log, (std::vector<std::string>{"[   0.100] start", "[   0.200] boom"}));

    Rig no(Consent::No);
    pending(no, "boom");
    EXPECT_FALSE(crash::collect(*no.hub, std::nullopt, {}, "qm", {}, std::nullopt));
    EXPECT_FALSE(std::filesystem::exists(no.dir / "crash-pending.json"));
    EXPECT_TRUE(no.paths().empty());
}

TEST(TelemetryCrash, TheReportCarriesTheScrubbedTailCutToItsLimits) {
    Rig rig(Consent::Yes);
    std::string log;
    for (int i = 0; i < 500; ++i) log += "line " + std::to_string(i) + " /home/ann/x\r\n";
    log += std::string(3000, 'y') + "\n";
    write_file(rig.dir / "prev.log", log);
    pending(rig, "/home/ann/" + std::string(70000, 'p'), "");
    const auto paths = telemetry::sanitize::Paths::make(std::filesystem::path("/home/ann"), {}, {}, {});
    const auto ask = crash::collect(*rig.hub, rig.dir / "prev.log", paths, "qm", {}, rig.dir / "newest.mvsave");
    ASSERT_TRUE(ask);
    EXPECT_FALSE(std::filesystem::exists(rig.dir / "crash-pending.json"));
    const auto r = report_of(rig);
    ASSERT_EQ(r.log.size(), 200u);
    EXPECT_EQ(r.log.front(), "line 301 <home>/x");
    EXPECT_EQ(r.log.back().size(), 2000u);
    EXPECT_EQ(r.panic_text.size(), 65536u);
    EXPECT_EQ(r.panic_text.substr(0, 7), "<home>/");
    EXPECT_EQ(r.screen, "unknown");
    EXPECT_TRUE(r.has_save);
    EXPECT_EQ(r.platform, telemetry::platform_text());
    EXPECT_EQ(crash::question(), ask);
}

TEST(TelemetryCrash, TheSaveFollowsOnSendOnlyAndUpToItsLimit) {
    Rig rig(Consent::Yes);
    write_file(rig.dir / "exact.mvsave", std::string(crash::SAVE_CAP, 's'));
    write_file(rig.dir / "over.mvsave", std::string(crash::SAVE_CAP + 1, 's'));
    auto ok = crash::queue_save(*rig.hub, "T", rig.dir / "exact.mvsave");
    ASSERT_TRUE(ok);
    auto over = crash::queue_save(*rig.hub, "T", rig.dir / "over.mvsave");
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().debug(), "Invalid(\"the save is too big\")");
    auto missing = crash::queue_save(*rig.hub, "T", rig.dir / "none.mvsave");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().debug().find("the save: "), std::string::npos);
    {
        std::lock_guard lock(rig.hub->queue_mutex());
        const auto& m = rig.hub->queue().items().front().meta;
        EXPECT_EQ(m.after, "T");
        EXPECT_EQ(record::to_text(*m.header).find("{\"crash_id\":\"\",\"install_id\":\"" + rig.hub->install_id() +
                                                  "\",\"len\":8388608,\"schema\":1,\"sha256\":\""),
                  0u);
    }
    morvek_test::set_crash_question(crash::Ask{"T2", rig.dir / "exact.mvsave"});
    EXPECT_TRUE(std::holds_alternative<crash::Nothing>(crash::answer(*rig.hub, false)));
    EXPECT_FALSE(crash::question());
    EXPECT_TRUE(std::holds_alternative<crash::Nothing>(crash::answer(*rig.hub, true)))
        << "a second answer does nothing";
    morvek_test::set_crash_question(crash::Ask{"T3", rig.dir / "exact.mvsave"});
    EXPECT_TRUE(std::holds_alternative<crash::Sent>(crash::answer(*rig.hub, true)));
}

TEST(TelemetryCrash, TheNewestSaveLiesAtMostThreeFoldersDown) {
    morvek_test::TempDir root("saves");
    namespace fs = std::filesystem;
    const auto save = [&](const fs::path& rel, int age) {
        fs::create_directories((root / rel).parent_path());
        write_file(root / rel, "x");
        fs::last_write_time(root / rel, fs::file_time_type::clock::now() - std::chrono::hours(age));
    };
    save("a.mvsave", 5);
    save("1/2/3/deep.mvsave", 3);
    save("1/2/3/4/too_deep.mvsave", 0);
    save("loud.MVSAVE", 0);
    EXPECT_EQ(crash::newest_save(root.path()), root / "1/2/3/deep.mvsave");
    morvek_test::TempDir outside("outside");
    write_file(outside / "other.mvsave", "x");
    fs::create_directory_symlink(outside.path(), root / "link");
    EXPECT_EQ(crash::newest_save(root.path()), root / "1/2/3/deep.mvsave") << "links out of the saves are not followed";
}

TEST(TelemetryCrash, APanicLeavesThePendingFileWithTheScreen) {
    const int code = morvek_test::in_child([] {
        morvek_test::fresh_panic_state();
        morvek_test::TempDir home("home");
        morvek_test::set_env("HOME", home.path().string());
        for (const char* v : {"MORVEK_TELEMETRY", "MORVEK_SNAPSHOT", "MORVEK_SCENE"})
            morvek_test::set_env(v, std::nullopt);
        crash::set_screen("hero \"x\" \\ ok");
        crash::note_panic("ALSA: no device");
        const auto file = home / "Documents/Morvek/telemetry/crash-pending.json";
        if (std::filesystem::exists(file) || !telemetry::native::PANICKED.load()) return 1;
        crash::note_panic("index out of range\nbacktrace");
        auto p = record::read<crash::Pending>(read_file(file));
        if (!p || p->screen != "hero \"x\" \\ ok" || p->panic_text != "index out of range\nbacktrace") return 2;
        const std::string native(telemetry::native::SCREEN_BUF, telemetry::native::SCREEN_LEN.load());
        if (native != "hero x  ok") return 3;
        if ((std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all) !=
            std::filesystem::perms::owner_all)
            return 4;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

// An account key that a failing upload names in its panic stays on the
// device: neither the pending report nor the native hook's copy holds it.
TEST(TelemetryCrash, AHeldKeyInAPanicIsNotInTheStoredReport) {
    const int code = morvek_test::in_child([] {
        morvek_test::fresh_panic_state();
        morvek_test::TempDir home("home");
        morvek_test::set_env("HOME", home.path().string());
        for (const char* v : {"MORVEK_TELEMETRY", "MORVEK_SNAPSHOT", "MORVEK_SCENE"})
            morvek_test::set_env(v, std::nullopt);
        const std::string key = "k3y-7f9a2c41d0e6";
        diag::withhold(key, "<account key>");
        diag::spawn("upload", [&] { diag::panic("the upload for " + key + " failed"); }).join();
        const std::string stored = read_file(home / "Documents/Morvek/telemetry/crash-pending.json");
        if (stored.empty()) return 1;
        if (stored.find(key) != std::string::npos) return 2;
        if (stored.find("the upload for <account key> failed") == std::string::npos) return 3;
        const std::string hook(telemetry::native::HOOK_MSG_BUF, telemetry::native::HOOK_MSG_LEN.load());
        if (hook.find(key) != std::string::npos || hook.find("<account key>") == std::string::npos) return 4;
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
