#include "ui/screens/evo_tree/line.hpp"

#include <algorithm>

#include "ui/kit/controls/widgets/text.hpp"

namespace ui::evo_tree {

namespace {

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trim_end(s);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
    return s;
}

// Byte offsets of the character starts.
std::vector<size_t> starts(std::string_view s) {
    std::vector<size_t> out;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) out.push_back(i);
    return out;
}

}  // namespace

std::vector<uint32_t> chain_to(const Graph& g, uint32_t unit) {
    std::vector<uint32_t> chain{unit};
    uint32_t current = unit;
    while (!g.downs(current).empty()) {
        const uint32_t next = g.downs(current).front();
        if (std::find(chain.begin(), chain.end(), next) != chain.end()) break;
        chain.push_back(next);
        current = next;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

uint64_t tidy_rec(const Graph& g, uint32_t unit, uint64_t depth, std::optional<uint64_t> parent, Tidy& tidy) {
    const uint64_t i = tidy.items.size();
    tidy.items.push_back({parent, depth, unit, 0});
    tidy.seen.insert(unit);
    std::vector<float> xs;
    for (const uint32_t c : g.ups(unit)) {
        if (tidy.items.size() >= CAP) break;
        if (tidy.seen.count(c)) continue;
        xs.push_back(tidy.items[tidy_rec(g, c, depth + 1, i, tidy)].x);
    }
    float x;
    if (!xs.empty()) {
        const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
        x = (*lo + *hi) / 2;
    } else {
        x = float(tidy.next_leaf++);
    }
    tidy.items[i].x = x;
    return i;
}

float measure_text(std::string_view text, float size) { return widgets::measure(text, size).width; }

std::string cut_to(std::string_view text, float max, float size, const Measure& m) {
    if (m(text, size) <= max) return std::string(text);
    const std::vector<size_t> at = starts(text);
    for (size_t n = at.size(); n-- > 0;) {
        std::string candidate(trim_end(text.substr(0, at[n])));
        candidate += "…";
        if (m(candidate, size) <= max) return candidate;
    }
    return "…";
}

std::vector<std::string> name_lines(std::string_view name, float max, float size, const Measure& m) {
    std::vector<std::string_view> words;
    size_t from = 0;
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] == ' ' || name[i] == '-') {
            words.push_back(name.substr(from, i + 1 - from));
            from = i + 1;
        }
    if (from < name.size()) words.push_back(name.substr(from));
    std::string line;
    size_t used = 0;
    for (; used < words.size(); ++used) {
        if (!line.empty()) {
            const std::string trial = std::string(trim_end(line + std::string(words[used])));
            if (m(trial, size) > max) break;
        }
        line += words[used];
    }
    std::vector<std::string> out{cut_to(trim_end(line), max, size, m)};
    if (used < words.size()) {
        std::string rest;
        for (size_t i = used; i < words.size(); ++i) rest += words[i];
        out.push_back(cut_to(trim(rest), max, size, m));
    }
    return out;
}

Node node_of(const LineItem& item, std::string_view name, float row_width, float margin, float size, const Measure& m) {
    const float a = item.columns <= 1 ? row_width : row_width / float(item.columns);
    Node n;
    n.parent = item.parent;
    n.level = item.level;
    n.unit = item.unit;
    n.below = item.below;
    n.ancestor = item.ancestor;
    n.lines = name_lines(name, a - margin, size, m);
    n.x = a * (item.column + 0.5f);
    n.width = a;
    return n;
}

float stack(std::vector<Node>& nodes, float h, float u) {
    uint64_t L = 0;
    bool any = false;
    for (const Node& n : nodes)
        if (!n.ancestor) L = std::max(L, n.level + 1), any = true;
    if (!any) L = 0;
    std::vector<size_t> lines(L, 1);
    size_t na = 1;
    const Node* first_ancestor = nullptr;
    const Node* first_level = nullptr;
    for (const Node& n : nodes) {
        if (n.ancestor) {
            na = std::max(na, n.lines.size());
            if (!first_ancestor) first_ancestor = &n;
        } else {
            lines[n.level] = std::max(lines[n.level], n.lines.size());
            if (!first_level) first_level = &n;
        }
    }
    const float B = first_ancestor ? 3 * u + h * float(na) + first_ancestor->box_size : 0;
    const float bx = first_level ? first_level->box_size : 0;
    std::vector<float> top(L), bottom(L);
    float t = first_ancestor ? B + 22 * u : 0;
    for (uint64_t k = 0; k < L; ++k) {
        top[k] = t;
        bottom[k] = t + h * float(lines[k]) + 3 * u + bx;
        t = bottom[k] + 22 * u;
    }
    float D = B;
    for (const float b : bottom) D = std::max(D, b);
    for (Node& n : nodes) {
        const float F = float(n.lines.size());
        const float E = n.ancestor ? float(na) : float(lines[n.level]);
        const float tp = n.ancestor ? 0 : top[n.level], bt = n.ancestor ? B : bottom[n.level];
        n.box_y = D - bt;
        n.text_y = D - (tp + h * (E - F));
        n.height = h * E + 3 * u + n.box_size;
    }
    return D;
}

}  // namespace ui::evo_tree
