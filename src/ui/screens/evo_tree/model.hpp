// The development tree's model: the promotion graph of the content's unit
// types, the leaves under each, and the whole tree laid out on rings; the
// per-thread slots of the open tree.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/controls/widgets/press.hpp"

namespace rules::content {
class Content;
}

namespace ui::evo_tree {

// Placement and search stop at this many unit types.
inline constexpr size_t CAP = 400;
inline constexpr float SPACING = 1.5f;
inline constexpr float RING1 = 2.0f;
inline constexpr float RING_STEP = 1.9f;
inline constexpr int RELAX_PASSES = 200;
inline constexpr float TURN = 6.28318530717958647692f;

struct Graph {
    std::map<uint32_t, std::vector<uint32_t>> up;
    std::map<uint32_t, std::vector<uint32_t>> down;

    std::vector<uint32_t> nodes() const;
    const std::vector<uint32_t>& ups(uint32_t u) const;
    const std::vector<uint32_t>& downs(uint32_t u) const;
    // One counted upgrade from F to T.
    void add(uint32_t from, uint32_t to);
};

struct Radial {
    std::vector<uint32_t> order;
    std::vector<std::pair<uint32_t, uint32_t>> links;
    std::vector<uint32_t> roots;
    std::vector<float> radii{0.0f};
    std::map<uint32_t, std::array<float, 2>> pos;
    std::map<uint32_t, uint64_t> depth;
    std::map<uint32_t, uint32_t> parent;
    std::map<uint32_t, float> angle;  // kept for the web view's arcs
    std::map<uint32_t, std::vector<uint32_t>> children;
    float outer = 0;
};

struct Model {
    Radial radial;
    Graph graph;
    std::map<uint32_t, uint32_t> leaves;
};

Graph build_graph(const rules::content::Content& content);
std::set<uint32_t> reach(const Graph& g, uint32_t start);
std::map<uint32_t, uint32_t> leaves_of(const Graph& g);

// The web layout.
Radial web_layout(const Graph& g);
float need_of(uint32_t u, const std::map<uint32_t, std::vector<uint32_t>>& children,
              const std::map<uint32_t, float>& ring_radius, std::map<uint32_t, float>& memo);
void spread(uint32_t u, const std::map<uint32_t, std::vector<uint32_t>>& children,
            const std::map<uint32_t, float>& need, std::map<uint32_t, float>& angle, float a, float b);
// One ring's relaxation over its sorted angles.
void relax(std::vector<float>& w, float radius);
// The radii of rings 0..D from their counts.
std::vector<float> ring_radii(const std::vector<uint64_t>& counts);
struct View {
    std::array<float, 2> centre{};
    float radius = 0;
};
std::optional<View> open_view(const Radial& r, const std::map<uint32_t, std::vector<uint32_t>>& up, uint32_t unit);

Model build_model(const rules::content::Content& content);

// A view's press: idle, pressed (not yet past the threshold) or dragging.
using Drag = widgets::Press;
struct WebCamera {
    std::optional<std::array<float, 2>> glide;
    Drag drag;
    std::array<float, 2> centre{};
    float zoom = 0;
    bool fitted = false;
};

inline constinit local::Local<std::optional<uint64_t>> OPEN{[] { return std::optional<uint64_t>(); }};
inline constinit local::Local<std::shared_ptr<const Model>> MODEL{[] { return std::shared_ptr<const Model>(); }};
inline constinit local::Local<uint32_t> UNIT{[] { return uint32_t(0); }};
inline constinit local::Local<bool> WEB{[] { return false; }};
inline constinit local::Local<bool> WEB_FIT{[] { return false; }};
inline constinit local::Local<std::optional<uint32_t>> FOCUS{[] { return std::optional<uint32_t>(); }};
inline constinit local::Local<bool> SCROLL_SET{[] { return false; }};
inline constinit local::Local<float> SCROLL{[] { return 0.0f; }};
inline constinit local::Local<Drag> DRAG{[] { return Drag(); }};
inline constinit local::Local<WebCamera> WEB_CAMERA{[] { return WebCamera(); }};

void open(const rules::content::Content& content, uint64_t index, uint32_t unit, bool web);
void close();
void to_line();

}  // namespace ui::evo_tree
