#include "services/telemetry/queue.hpp"

#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace {

using telemetry::queue::Class;
using telemetry::queue::Meta;
using telemetry::queue::PushError;
using telemetry::queue::Queue;

Meta ping() {
    Meta m;
    m.path = "/v1/ping";
    m.klass = Class::Always;
    return m;
}

TEST(TelemetryQueue, FirstItemIsNumberOneWithItsHeaderInKeyOrder) {
    morvek_test::TempDir dir("queue");
    auto q = Queue::open(dir.path(), 5242880);
    ASSERT_TRUE(q);
    auto seq = q->push(ping(), "{}");
    ASSERT_TRUE(seq);
    EXPECT_EQ(*seq, 1u);
    EXPECT_EQ(morvek_test::read_file(dir / "00000000000000000001.item"),
              "{\"seq\":1,\"path\":\"/v1/ping\",\"class\":\"always\",\"tries\":0,\"not_before\":0}\n{}");
    Meta m = ping();
    m.klass = Class::Consent;
    m.path = "/v1/crash";
    m.token = "T";
    ASSERT_TRUE(q->push(m, "x"));
    EXPECT_EQ(
        morvek_test::read_file(dir / "00000000000000000002.item"),
        "{\"seq\":2,\"path\":\"/v1/crash\",\"class\":\"consent\",\"token\":\"T\",\"tries\":0,\"not_before\":0}\nx");
    // Rescheduling changes the first line only.
    ASSERT_TRUE(q->reschedule(2, 3, 99));
    EXPECT_EQ(
        morvek_test::read_file(dir / "00000000000000000002.item"),
        "{\"seq\":2,\"path\":\"/v1/crash\",\"class\":\"consent\",\"token\":\"T\",\"tries\":3,\"not_before\":99}\nx");
    // A number not queued touches no file of that name.
    morvek_test::write_file(dir / "00000000000000000007.item", "keep");
    q->remove(7);
    EXPECT_TRUE(std::filesystem::exists(dir / "00000000000000000007.item"));
}

TEST(TelemetryQueue, TheLimitHoldsAnItemOfExactlyItsSizeAndEvictsTheOldest) {
    morvek_test::TempDir dir("queue");
    const std::size_t header = telemetry::queue::item_text(ping(), "").size();  // with its newline
    auto q = Queue::open(dir.path(), 1000);
    ASSERT_TRUE(q);
    EXPECT_TRUE(q->push(ping(), std::string(1000 - header, 'a')));
    auto big = q->push(ping(), std::string(1001 - header, 'a'));
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error(), (PushError{PushError::TooBig{1001, 1000}}));
    EXPECT_EQ(big.error().debug(), "TooBig { len: 1001, cap: 1000 }");
    EXPECT_EQ(q->items().size(), 1u);

    morvek_test::TempDir dir2("queue");
    auto q2 = Queue::open(dir2.path(), 5242880);
    ASSERT_TRUE(q2);
    const std::string two_mib(2u << 20, 'b');
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(q2->push(ping(), two_mib));
    ASSERT_EQ(q2->items().size(), 2u);
    EXPECT_EQ(q2->items().front().meta.seq, 2u);
    EXPECT_FALSE(std::filesystem::exists(dir2 / Queue::file_name(1)));
}

TEST(TelemetryQueue, OpenKeepsGoodItemsDropsDamagedOnesAndGoesOnNumbering) {
    morvek_test::TempDir dir("queue");
    const auto item = [&](std::uint64_t seq, const std::string& path) {
        Meta m = ping();
        m.seq = seq;
        m.path = path;
        morvek_test::write_file(dir / Queue::file_name(seq), telemetry::queue::item_text(m, "body"));
    };
    item(3, "/v1/ping");
    item(9, "/v1/events");
    item(11, "/v1/anything");  // not an analytics path: never posted
    morvek_test::write_file(dir / "notes.txt", "mine");
    morvek_test::write_file(dir / "00000000000000000004.item", "no newline");
    morvek_test::write_file(dir / "00000000000000000005.item", "{\"path\":\"/v1/ping\",\"class\":\"sometimes\"}\n");
    morvek_test::write_file(dir / ".00000000000000000006.item.1.2.tmp", "cut short");
    auto q = Queue::open(dir.path(), 5242880);
    ASSERT_TRUE(q);
    ASSERT_EQ(q->items().size(), 2u);
    EXPECT_EQ(q->items()[0].meta.seq, 3u);
    EXPECT_EQ(q->items()[1].meta.seq, 9u);
    EXPECT_TRUE(std::filesystem::exists(dir / "notes.txt"));
    for (std::uint64_t gone : {4, 5, 11}) EXPECT_FALSE(std::filesystem::exists(dir / Queue::file_name(gone))) << gone;
    EXPECT_FALSE(std::filesystem::exists(dir / ".00000000000000000006.item.1.2.tmp"));
    auto next = q->push(ping(), "");
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, 10u);
    EXPECT_EQ(*q->body(3), "body");
}

}  // namespace
