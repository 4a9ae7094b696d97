// The studio's two workspaces and their dock layouts: a tree whose inner
// nodes split their rectangle in two (left and right, or top and bottom) at a
// fraction and whose leaves stack tabs. The layouts the user arranges are kept
// in the studio preferences as compact JSON in which every rectangle is
// written as the zero rectangle, so a text changes only with the arrangement.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/record/value.hpp"
#include "ui/screens/studio/tab.hpp"

namespace ui::studio::workspaces {

enum class Kind : uint8_t { Map = 0, Story = 1 };

// The preference keys of the two workspaces' layouts; no other key of the
// preferences' layouts is read, written or removed.
inline constexpr std::string_view MAP_KEY = "mvpack-map-3";
inline constexpr std::string_view STORY_KEY = "mvpack-story-1";
std::string_view key_of(Kind kind);

// Points of the docking area; the last drawn place of a node.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// Horizontal: the first child left of the second; vertical: above it.
enum class Split : uint8_t { Horizontal, Vertical };

struct Node {
    // A leaf when it has no children: its tabs in order and the shown one.
    std::vector<Tab> tabs;
    uint32_t active = 0;
    // A split: exactly two children, the first taking `fraction` of it.
    Split split = Split::Horizontal;
    float fraction = 0.5f;
    std::vector<Node> kids;
    Rect rect;

    bool leaf() const { return kids.empty(); }
    bool operator==(const Node&) const = default;
};

struct Layout {
    Node root;
    Rect viewport;
    bool operator==(const Layout&) const = default;
};

// Child indices from the root.
using Path = std::vector<uint8_t>;
// Where a tab dropped on a leaf goes: into its stack, or a new leaf beside it.
enum class Zone : uint8_t { Centre, Left, Right, Top, Bottom };

// The deepest nesting a stored layout may have.
inline constexpr size_t MAX_DEPTH = 32;

Layout one_leaf(std::vector<Tab> tabs);
// The node at a path, none when the path leaves the tree.
Node* at(Layout& layout, const Path& path);
inline const Node* at(const Layout& layout, const Path& path) { return at(const_cast<Layout&>(layout), path); }
// The leaf holding a tab and the tab's place in it.
struct Found {
    Path leaf;
    size_t index = 0;
};
std::optional<Found> find(const Layout& layout, Tab tab);

// Turns the leaf into a split: a new leaf of `tabs` at `where` (not Centre),
// the old leaf beside it; the fraction is the first child's.
void split_leaf(Node& leaf, Zone where, std::vector<Tab> tabs, float fraction);
// Makes the tab the shown one of its leaf; false when the layout lacks it.
bool bring_forward(Layout& layout, Tab tab);
// Takes the tab out; a leaf left empty goes, its sibling taking the parent's
// place (the root leaf stays, empty).
bool close_tab(Layout& layout, Tab tab);
// Moves a tab of the layout onto the leaf at `to`: into its stack (shown
// there) or into a new half of it at an edge. False when nothing changes.
bool move_tab(Layout& layout, Tab tab, const Path& to, Zone where);
// The split's new fraction, kept within 0.05 to 0.95.
bool set_fraction(Layout& layout, const Path& split, float fraction);

// The default arrangement of a workspace for a screen width in layout units
// (1280 for a width not above 1 or not a number).
Layout default_dock(Kind kind, float width);

// Every "rect" and "viewport" member, wherever it stands, becomes the zero
// rectangle.
void tidy(record::Value& value);
// The compact text: keys in byte order, rectangles tidied.
std::optional<std::string> to_json(const Layout& layout);
// A stored text as a layout; none for any text that is not one: not JSON, an
// unknown tab name, a tab kind twice, a fraction that is not finite or lies
// outside 0 to 1, a split without two children, a shown tab past the stack,
// nesting deeper than MAX_DEPTH.
std::optional<Layout> from_json(std::string_view text);

using Stored = std::map<std::string, std::string>;
// The workspace's stored layout when its text reads, else the default.
Layout restored(Kind kind, float width, const Stored& stored);
// Keeps the layout's text under the workspace's key, or removes the key when
// the text equals the default's.
void store(Kind kind, const Layout& layout, const std::string& default_text, Stored& stored);

}  // namespace ui::studio::workspaces
