// The line view's layout: the chain into a unit type, the tidy columns of a
// small subtree, names in at most two lines, and the rows stacked bottom up.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/screens/evo_tree/model.hpp"

namespace ui::evo_tree {

std::vector<uint32_t> chain_to(const Graph& g, uint32_t unit);

struct TidyItem {
    std::optional<uint64_t> parent;
    uint64_t depth = 0;
    uint32_t unit = 0;
    float x = 0;
};
struct Tidy {
    std::vector<TidyItem> items;
    std::set<uint32_t> seen;
    uint32_t next_leaf = 0;
};
uint64_t tidy_rec(const Graph& g, uint32_t unit, uint64_t depth, std::optional<uint64_t> parent, Tidy& tidy);

struct LineItem {
    std::optional<uint64_t> parent;
    uint64_t level = 0;
    uint32_t unit = 0;
    uint32_t below = 0;
    float column = 0;
    uint32_t columns = 1;
    bool ancestor = false;
};

struct Node {
    std::optional<uint64_t> parent;
    uint64_t level = 0;
    uint32_t unit = 0;
    uint32_t below = 0;
    bool ancestor = false;
    std::vector<std::string> lines;
    float width = 0, x = 0, box_size = 0, box_y = 0, text_y = 0, height = 0;
};

// A text's width at a size.
using Measure = std::function<float(std::string_view text, float size)>;
// The interface font's measure.
float measure_text(std::string_view text, float size);

std::string cut_to(std::string_view text, float max, float size, const Measure& m = measure_text);
std::vector<std::string> name_lines(std::string_view name, float max, float size, const Measure& m = measure_text);
Node node_of(const LineItem& item, std::string_view name, float row_width, float margin, float size,
             const Measure& m = measure_text);
float stack(std::vector<Node>& nodes, float h, float u);

}  // namespace ui::evo_tree
