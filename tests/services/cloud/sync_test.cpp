#include <gtest/gtest.h>

#include "services/cloud/pack.hpp"
#include "services/cloud/sync.hpp"
#include "core/digest/sha256.hpp"
#include "support/services/cloud/fake_local.hpp"
#include "support/services/cloud/fake_service.hpp"
#include "support/services/cloud/forget_held.hpp"

namespace {

using cloud::select::SaveState;
using morvek_test::FakeLocal;
using morvek_test::FakeService;
using wire::cloud::SaveKind;

constexpr const char* OTHER = "fedcba9876543210fedcba9876543210";

struct Sync : ::testing::Test {
    std::shared_ptr<FakeService> service = std::make_shared<FakeService>();
    FakeLocal local;
    cloud::api::Api api = morvek_test::api_over(service);

    // A cloud copy of `content` from a device and program version.
    void cloud_copy(const std::string& key, const std::string& content, const std::string& device_id,
                    std::uint64_t saved_at, std::string morvek = "1.7.1", SaveKind kind = SaveKind::Manual) {
        wire::cloud::SaveMeta m;
        m.game = "qm";
        m.map = "map";
        m.kind = kind;
        m.device_id = device_id;
        m.device = "elsewhere";
        m.name = key;
        m.saved_at = saved_at;
        m.morvek = std::move(morvek);
        const std::string body = *cloud::pack::pack(content);
        m.sha256 = digest::sha256(body);
        m.raw_sha256 = digest::sha256(content);
        service->add(key, m, body);
    }
    std::vector<std::string> contents() const {
        std::vector<std::string> out;
        for (const auto& [k, s] : service->saves) out.push_back(*cloud::pack::unpack(s.body));
        return out;
    }
};

TEST_F(Sync, PushUploadsOnceDeletesGoneAndDuplicateCopiesAndSendsTheRest) {
    local.add("/s/a.mvsave", "game a", 300);
    local.add("/s/b.mvsave", "game b", 200);
    local.add("/s/twin.mvsave", "game a", 100);  // the same content as a
    cloud_copy("c1", "game b", local.id, 50);    // already there
    cloud_copy("c2", "game b", local.id, 40);    // a duplicate of it
    cloud_copy("c3", "deleted here", local.id, 30);
    cloud_copy("c4", "newer program", local.id, 20, "9.0");
    cloud_copy("c5", "another device", OTHER, 10);
    local.own_hub.items = {{"m1", wire::cloud::HubKind::Map, "2"}};
    for (std::uint64_t at : {5, 9}) {
        wire::cloud::BenchReport b;
        b.morvek = "1.7.1";
        b.device.os = "linux";
        b.at = at;
        local.reports.push_back(b);
    }

    auto r = cloud::sync::push(api, local);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->uploaded, 1u);
    EXPECT_EQ(r->deleted, 2u);
    EXPECT_TRUE(service->saves.count("c1") && service->saves.count("c4") && service->saves.count("c5"));
    EXPECT_FALSE(service->saves.count("c2") || service->saves.count("c3"));
    EXPECT_EQ(service->count("PUT /v1/saves"), 1u);
    EXPECT_EQ(r->states.at("/s/a.mvsave"), SaveState::InCloud);
    EXPECT_EQ(r->states.at("/s/b.mvsave"), SaveState::InCloud);
    EXPECT_EQ(r->states.at("/s/twin.mvsave"), SaveState::InCloud);
    EXPECT_EQ(r->used_bytes, service->used());
    ASSERT_EQ(r->downloadable.size(), 1u);
    EXPECT_EQ(r->downloadable[0].id, "c5");
    ASSERT_EQ(r->too_new.size(), 1u);
    EXPECT_EQ(r->too_new[0].id, "c4");
    // The uploaded header is this device's.
    const auto& up = service->saves.at("s1").meta;
    EXPECT_EQ(up.device_id, local.id);
    EXPECT_EQ(up.device, "desk");
    EXPECT_EQ(up.morvek, "1.7.1");
    EXPECT_EQ(up.raw_sha256, digest::sha256("game a"));
    // Then marks, settings, the hub list and the reports, in that order.
    EXPECT_EQ(local.marks_set.size(), 1u);
    EXPECT_EQ(local.settings_set.size(), 1u);
    EXPECT_EQ(service->hub.items, local.own_hub.items);
    EXPECT_EQ(service->bench.size(), 2u);
    EXPECT_EQ(local.sent, (std::vector<std::uint64_t>{5, 9}));
}

