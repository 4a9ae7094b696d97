#include <gtest/gtest.h>

#include "services/cloud/account.hpp"
#include "core/diag/init.hpp"
#include "core/platform/write_file.hpp"
#include "services/remote_config/config.hpp"
#include "support/services/cloud/scripted_net.hpp"
#include "support/services/cloud/use_net.hpp"
#include "support/ui/screens/cloud_view/offers.hpp"
#include "support/ui/screens/cloud_view/use_chrome.hpp"
#include "support/child.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "ui/kit/reports/cloud_store/cloud_store.hpp"
#include "ui/screens/cloud_view/chrome.hpp"
#include "ui/screens/cloud_view/window.hpp"
#include "services/hub/guards.hpp"
#include "services/hub/hub.hpp"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace ui::cloud_view;
using morvek_test::cloud_view::waiting_offer;

// Widgets that press what the test says and keep what was drawn.
struct Scripted final : Chrome {
    std::vector<std::pair<std::string, std::vector<std::string>>> frames;
    std::optional<size_t> press;
    std::string typed;
    std::string copied;
    Frame frame(std::string_view title, const std::vector<std::string>& lines) override {
        frames.emplace_back(std::string(title), lines);
        return {};
    }
    std::optional<size_t> buttons(ui::shell::Rect, const std::vector<std::string>&) override {
        return std::exchange(press, std::nullopt);
    }
    void field(std::string_view, std::string& text, ui::shell::Rect, size_t) override {
        if (!typed.empty()) text = std::exchange(typed, std::string());
    }
    bool escape() override { return false; }
    void copy(std::string_view text) override { copied = std::string(text); }
};

std::vector<std::size_t> queued_tag_list() {
    auto& q = ui::cloud_store::QUEUE();
    std::lock_guard lock(q.lock);
    std::vector<std::size_t> out;
    for (const auto& j : q.jobs) out.push_back(j.tag());
    return out;
}

struct Outcome {
    int code;
    std::string log;
};

// The body runs in a child with a fresh program folder where the cloud is
// allowed, its log captured.
Outcome in_cloud(const std::function<int(const fs::path& cloud, Scripted& s)>& body) {
    morvek_test::TempDir tmp{"cloud-window"};
    const fs::path log = tmp / "run.log";
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("HOME", tmp.path().string());
        morvek_test::set_env("MORVEK_HUB_DIR", (tmp / "hub").string());
        morvek_test::set_env("MORVEK_LOG", log.string());
        morvek_test::set_env("MORVEK_SCENE_CLOUD_ALLOWED", "1");
        morvek_test::set_env("MORVEK_SNAPSHOT", std::nullopt);
        morvek_test::set_env("MORVEK_SCENE", std::nullopt);
        // No service address: the worker never starts and the jobs stay queued.
        remote_config::Config config = remote_config::current();
        config.api.clear();
        remote_config::set_current(config);
        diag::init();
        Scripted s;
        morvek_test::cloud_view::UseChrome use(s);
        return body(tmp.path() / "Documents" / "Morvek" / "cloud", s);
    });
    return {code, morvek_test::read_file(log)};
}

TEST(CloudWindow, OnlyTheLinkPageQueuesAJob) {
    const Outcome r = in_cloud([](const fs::path& dir, Scripted& s) {
        if (!cloud::account::store_key(dir, std::string(64, 'c'))) return 1;
        open(Page::Link);
        modal();
        if (queued_tag_list() != std::vector<std::size_t>{1}) return 2;
        // No code yet: the page says it is being made, and Copy copies that.
        if (s.frames.back().second[0] != "Code for the other device: Making a code…") return 3;
        s.press = 0;
        modal();
        if (s.copied != "Making a code…" || page() != Page::Closed) return 4;
        for (Page p : {Page::Enter, Page::Phrase, Page::Delete}) {
            open(p);
            modal();
            close();
        }
        if (queued_tag_list() != std::vector<std::size_t>{1}) return 5;
        // A code of spaces closes without a job; a code is redeemed.
        open(Page::Enter);
        s.typed = "   ";
        modal();
        s.press = 0;
        modal();
        if (page() != Page::Closed || queued_tag_list().size() != 1) return 6;
        open(Page::Enter);
        s.typed = " ABCD-EFGH ";
        modal();
        s.press = 0;
        modal();
        if (queued_tag_list() != std::vector<std::size_t>{1, 2}) return 7;
        return 0;
    });
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.log.find("ABCD"), std::string::npos) << "the code never reaches the log";
}

