// The built program in developer mode: with an account, start-up syncs and
// quitting pushes through the stand-in named by MORVEK_DEV_SERVICES.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fcntl.h>
#include <thread>

#include "services/cloud/account.hpp"
#include "services/cloud/api.hpp"
#include "services/cloud/http_dev.hpp"
#include "core/platform/random.hpp"
#include "services/mirror/identity.hpp"
#include "services/remote_config/config.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/skip.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using morvek_test::read_file;

pid_t spawn(const fs::path& exe, std::vector<std::string> args, const fs::path& out) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::string path = exe.string();
        std::vector<char*> argv{path.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(97);
    }
    return pid;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(CloudProgram, TheBuiltInConfigurationNamesTheOwnServiceAndOnlyDeveloperServicesAllowTheCloud) {
    morvek_test::TempDir root("dev-config");
    morvek_test::write_file(root / "standin.json", R"({"port":4443,"ca":"/nowhere/ca.pem"})");
    for (const bool dev : {false, true}) {
        const int code = morvek_test::in_child([&] {
            morvek_test::set_env("MORVEK_DEV_SERVICES",
                                 dev ? std::optional<std::string>((root / "standin.json").string()) : std::nullopt);
            cloud::http::forget_run_developer_config();
            const auto c = remote_config::Config::builtin();
            // The own server's /api either way; the cloud only with the stand-in.
            const std::vector<std::string> want = {"https://" + mirror::identity().own_host + "/api"};
            return c.api == want && c.cloud == dev && !c.telemetry ? 0 : 1;
        });
        EXPECT_EQ(code, 0) << dev;
    }
}

TEST(CloudProgram, StartSyncsAndQuittingPushesThroughTheDeveloperServices) {
    const fs::path program = fs::current_path() / "morvek";
    const fs::path tool = fs::current_path() / "tools" / "standin" / "morvek-standin";
    if (!fs::exists(program) || !fs::exists(tool)) MORVEK_SKIP_OR_FAIL("morvek or morvek-standin is not built");
    morvek_test::TempDir root("dev-services"), home("dev-home");
    const pid_t server = spawn(tool, {"--root", root.path().string()}, root / "out.txt");
    const fs::path services = root / "standin.json";
    for (int i = 0; i < 200 && !fs::exists(services); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(services)) << read_file(root / "out.txt");

    // The account is made the way the program makes it, over the same hosts.
    auto config = cloud::http::developer_config(true, services.c_str());
    ASSERT_TRUE(config);
    const std::string key = platform::hex(platform::secure_random(32).value());
    const cloud::api::Api api(std::make_shared<cloud::http::Curl>(*config),
                              "https://" + mirror::identity().own_host + "/api", std::nullopt);
    ASSERT_EQ(api.create_account(key).value(), key);
    const fs::path data = home / "Documents" / "Morvek";
    ASSERT_TRUE(cloud::account::store_key(data / "cloud", key));
    fs::create_directories(home / "run");
    fs::permissions(home / "run", fs::perms::owner_all);

    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("HOME", home.path().string());
        morvek_test::set_env("XDG_RUNTIME_DIR", (home / "run").string());
        morvek_test::set_env("TMPDIR", home.path().string());
        for (const char* v : {"MORVEK_LOG", "MORVEK_SAVE_DIR", "MORVEK_QM_DIR", "MORVEK_SNAPSHOT", "MORVEK_SCENE",
                              "MORVEK_RUN_SCRIPT", "MORVEK_PROFILE"})
            morvek_test::set_env(v, std::nullopt);
        morvek_test::set_env("MORVEK_DEV_SERVICES", services.string());
        // Developer services alone allow the cloud.
        morvek_test::set_env("MORVEK_SCENE_CLOUD_ALLOWED", std::nullopt);
        morvek_test::set_env("MORVEK_QUIT_AFTER", "2");
        morvek_test::set_env("MORVEK_NO_AUDIO", "1");
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        const pid_t p = spawn(program, {}, home / "program.txt");
        int status = 0;
        ::waitpid(p, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(server, SIGTERM);
    int status = 0;
    ::waitpid(server, &status, 0);
    EXPECT_EQ(code, 0) << read_file(home / "program.txt");

    const std::string seen = read_file(root / "out.txt");
    const std::string log = read_file(data / "morvek.log");
    // The start's Sync lists the saves twice (pull, then push); the exit's Push once more.
    EXPECT_EQ(count(seen, "GET /api/v1/saves 200 key=<set>"), 3u) << seen << "\n" << log;
    EXPECT_NE(log.find("http: developer services at 127.0.0.1:"), std::string::npos) << log;
    EXPECT_EQ(log.find(key), std::string::npos);
    EXPECT_EQ(seen.find(key), std::string::npos);
}