TEST_F(Sync, PushWithoutLocalSavesDeletesOwnCopiesButNotNewerOnes) {
    cloud_copy("c1", "x", local.id, 1);
    cloud_copy("c2", "y", local.id, 2, "2.0");
    auto r = cloud::sync::push(api, local);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->deleted, 1u);
    EXPECT_EQ(service->saves.size(), 1u);
    EXPECT_TRUE(service->saves.count("c2"));
}

TEST_F(Sync, PushDeletesNothingWhenASaveDoesNotReadOrTheSavesAreUnknown) {
    for (bool unknown : {false, true}) {
        service->saves.clear();
        local = FakeLocal{};
        local.per_device = 1;
        cloud_copy("old", "old content", local.id, 1);
        if (unknown) {
            local.unknown = true;
        } else {
            local.add("/s/new.mvsave", "new content", 10);
            local.add("/s/broken.mvsave", "", 5);
            local.bytes.erase("/s/broken.mvsave");
        }
        auto r = cloud::sync::push(api, local);
        ASSERT_TRUE(r) << r.error().text();
        EXPECT_EQ(service->count("DELETE /v1/saves/old"), 0u) << unknown;
        EXPECT_TRUE(service->saves.count("old"));
        // The new save needs the old copy's room, which is kept: the cloud is full.
        EXPECT_EQ(r->full, !unknown);
        if (!unknown) {
            EXPECT_EQ(r->states.at("/s/new.mvsave"), SaveState::Waiting);
        }
        service->requests.clear();
    }
}

TEST_F(Sync, PushAtItsCountGivesUpTheOldestCopyForEachNewSave) {
    local.per_device = 2;
    local.add("/s/n1.mvsave", "n1", 100);
    local.add("/s/n2.mvsave", "n2", 90);
    cloud_copy("k1", "n2", local.id, 90);
    cloud_copy("k2", "older", local.id, 5);
    local.add("/s/older.mvsave", "older", 5);
    auto r = cloud::sync::push(api, local);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->uploaded, 1u);
    EXPECT_FALSE(service->saves.count("k2"));
    EXPECT_EQ(r->states.at("/s/older.mvsave"), SaveState::LocalOnly);
    EXPECT_EQ(r->states.at("/s/n1.mvsave"), SaveState::InCloud);
}

TEST_F(Sync, PushFullStopsUploadsAndSendsNoMarks) {
    local.add("/s/a.mvsave", "a", 3);
    local.add("/s/b.mvsave", "b", 2);
    service->faults["PUT /v1/saves"] = 413;
    auto r = cloud::sync::push(api, local);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_TRUE(r->full);
    EXPECT_EQ(service->count("PUT /v1/saves"), 1u);
    EXPECT_EQ(service->count("PUT /v1/marks") + service->count("PUT /v1/settings"), 0u);
    EXPECT_EQ(r->states.at("/s/a.mvsave"), SaveState::Waiting);
    EXPECT_EQ(r->states.at("/s/b.mvsave"), SaveState::Waiting);
}

