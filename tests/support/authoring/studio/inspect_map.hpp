// A map text with one object of every kind, for the Inspector's test and
// fuzz target: the hero, the mill, the band, point "p" and a tree.
#pragma once

#include <string_view>

namespace inspect_fixture {

inline constexpr std::string_view MAP = R"(title = "t"

[hero]
cell = [1, 2]
classes = ["knight"]
gold = 500

[[building]]
id = "mill"
type = "mill"
cell = [4, 4]
income = 5

[[army]]
id = "band"
cell = [9, 9]

[[point]]
id = "p"
cell = [2, 2]

[[object]]
kind = "tree"
cell = [3, 3]
)";

}  // namespace inspect_fixture
