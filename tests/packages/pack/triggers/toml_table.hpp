// A free table read from one inline TOML table, for the story reader tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "packages/pack/read/read.hpp"

namespace story_test {

struct Doc {
    pack::read::FreeTable t;
};
inline const auto& keys(pack::read::Of<Doc>) {
    static const auto k = pack::read::record<Doc>("Doc", pack::read::required("t", &Doc::t));
    return k;
}

// `{ ... }` as a table; fails the test on TOML that does not read.
inline pack::read::FreeTable table(const std::string& inline_table) {
    auto r = pack::read::read_file<Doc>("t = " + inline_table + "\n");
    EXPECT_TRUE(r.ok()) << inline_table << ": " << (r.ok() ? "" : r.error().message);
    return r.ok() ? r.value().t : pack::read::FreeTable{};
}

// The value written after `v = `.
inline pack::read::Plain value(const std::string& toml) { return table("{ v = " + toml + " }").at("v"); }

}  // namespace story_test
