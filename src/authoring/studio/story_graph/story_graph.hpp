// The story of one map as a graph: its triggers, the dialogs they (and the
// choices of those dialogs) open, and the variables they read and change.
// Built afresh from the last parsed package whenever a story tab draws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/pack/load/package.hpp"

namespace studio::story_graph {

enum class NodeKind : std::uint8_t { Dialog, Trigger, Variable };

struct Node {
    std::string key;  // "d:", "t:" or "v:" and the id or name
    std::string name;
    std::string text;  // a dialog's title, a trigger's moment, a variable's type
    std::vector<std::string> choices;
    std::string file;
    std::uint32_t line = 0;
    NodeKind kind = NodeKind::Dialog;
    bool operator==(const Node&) const = default;
};

struct Edge {
    std::string from, to, label;
    std::optional<std::string> detail;  // the choice the edge comes from or names
    bool operator==(const Edge&) const = default;
};

struct Story {
    std::string map;
    std::vector<Node> nodes;
    std::vector<Edge> edges;
};

Story build(const pack::load::Package& package, std::string_view map);
// The one-line text of a moment: its key, then its argument after a space.
std::string event_text(const pack::triggers::Event& event);
std::string trigger_id(std::string_view id);

}  // namespace studio::story_graph
