#include "game/rules/save/document_tokens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/record/record.hpp"
#include "game/rules/rng/rng.hpp"
#include "game/rules/save/fixture.hpp"

namespace rules::save {
namespace {

using namespace test;

// A large document of lines of hard-to-pack text, so errors have lines and
// columns to get right.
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

TEST(SaveDocumentTokens, FaultsOfTheStreamAndOfTheText) {
    const std::string text = big_text();
    const std::string file = packed(text);
    std::string broken_json = text;
    const std::size_t broken_at = text.find(",\n", text.size() * 3 / 4);
    broken_json[broken_at] = ':';
    std::string corrupt = file;
    corrupt[file.size() / 2] ^= 0x55;
    const std::string bomb = packed(text.substr(0, text.size() - 3) + std::string(UNPACK_CAP, ' ') + "\n]}");
    const std::string line = "line " + std::to_string(std::count(text.begin(), text.begin() + broken_at, '\n') + 1);
    struct Case {
        const char* what;
        std::string file;
        std::string error;  // empty: it reads; else a part of the error's text
    } cases[] = {
        {"whole", file, ""},
        {"bytes after the stream", file + "trailing", ""},
        {"text that is not JSON", packed(broken_json), line},
        {"stream cut short", file.substr(0, file.size() * 2 / 3), "ends early"},
        {"stream damaged in the middle", corrupt, "corrupt"},
        {"stream over the cap", bomb, "too large"},
    };
    for (const Case& c : cases) {
        std::string got_text;
        const auto got = document_tokens(c.file, got_text);
        ASSERT_EQ(got.ok(), c.error.empty()) << c.what << ": " << (got ? "" : got.error().text());
        if (got) {
            EXPECT_EQ(got_text, text) << c.what;
            EXPECT_EQ(got->text, text) << c.what;
        } else {
            // The reader's own account (the line of a text fault) is the log's.
            EXPECT_NE(got.error().log_text().find(c.error), std::string::npos)
                << c.what << ": " << got.error().log_text();
        }
    }
}

TEST(SaveDocumentTokens, LargeGameRoundTrips) {
    playthrough::Game g = demo_game();
    for (int i = 0; i < 40000; ++i)
        g.chronicle.route_step(1440 + static_cast<uint64_t>(i), (i * 7919) % 251, (i * 211) % 241);
    const SaveMeta meta = meta_for(g);
    const std::string file = *encode(meta, g);
    auto back = decode(file);
    ASSERT_TRUE(back.ok()) << back.error().text();
    EXPECT_EQ(*encode_json(back->first, back->second), *encode_json(meta, g));
    auto meta_only = decode_meta(file);
    ASSERT_TRUE(meta_only.ok()) << meta_only.error().text();
    EXPECT_EQ(record::to_text(*meta_only), record::to_text(meta));
}

}  // namespace
}  // namespace rules::save
