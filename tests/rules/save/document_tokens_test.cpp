#include "rules/save/document_tokens.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "record/record.hpp"
#include "rules/rng/rng.hpp"
#include "rules/save/fixture.hpp"

namespace rules::save {
namespace {

using namespace test;

// A document large enough that its file is inflated on a second thread:
// lines of hard-to-pack text, so errors have lines and columns to get right.
std::string big_text() {
    std::uint32_t seed = 7;
    std::string s = "{\"rows\":[\n";
    for (int row = 0; row < 3000; ++row) {
        s += row ? ",\n" : "";
        s += "  {\"at\":" + std::to_string(row) + ",\"noise\":\"";
        for (int k = 0; k < 60; ++k) s += static_cast<char>('a' + rng::step(seed, 26));
        s += "\"}";
    }
    s += "\n]}";
    return s;
}

std::string packed(const std::string& text) {
    auto b = pack_with(text, SAVE_LEVEL);
    EXPECT_TRUE(b.ok());
    return b.ok() ? *b : std::string();
}

std::string describe(const SaveResult<record::Tokens>& r) {
    if (!r) return "error: " + r.error().text();
    const record::Tokens& t = *r;
    std::string out = std::to_string(t.list.size()) + " tokens, text " + std::to_string(t.text.size()) + ", arena " +
                      t.arena + "\n";
    for (const record::Token& k : t.list) {
        out += std::to_string(static_cast<int>(k.kind)) + "@" + std::to_string(k.pos) + ":";
        if (k.kind == record::Kind::String || k.kind == record::Kind::Key)
            out += std::to_string(k.s.at) + "+" + std::to_string(k.s.len);
        else
            out += std::to_string(k.u);
        out += ' ';
    }
    return out;
}

TEST(SaveDocumentTokens, OverlappedReadingGivesWhatReadingInTurnGives) {
    const std::string text = big_text();
    const std::string file = packed(text);
    ASSERT_GE(file.size(), OVERLAP_FROM) << "the case must take the two-thread path";
    std::string broken_json = text;
    broken_json[text.find(",\n", text.size() * 3 / 4)] = ':';
    std::string corrupt = file;
    corrupt[file.size() / 2] ^= 0x55;
    // Past the cap, from a file too large for the one-thread path.
    const std::string bomb = packed(text.substr(0, text.size() - 3) + std::string(UNPACK_CAP, ' ') + "\n]}");
    ASSERT_GE(bomb.size(), OVERLAP_FROM);
    struct Case {
        const char* what;
        std::string file;
        bool ok;
    } cases[] = {
        {"whole", file, true},
        {"bytes after the stream", file + "trailing", true},
        {"text that is not JSON", packed(broken_json), false},
        {"stream cut short", file.substr(0, file.size() * 2 / 3), false},
        {"stream damaged in the middle", corrupt, false},
        {"stream over the cap", bomb, false},
    };
    for (const Case& c : cases) {
        std::string overlapped_text, reference_text;
        const auto overlapped = document_tokens(c.file, overlapped_text);
        const auto reference = tokens_in_turn(c.file, reference_text);
        EXPECT_EQ(overlapped.ok(), c.ok) << c.what << ": " << describe(overlapped).substr(0, 200);
        EXPECT_EQ(describe(overlapped), describe(reference)) << c.what;
        if (c.ok) {
            EXPECT_EQ(overlapped_text, text) << c.what;
        }
    }
}

TEST(SaveDocumentTokens, LargeGameRoundTrips) {
    game::Game g = demo_game();
    for (int i = 0; i < 40000; ++i)
        g.chronicle.route_step(1440 + static_cast<uint64_t>(i), (i * 7919) % 251, (i * 211) % 241);
    const SaveMeta meta = meta_for(g);
    const std::string file = *encode(meta, g);
    ASSERT_GE(file.size(), OVERLAP_FROM);
    auto back = decode(file);
    ASSERT_TRUE(back.ok()) << back.error().text();
    EXPECT_EQ(*encode_json(back->first, back->second), *encode_json(meta, g));
    auto meta_only = decode_meta(file);
    ASSERT_TRUE(meta_only.ok()) << meta_only.error().text();
    EXPECT_EQ(record::to_text(*meta_only), record::to_text(meta));
}

}  // namespace
}  // namespace rules::save