TEST_F(Sync, PushRecordsARefusedUploadAndGoesOn) {
    local.add("/s/a.mvsave", "a", 3);
    local.add("/s/b.mvsave", "b", 2);
    // The first upload is refused, the second goes through.
    struct Once final : cloud::http::Net {
        std::shared_ptr<FakeService> s;
        bool refused = false;
        base::Result<cloud::http::Reply, std::string> send(const cloud::http::Request& r) override {
            if (r.method == "PUT" && r.address.ends_with("/v1/saves") && !std::exchange(refused, true))
                return cloud::http::Reply{400, R"({"error":"no"})", std::nullopt};
            return s->send(r);
        }
    };
    auto once = std::make_shared<Once>();
    once->s = service;
    cloud::api::Api refusing(once, FakeService::BASE, std::string(64, 'a'));
    auto r = cloud::sync::push(refusing, local);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(r->errors, (std::vector<std::string>{"refused: no"}));
    EXPECT_EQ(r->states.at("/s/a.mvsave"), SaveState::Waiting);
    EXPECT_EQ(r->states.at("/s/b.mvsave"), SaveState::InCloud);
}

TEST_F(Sync, PushWithoutADeviceIdAsksNothing) {
    local.id.clear();
    auto r = cloud::sync::push(api, local);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "refused: this device has no id");
    EXPECT_TRUE(service->requests.empty());
}

TEST_F(Sync, AnOfflineStepEndsThePush) {
    local.add("/s/a.mvsave", "a", 3);
    service->faults["PUT /v1/marks"] = 503;
    auto r = cloud::sync::push(api, local);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "offline: HTTP 503 (retry after 0 s)");
    EXPECT_EQ(service->count("PUT /v1/settings"), 0u);
}

TEST_F(Sync, RefreshListsWithoutChanging) {
    local.add("/s/a.mvsave", "here too", 3);
    cloud_copy("c1", "here too", OTHER, 1);
    cloud_copy("c2", "only there", OTHER, 2);
    cloud_copy("c3", "mine", local.id, 3);
    auto r = cloud::sync::refresh(api, local);
    ASSERT_TRUE(r) << r.error().text();
    ASSERT_EQ(r->downloadable.size(), 1u);
    EXPECT_EQ(r->downloadable[0].id, "c2");
    EXPECT_TRUE(r->states.empty());
    EXPECT_EQ(r->uploaded + r->deleted, 0u);
    EXPECT_EQ(service->requests, (std::vector<std::string>{"GET /v1/saves"}));
}

TEST_F(Sync, PullMergesAndOffersTheHubOnlyWhenItHasItems) {
    local.own_settings.values = {{"walk_speed", {"1", 10}}};
    service->settings.values = {{"walk_speed", {"2.5", 20}}};
    service->marks.maps["m"] = {wire::cloud::MarkLevel::Green, "2024-01-01", record::Value()};
    auto r = cloud::sync::pull(api, local);
    ASSERT_TRUE(r) << r.error().text();
    ASSERT_EQ(local.settings_set.size(), 1u);
    EXPECT_EQ(local.settings_set[0].values.at("walk_speed").value, "2.5");
    ASSERT_EQ(local.marks_set.size(), 1u);
    EXPECT_TRUE(local.marks_set[0].maps.count("m"));
    EXPECT_FALSE(local.offer);  // an empty list keeps the earlier offer
    service->hub.items = {{"a", wire::cloud::HubKind::Mod, "1"}};
    ASSERT_TRUE(cloud::sync::pull(api, local));
    ASSERT_TRUE(local.offer);
    EXPECT_EQ(local.offer->items.size(), 1u);
    // Pull sends nothing.
    EXPECT_EQ(service->count("PUT /v1/settings") + service->count("PUT /v1/marks"), 0u);
}

