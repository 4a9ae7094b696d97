// The interface's way into the cloud, each case in a process of its own
// (the queue and the started front are the process's).
#include "ui/kit/reports/cloud_store/cloud_store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "services/cloud/account.hpp"
#include "services/remote_config/config.hpp"
#include "support/child.hpp"
#include "support/services/cloud/scripted_net.hpp"
#include "support/env.hpp"
#include "support/services/cloud/use_net.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using cloud::Job;
using morvek_test::cloud::BASE;
using morvek_test::cloud::ScriptedNet;

// Runs the case in a child with a fresh home, the cloud allowed at BASE
// and a scripted transport; gives what the case wrote.
std::string in_own_process(bool with_key, const std::function<void(std::ostream&, ScriptedNet&)>& body) {
    morvek_test::TempDir home("cloud-store");
    const fs::path out = home / "out.txt";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("HOME", home.path().c_str());
        for (const char* v : {"MORVEK_SNAPSHOT", "MORVEK_SCENE", "MORVEK_SCENE_CLOUD", "MORVEK_SCENE_CLOUD_ALLOWED"})
            morvek_test::set_env(v, std::nullopt);
        fs::create_directories(home / "Documents" / "Morvek");
        if (with_key && !cloud::account::store_key(*ui::cloud_store::cloud_dir(), std::string(64, 'a'))) return 3;
        auto config = remote_config::Config::builtin();
        config.api = {BASE};
        config.cloud = true;
        remote_config::set_current(config);
        auto net = std::make_shared<ScriptedNet>();
        net->otherwise = [](const auto& s) -> ScriptedNet::Answer {
            if (s.address.ends_with("/v1/link"))
                return cloud::http::Reply{200, R"({"code":"R8TP-6JWC","expires_at":1})", {}};
            if (s.address.ends_with("/v1/saves"))
                return cloud::http::Reply{200, R"({"saves":[],"quota_bytes":0,"used_bytes":0})", {}};
            return cloud::http::Reply{404, "", {}};
        };
        morvek_test::cloud::UseNet use(net);
        std::ostringstream o;
        body(o, *net);
        morvek_test::write_file(out, o.str());
        return 0;
    });
    EXPECT_EQ(code, 0);
    return morvek_test::read_file(out);
}

// Waits until the started front has nothing left to do; "none" when no
// front started.
void settle_front(std::ostream& o) {
    for (int i = 0; i < 300; ++i) {
        bool queued;
        {
            auto& q = ui::cloud_store::QUEUE();
            std::lock_guard g(q.lock);
            queued = !q.jobs.empty();
        }
        if (auto f = ui::cloud_store::front(); f && f->pending() == 0 && !queued) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    o << "no front; ";
}

void sent(std::ostream& o, ScriptedNet& net) {
    for (const auto& line : net.paths(BASE)) o << line << "; ";
}

}  // namespace

TEST(CloudStore, SyncOffDropsTheSyncsButNotTheAccountJobs) {
    EXPECT_EQ(in_own_process(true,
                             [](std::ostream& o, ScriptedNet& net) {
                                 o << ui::cloud_store::on();
                                 morvek_test::write_file(*ui::cloud_store::cloud_dir() / "off", "off\n");
                                 o << ui::cloud_store::on() << ui::cloud_store::has_account() << ": ";
                                 ui::cloud_store::submit(Job::Sync{}, true);
                                 ui::cloud_store::submit(Job::Refresh{}, false);
                                 ui::cloud_store::submit(Job::Link{}, false);
                                 ui::cloud_store::submit(Job::Redeem{"R8TP-6JWC"}, true);
                                 settle_front(o);
                                 sent(o, net);
                             }),
              "101: POST /v1/link; POST /v1/link/redeem; ");
}

TEST(CloudStore, ASceneTakesNoJobAtAll) {
    EXPECT_EQ(in_own_process(true,
                             [](std::ostream& o, ScriptedNet& net) {
                                 morvek_test::set_env("MORVEK_SCENE", "menu");
                                 o << ui::cloud_store::active();
                                 ui::cloud_store::submit(Job::Link{}, true);
                                 ui::cloud_store::submit(Job::CreateAccount{}, true);
                                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                 o << ui::cloud_store::front().has_value();
                                 auto& q = ui::cloud_store::QUEUE();
                                 std::lock_guard g(q.lock);
                                 o << q.jobs.size();
                                 sent(o, net);
                             }),
              "000");
}

TEST(CloudStore, JobsBeforeTheWorkerReachItInOrder) {
    EXPECT_EQ(in_own_process(true,
                             [](std::ostream& o, ScriptedNet& net) {
                                 auto [mark, status] = ui::cloud_store::mark_of("/saves/a.mvsave");
                                 o << int(mark) << int(status) << ": ";
                                 ui::cloud_store::submit(Job::Link{}, true);
                                 ui::cloud_store::submit(Job::Refresh{}, true);
                                 ui::cloud_store::submit(Job::Download{"k1"}, false);
                                 ui::cloud_store::submit(Job::Pull{}, false);
                                 settle_front(o);
                                 sent(o, net);
                                 std::tie(mark, status) = ui::cloud_store::mark_of("/saves/a.mvsave");
                                 o << int(mark) << int(status);
                             }),
              "30: POST /v1/link; GET /v1/saves; GET /v1/saves/k1; GET /v1/saves; GET /v1/marks; 35");
}

TEST(CloudStore, WithoutAnAccountOnlyAccountJobsGo) {
    EXPECT_EQ(in_own_process(false,
                             [](std::ostream& o, ScriptedNet& net) {
                                 o << ui::cloud_store::has_account() << ui::cloud_store::on() << ": ";
                                 ui::cloud_store::submit(Job::Sync{}, true);
                                 ui::cloud_store::submit(Job::Link{}, true);
                                 settle_front(o);
                                 sent(o, net);
                                 o << int(ui::cloud_store::front()->snapshot().status);
                             }),
              "00: 5")
        << "a Link without a key fails unauthorised and sends nothing";
}

TEST(CloudStore, StagedMarksComeFromTheFileNames) {
    EXPECT_EQ(in_own_process(false,
                             [](std::ostream& o, ScriptedNet&) {
                                 morvek_test::set_env("MORVEK_SNAPSHOT", "1");
                                 morvek_test::set_env("MORVEK_SCENE_CLOUD", "saves");
                                 for (const char* p : {"/s/cloud-1.mvsave", "/s/wait-2.mvsave", "/s/local-3.mvsave",
                                                       "/s/other.mvsave", ""}) {
                                     auto [mark, status] = ui::cloud_store::mark_of(p);
                                     o << int(mark) << int(status) << " ";
                                 }
                             }),
              "02 12 22 32 32 ");
}

TEST(CloudStore, TheExitWaitsForAWorkerStillStarting) {
    EXPECT_EQ(in_own_process(true,
                             [](std::ostream& o, ScriptedNet& net) {
                                 o << ui::cloud_store::finish(std::chrono::seconds(4)) << ": ";
                                 ui::cloud_store::submit(Job::Push{}, false);
                                 o << ui::cloud_store::finish(std::chrono::seconds(4)) << ": ";
                                 sent(o, net);
                             }),
              "1: 1: GET /v1/saves; PUT /v1/marks; ");
}