TEST(CloudWindow, RestoreWithoutAnAccountOnlyCloses) {
    const Outcome r = in_cloud([](const fs::path&, Scripted& s) {
        open(Page::Phrase);
        modal();
        if (s.frames.back().second[2] != "No account on this device.") return 1;
        s.press = 0;
        modal();
        return page() == Page::Closed && queued_tag_list().empty() ? 0 : 2;
    });
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.log.find("recovery phrase"), std::string::npos);
}

TEST(CloudWindow, PhraseShowsFiveGroupsALineAndRestoresAKey) {
    const std::string key = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    const Outcome r = in_cloud([&](const fs::path& dir, Scripted& s) {
        if (!cloud::account::store_key(dir, key)) return 1;
        open(Page::Phrase);
        modal();
        const auto& lines = s.frames.back().second;
        // Two sentences, three phrase lines, the field's line.
        if (lines.size() != 6) return 2;
        for (size_t i = 2; i < 5; ++i) {
            const size_t groups = size_t(std::count(lines[i].begin(), lines[i].end(), '-')) + 1;
            if (groups != (i < 4 ? 5u : 4u)) return 3;
        }
        // With an account an empty field is tried too: it does not check out,
        // is logged and stores nothing.
        s.press = 0;
        modal();
        if (cloud::account::load_key(dir) != key) return 4;
        // The other key's phrase is restored and synced; "off" goes.
        const std::string other(64, 'd');
        if (!platform::replace_file(dir / "off", "off\n")) return 5;
        open(Page::Phrase);
        s.typed = *cloud::account::phrase(other);
        modal();
        s.press = 0;
        modal();
        if (cloud::account::load_key(dir) != other || fs::exists(dir / "off")) return 6;
        return queued_tag_list() == std::vector<std::size_t>{4} ? 0 : 7;
    });
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.log.find("cloud: the recovery phrase does not check out"), std::string::npos) << r.log;
}

// A key restored from its phrase while the program runs is the account the
// next sync talks to: the worker started with the old one takes it up.
TEST(CloudWindow, ARestoredAccountIsTheOneTheWorkerSyncsWith) {
    morvek_test::TempDir tmp{"cloud-restore"};
    const std::string before(64, 'a'), restored(64, 'd');
    const int code = morvek_test::in_child([&] {
        morvek_test::set_env("HOME", tmp.path().string());
        for (const char* v : {"MORVEK_SNAPSHOT", "MORVEK_SCENE", "MORVEK_SCENE_CLOUD", "MORVEK_SCENE_CLOUD_ALLOWED"})
            morvek_test::set_env(v, std::nullopt);
        const fs::path dir = tmp / "Documents" / "Morvek" / "cloud";
        if (!cloud::account::store_key(dir, before)) return 90;
        auto config = remote_config::Config::builtin();
        config.api = {morvek_test::cloud::BASE};
        config.cloud = true;
        remote_config::set_current(config);
        auto net = std::make_shared<morvek_test::cloud::ScriptedNet>();
        net->otherwise = [](const auto& s) -> morvek_test::cloud::ScriptedNet::Answer {
            if (s.address.ends_with("/v1/saves"))
                return cloud::http::Reply{200, R"({"saves":[],"quota_bytes":0,"used_bytes":0})", {}};
            return cloud::http::Reply{200, R"({"ok":true})", {}};
        };
        morvek_test::cloud::UseNet use(net);
        // The program's own wait at exit: for the start thread, then until
        // the worker has no job queued or running (the bound only ends a
        // hung run; nothing here is timed).
        const auto settle = [] { return ui::cloud_store::finish(std::chrono::minutes(10)); };
        // The worker starts with the account it finds.
        ui::cloud_store::submit(cloud::Job(cloud::Job::Sync{}), true);
        if (!settle()) return 91;
        const size_t earlier = net->sent().size();
        Scripted s;
        morvek_test::cloud_view::UseChrome chrome(s);
        open(Page::Phrase);
        s.typed = *cloud::account::phrase(restored);
        modal();
        s.press = 0;
        modal();
        if (cloud::account::load_key(dir) != restored) return 1;
        if (!settle()) return 92;
        const auto sent = net->sent();
        if (sent.size() <= earlier) return 2;
        for (size_t i = earlier; i < sent.size(); ++i)
            if (sent[i].key != restored) return 3;
        return 0;
    });
    EXPECT_EQ(code, 0) << "1: not stored; 2: no sync after the restore; 3: it went to the old account";
}