TEST_F(Sync, DownloadRefusesOwnAndNewerSaves) {
    cloud_copy("own", "x", local.id, 1);
    cloud_copy("newer", "y", OTHER, 1, "1.8");
    // A body that is no zstd frame: the version is judged before unpacking.
    service->saves.at("newer").body = "junk";
    service->saves.at("newer").meta.size = 4;
    service->saves.at("newer").meta.sha256 = digest::sha256("junk");
    auto own = cloud::sync::download(api, local, "own");
    ASSERT_FALSE(own);
    EXPECT_EQ(own.error().text(), "refused: this device's own save");
    auto newer = cloud::sync::download(api, local, "newer");
    ASSERT_FALSE(newer);
    EXPECT_EQ(newer.error().text(), "refused: a newer Morvek's save: update Morvek first");
    EXPECT_TRUE(local.stored.empty());
}

TEST_F(Sync, DownloadStoresASessionSaveByItsDeviceAndLocalTime) {
    // 2023-11-14 23:59:30 UTC, on a device an hour east of UTC.
    const std::uint64_t at = 1700006370;
    ASSERT_EQ(at % 86400, 86370u);
    cloud_copy("s", "session", OTHER, at, "1.7.1", SaveKind::Session);
    local.offset = 3600;
    auto r = cloud::sync::download(api, local, "s");
    ASSERT_TRUE(r) << r.error().text();
    ASSERT_EQ(local.stored.size(), 1u);
    EXPECT_EQ(local.stored[0].first.name, "Продолжить (elsewhere, 00:59)");
    EXPECT_EQ(local.stored[0].first.kind, SaveKind::Manual);
    EXPECT_EQ(local.stored[0].first.device, "elsewhere");
    EXPECT_EQ(local.stored[0].second, "session");
    EXPECT_EQ(*r, "/saves/pulled-1.mvsave");
}

TEST_F(Sync, DownloadFindsADuplicateAndChecksTheRawHash) {
    local.add("/s/have.mvsave", "same game", 1);
    cloud_copy("dup", "same game", OTHER, 1);
    auto dup = cloud::sync::download(api, local, "dup");
    ASSERT_TRUE(dup) << dup.error().text();
    EXPECT_EQ(*dup, "/s/have.mvsave");
    EXPECT_TRUE(local.stored.empty());

    cloud_copy("bad", "content", OTHER, 1);
    service->saves.at("bad").meta.raw_sha256 = digest::sha256("other content");
    auto bad = cloud::sync::download(api, local, "bad");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().text(), "bad answer: the save's content differs from its raw hash");

    // Without a raw hash: stored unchecked, with no search for a duplicate.
    service->saves.at("dup").meta.raw_sha256.clear();
    ASSERT_TRUE(cloud::sync::download(api, local, "dup"));
    EXPECT_EQ(local.stored.size(), 1u);
}

}  // namespace

namespace {

TEST_F(Sync, ARunKeepsWhatItLearntOfASaveUntilItChanges) {
    morvek_test::cloud::forget_held();
    local.stamped = true;
    local.add("/s/a.mvsave", "first", 3);
    const auto first = cloud::sync::held(local, local.listed);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FALSE(first[0].body.empty());
    // Known now: not read, packed again only for its upload.
    local.bytes["/s/a.mvsave"] = "first";
    const auto again = cloud::sync::held(local, local.listed);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(again[0].body.empty());
    EXPECT_EQ(again[0].raw_sha256, first[0].raw_sha256);
    EXPECT_EQ(cloud::sync::body_of(local, again[0]), first[0].body);
    auto r = cloud::sync::push(api, local);
    ASSERT_TRUE(r) << r.error().text();
    EXPECT_EQ(contents(), (std::vector<std::string>{"first"}));
    // Another size is another stamp: read anew.
    local.bytes["/s/a.mvsave"] = "second!";
    EXPECT_EQ(cloud::sync::held(local, local.listed)[0].raw_sha256, digest::sha256("second!"));
    // Changed under the same stamp: its body no longer matches, so none.
    local.bytes["/s/a.mvsave"] = "third!!";
    const auto stale = cloud::sync::held(local, local.listed);
    EXPECT_FALSE(cloud::sync::body_of(local, stale[0]));
    morvek_test::cloud::forget_held();
}

}  // namespace
