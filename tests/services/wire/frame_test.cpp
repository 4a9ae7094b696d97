#include "services/wire/frame.hpp"

#include <gtest/gtest.h>

#include "services/wire/ack.hpp"
#include "services/wire/cloud/save.hpp"

namespace {

std::string prefix(std::uint32_t n) {
    std::string p(4, '\0');
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return p;
}

std::string decode_error(std::string_view bytes) {
    auto r = wire::frame::decode<wire::Ack>(bytes);
    return r ? std::string() : r.error().text();
}

}  // namespace

TEST(WireFrame, EncodesAndDecodesAtTheEdges) {
    wire::cloud::SaveMeta meta;
    meta.game = "g";
    auto empty = wire::frame::encode(meta, "");
    ASSERT_TRUE(empty);
    const std::string header = record::to_text(meta);
    EXPECT_EQ(empty->size(), 4 + header.size());
    EXPECT_EQ(empty->substr(0, 4), prefix(static_cast<std::uint32_t>(header.size())));
    auto back = wire::frame::decode<wire::cloud::SaveMeta>(*empty);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->header, meta);
    EXPECT_TRUE(back->body.empty());

    const std::string body("\0\x01\xff body", 8);
    auto full = wire::frame::encode(meta, body);
    auto got = wire::frame::decode<wire::cloud::SaveMeta>(*full);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, body);
    EXPECT_EQ(got->body.data(), full->data() + 4 + header.size());  // a view, no copy

    // A header of exactly 65,536 bytes passes, one more fails.
    std::string at_limit = "\"" + std::string(65534, 'a') + "\"";
    EXPECT_TRUE(wire::frame::encode_json(at_limit, "x"));
    auto big = wire::frame::encode_json(at_limit + " ", "");
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().text(), "frame header: 65537 is over the limit 65536");
    auto whole = wire::frame::split(prefix(65536) + at_limit + "tail");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->body, "tail");
}

TEST(WireFrame, DecodeFailures) {
    struct Case {
        std::string bytes;
        const char* want;
    };
    const Case cases[] = {
        {"abc", "framed body: shorter than its length prefix"},
        {"", "framed body: shorter than its length prefix"},
        {prefix(65537) + std::string(70000, ' '), "framed body: header longer than the limit"},
        {prefix(0xFFFFFFFF), "framed body: header longer than the limit"},
        {prefix(10) + std::string(9, ' '), "framed body: header cut short"},
        {prefix(4) + "{}", "framed body: header cut short"},
        {prefix(0), "json: malformed JSON in struct Ack at line 1 column 1"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode_error(c.bytes), c.want) << c.want;
    auto trailing = decode_error(prefix(3) + "{}x" + "body");
    EXPECT_EQ(trailing.rfind("json: ", 0), 0u) << trailing;
    EXPECT_EQ(decode_error(prefix(4) + " {} body"), "");
}