TEST(CloudWindow, HubOfferAnsweredOnceBySignature) {
    const Outcome r = in_cloud([](const fs::path& dir, Scripted& s) {
        fs::create_directories(dir.parent_path().parent_path().parent_path() / "hub");
        const fs::path hub = dir.parent_path().parent_path().parent_path() / "hub";
        if (!platform::replace_file(hub / "installed.json",
                                    R"({"entries":{"a":{"version":"1","kind":"map","files":[]}}})"))
            return 1;
        ui::cloud_store::Store store;
        wire::cloud::HubList list;
        list.items = {{"b", wire::cloud::HubKind::Mod, "2"}, {"a", wire::cloud::HubKind::Map, "1"}};
        store.set_hub_offer(list);
        modal();
        const auto o = waiting_offer();
        if (!o || o->items != std::vector<std::string>{"b"} || o->signature != "a 1\nb 2") return 2;
        if (s.frames.back().second[0] != "Your other devices have Hub items not installed here: b") return 3;
        s.press = 1;  // "No"
        modal();
        if (waiting_offer() || morvek_test::read_file(dir / "hub_offer.txt") != "a 1\nb 2") return 4;
        // Another run: the answered list is not offered again.
        morvek_test::cloud_view::forget_offers();
        modal();
        if (waiting_offer()) return 5;
        // A new version on the other device is a new list.
        list.items[0].version = "3";
        store.set_hub_offer(list);
        modal();
        if (!waiting_offer()) return 6;
        s.press = 0;  // "Install": the hub is asked in the background
        modal();
        // No catalog was ever fetched here, so the hub's install has nothing to go on.
        const fs::path log = dir.parent_path().parent_path().parent_path() / "run.log";
        for (int i = 0; i < 400; ++i) {
            if (morvek_test::read_file(log).find("hub offer: the catalog is not loaded") != std::string::npos) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return 8;
    });
    EXPECT_EQ(r.code, 0) << r.log;
}

TEST(CloudWindow, NothingMissingIsNoOffer) {
    const Outcome r = in_cloud([](const fs::path& dir, Scripted&) {
        const fs::path hub = dir.parent_path().parent_path().parent_path() / "hub";
        fs::create_directories(hub);
        if (!platform::replace_file(hub / "installed.json",
                                    R"({"entries":{"a":{"version":"1","kind":"map","files":[]}}})"))
            return 1;
        ui::cloud_store::Store store;
        wire::cloud::HubList list;
        list.items = {{"a", wire::cloud::HubKind::Map, "9"}};
        store.set_hub_offer(list);
        modal();
        return !waiting_offer() && !fs::exists(dir / "hub_offer.txt") ? 0 : 2;
    });
    EXPECT_EQ(r.code, 0);
}

}  // namespace
