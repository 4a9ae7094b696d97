#include "ui/screens/evo_tree/model.hpp"

#include <algorithm>
#include <cmath>
#include <deque>

#include "game/rules/content/content.hpp"

namespace ui::evo_tree {

namespace {

const std::vector<uint32_t> NONE;

template <class M>
const auto& at(const M& m, uint32_t k) {
    return m.at(k);  // a missing key is a broken invariant
}

}  // namespace

std::vector<uint32_t> Graph::nodes() const {
    std::set<uint32_t> all;
    for (const auto& [k, v] : up) all.insert(k);
    for (const auto& [k, v] : down) all.insert(k);
    return {all.begin(), all.end()};
}

const std::vector<uint32_t>& Graph::ups(uint32_t u) const {
    const auto it = up.find(u);
    return it == up.end() ? NONE : it->second;
}

const std::vector<uint32_t>& Graph::downs(uint32_t u) const {
    const auto it = down.find(u);
    return it == down.end() ? NONE : it->second;
}

void Graph::add(uint32_t from, uint32_t to) {
    auto& u = up[from];
    if (std::find(u.begin(), u.end(), to) == u.end()) u.push_back(to);
    auto& d = down[to];
    if (std::find(d.begin(), d.end(), from) == d.end()) d.push_back(from);
}

Graph build_graph(const rules::content::Content& content) {
    Graph g;
    for (const auto& def : content.units)
        for (const auto& upg : def.upgrades)
            if (upg.target && content.try_unit(*upg.target)) g.add(def.global_index, *upg.target);
    for (auto& [k, v] : g.down) std::sort(v.begin(), v.end());
    return g;
}

std::set<uint32_t> reach(const Graph& g, uint32_t start) {
    std::set<uint32_t> out{start};
    std::deque<uint32_t> queue{start};
    while (!queue.empty()) {
        const uint32_t u = queue.front();
        queue.pop_front();
        if (out.size() >= CAP) break;
        for (const uint32_t c : g.ups(u))
            if (out.insert(c).second) queue.push_back(c);
    }
    return out;
}

std::map<uint32_t, uint32_t> leaves_of(const Graph& g) {
    std::map<uint32_t, uint32_t> out;
    for (const uint32_t u : g.nodes()) {
        uint32_t n = 0;
        for (const uint32_t r : reach(g, u))
            if (g.ups(r).empty()) ++n;
        out[u] = std::max(n, 1u);
    }
    return out;
}

std::vector<float> ring_radii(const std::vector<uint64_t>& counts) {
    const size_t D = counts.empty() ? 0 : counts.size() - 1;
    std::vector<float> radii(D + 1, 0.0f);
    if (D == 0) return radii;
    const auto c = [&](size_t k) { return float(counts[k]) * SPACING / TURN; };
    const float r1 = std::max(c(1), RING1);
    radii[1] = r1;
    if (D == 1) return radii;
    float step = std::max(c(2) - r1, RING_STEP);
    for (size_t k = 3; k <= D; ++k) step = std::max(step, (c(k) - r1) / float(k - 1));
    for (size_t k = 1; k <= D; ++k) radii[k] = r1 + step * float(k - 1);
    return radii;
}

float need_of(uint32_t u, const std::map<uint32_t, std::vector<uint32_t>>& children,
              const std::map<uint32_t, float>& ring_radius, std::map<uint32_t, float>& memo) {
    if (const auto it = memo.find(u); it != memo.end()) return it->second;
    float need = SPACING / at(ring_radius, u);
    if (const auto it = children.find(u); it != children.end() && !it->second.empty()) {
        float sum = 0;
        for (const uint32_t c : it->second) sum += need_of(c, children, ring_radius, memo);
        need = std::max(need, sum);
    }
    memo[u] = need;
    return need;
}

void spread(uint32_t u, const std::map<uint32_t, std::vector<uint32_t>>& children,
            const std::map<uint32_t, float>& need, std::map<uint32_t, float>& angle, float a, float b) {
    angle[u] = (a + b) * 0.5f;
    const auto it = children.find(u);
    if (it == children.end() || it->second.empty()) return;
    float total = 0;
    for (const uint32_t c : it->second) total += at(need, c);
    float v = a;
    for (const uint32_t c : it->second) {
        const float w = v + (b - a) * at(need, c) / total;
        spread(c, children, need, angle, v, w);
        v = w;
    }
}

void relax(std::vector<float>& w, float radius) {
    const size_t n = w.size();
    const float gap = SPACING / radius;
    if (n < 2 || gap * float(n) > TURN) return;
    for (int pass = 0; pass < RELAX_PASSES; ++pass) {
        for (size_t i = 1; i < n; ++i) {
            const float d = w[i] - w[i - 1];
            if (d < gap) {
                w[i - 1] -= (gap - d) / 2;
                w[i] += (gap - d) / 2;
            }
        }
        const float d = w[0] + TURN - w[n - 1];
        if (d < gap) {
            w[0] += (gap - d) / 2;
            w[n - 1] -= (gap - d) / 2;
        }
    }
}

Radial web_layout(const Graph& g) {
    Radial r;
    const std::vector<uint32_t> nodes = g.nodes();
    const auto place_root = [&](uint32_t root) {
        r.roots.push_back(root);
        r.order.push_back(root);
        r.depth[root] = 1;
        std::deque<uint32_t> queue{root};
        while (!queue.empty()) {
            const uint32_t u = queue.front();
            queue.pop_front();
            for (const uint32_t c : g.ups(u)) {
                if (r.order.size() >= CAP) break;
                if (r.depth.count(c)) continue;
                r.depth[c] = r.depth[u] + 1;
                r.parent[c] = u;
                r.children[u].push_back(c);
                r.order.push_back(c);
                queue.push_back(c);
            }
        }
    };
    for (const uint32_t u : nodes) {
        if (r.order.size() >= CAP) break;
        if (!g.downs(u).empty() || g.ups(u).empty() || r.depth.count(u)) continue;
        place_root(u);
    }
    // Cycles with no way in.
    while (r.order.size() < CAP) {
        const auto it = std::find_if(nodes.begin(), nodes.end(),
                                     [&](uint32_t u) { return !r.depth.count(u) && !g.ups(u).empty(); });
        if (it == nodes.end()) break;
        place_root(*it);
    }
    uint64_t D = 0;
    for (const uint32_t u : r.order) D = std::max(D, r.depth[u]);
    std::vector<uint64_t> counts(D + 1, 0);
    for (const uint32_t u : r.order) ++counts[r.depth[u]];
    r.radii = ring_radii(counts);
    r.outer = r.radii.back();
    std::map<uint32_t, float> ring_radius, need;
    for (const uint32_t u : r.order) ring_radius[u] = r.radii.at(r.depth[u]);
    float total = 0;
    for (const uint32_t root : r.roots) total += need_of(root, r.children, ring_radius, need);
    float a = -TURN / 4;
    for (const uint32_t root : r.roots) {
        const float b = a + need.at(root) * TURN / total;
        spread(root, r.children, need, r.angle, a, b);
        a = b;
    }
    for (uint64_t k = 1; k <= D; ++k) {
        std::vector<uint32_t> ring;
        for (const uint32_t u : r.order)
            if (r.depth[u] == k) ring.push_back(u);
        for (const uint32_t u : ring) {
            float t = std::fmod(r.angle[u], TURN);
            if (t < 0) t += TURN;
            r.angle[u] = t;
        }
        std::stable_sort(ring.begin(), ring.end(), [&](uint32_t x, uint32_t y) { return r.angle[x] < r.angle[y]; });
        std::vector<float> w;
        for (const uint32_t u : ring) w.push_back(r.angle[u]);
        relax(w, r.radii[k]);
        for (size_t i = 0; i < ring.size(); ++i) r.angle[ring[i]] = w[i];
    }
    for (const uint32_t u : r.order) {
        const float rad = ring_radius[u], t = r.angle[u];
        r.pos[u] = {rad * std::cos(t), rad * std::sin(t)};
    }
    for (const uint32_t f : r.order)
        for (const uint32_t t : g.ups(f)) {
            if (!r.depth.count(t)) continue;
            const auto p = r.parent.find(t);
            if (p == r.parent.end() || p->second != f) r.links.emplace_back(f, t);
        }
    return r;
}

std::optional<View> open_view(const Radial& r, const std::map<uint32_t, std::vector<uint32_t>>& up, uint32_t unit) {
    const auto pit = r.pos.find(unit);
    if (pit == r.pos.end()) return std::nullopt;
    const auto p = pit->second;
    std::vector<std::array<float, 2>> kids;
    if (const auto it = up.find(unit); it != up.end())
        for (const uint32_t c : it->second)
            if (const auto cp = r.pos.find(c); cp != r.pos.end()) kids.push_back(cp->second);
    std::optional<std::array<float, 2>> q;
    if (const auto par = r.parent.find(unit); par != r.parent.end())
        if (const auto qp = r.pos.find(par->second); qp != r.pos.end()) q = qp->second;
    std::array<float, 2> m = p;
    if (!kids.empty()) {
        m = {0, 0};
        for (const auto& c : kids) m[0] += c[0], m[1] += c[1];
        m[0] /= float(kids.size()), m[1] /= float(kids.size());
    }
    const auto base = q ? *q : p;
    View v;
    v.centre = {(base[0] + m[0]) / 2, (base[1] + m[1]) / 2};
    const auto dist = [&](const std::array<float, 2>& a) { return std::hypot(a[0] - v.centre[0], a[1] - v.centre[1]); };
    v.radius = dist(p);
    if (q) v.radius = std::max(v.radius, dist(*q));
    for (const auto& c : kids) v.radius = std::max(v.radius, dist(c));
    return v;
}

Model build_model(const rules::content::Content& content) {
    Model m;
    m.graph = build_graph(content);
    m.leaves = leaves_of(m.graph);
    m.radial = web_layout(m.graph);
    return m;
}

void open(const rules::content::Content& content, uint64_t index, uint32_t unit, bool web) {
    MODEL.slot() = std::make_shared<const Model>(build_model(content));
    OPEN.slot() = index;
    UNIT.slot() = unit;
    WEB.slot() = web;
    WEB_FIT.slot() = web;
    FOCUS.slot().reset();
    SCROLL_SET.slot() = false;
    DRAG.slot().active = DRAG.slot().dragging = false;
    WebCamera& cam = WEB_CAMERA.slot();
    const Drag kept = cam.drag;
    cam = WebCamera();
    cam.drag.start = kept.start;
    cam.drag.last = kept.last;
}

void close() {
    OPEN.slot().reset();
    MODEL.slot().reset();
}

void to_line() {
    WEB.slot() = false;
    FOCUS.slot().reset();
    SCROLL_SET.slot() = false;
}

}  // namespace ui::evo_tree
