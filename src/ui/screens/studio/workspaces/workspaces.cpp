#include "ui/screens/studio/workspaces/workspaces.hpp"

#include <algorithm>
#include <cmath>

#include "core/record/record.hpp"

namespace ui::studio::workspaces {

namespace {

float clamp_share(float v) { return std::clamp(v, 0.05f, 0.95f); }

Node leaf_of(std::vector<Tab> tabs) {
    Node n;
    n.tabs = std::move(tabs);
    return n;
}

bool find_in(const Node& n, Tab tab, Path& path, size_t& index) {
    if (n.leaf()) {
        const auto it = std::find(n.tabs.begin(), n.tabs.end(), tab);
        if (it == n.tabs.end()) return false;
        index = size_t(it - n.tabs.begin());
        return true;
    }
    for (uint8_t k = 0; k < 2; ++k) {
        path.push_back(k);
        if (find_in(n.kids[k], tab, path, index)) return true;
        path.pop_back();
    }
    return false;
}

// Takes the tab out of the leaf at `path`; an emptied leaf below the root
// gives its parent's place to its sibling.
void remove_at(Layout& layout, const Path& path, size_t index) {
    Node* leaf = at(layout, path);
    leaf->tabs.erase(leaf->tabs.begin() + std::ptrdiff_t(index));
    if (leaf->active > index || leaf->active >= leaf->tabs.size())
        leaf->active = leaf->active > 0 ? leaf->active - 1 : 0;
    if (!leaf->tabs.empty() || path.empty()) return;
    Path up(path.begin(), path.end() - 1);
    Node* parent = at(layout, up);
    Node sibling = std::move(parent->kids[path.back() == 0 ? 1 : 0]);
    *parent = std::move(sibling);
}

record::Value rect_value(const Rect& r) {
    record::Object min, max;
    min["x"] = double(r.x), min["y"] = double(r.y);
    max["x"] = double(r.x + r.w), max["y"] = double(r.y + r.h);
    record::Object o;
    o["min"] = record::Value(std::move(min));
    o["max"] = record::Value(std::move(max));
    return record::Value(std::move(o));
}

record::Value node_value(const Node& n) {
    record::Object o;
    o["rect"] = rect_value(n.rect);
    if (n.leaf()) {
        record::Array tabs;
        for (Tab t : n.tabs) tabs.emplace_back(stored_name(t));
        o["tabs"] = record::Value(std::move(tabs));
        o["active"] = record::Value(uint64_t(n.active));
    } else {
        o["split"] = record::Value(n.split == Split::Horizontal ? "horizontal" : "vertical");
        o["fraction"] = record::Value(double(n.fraction));
        record::Array kids;
        for (const Node& k : n.kids) kids.push_back(node_value(k));
        o["children"] = record::Value(std::move(kids));
    }
    return record::Value(std::move(o));
}

struct Reading {
    bool seen[TAB_KINDS]{};
};

std::optional<Node> node_of(const record::Value& v, size_t depth, Reading& r) {
    if (depth > MAX_DEPTH || !v.is_object()) return std::nullopt;
    Node n;
    const record::Value* tabs = v.find("tabs");
    const record::Value* kids = v.find("children");
    if ((tabs != nullptr) == (kids != nullptr)) return std::nullopt;
    if (tabs) {
        if (!tabs->is_array()) return std::nullopt;
        for (const record::Value& t : tabs->as_array()) {
            if (!t.is_string()) return std::nullopt;
            const std::optional<Tab> tab = tab_named(t.as_string());
            if (!tab || r.seen[size_t(*tab)]) return std::nullopt;
            r.seen[size_t(*tab)] = true;
            n.tabs.push_back(*tab);
        }
        const record::Value* active = v.find("active");
        if (!active || active->type() != record::Value::Type::Uint) return std::nullopt;
        const uint64_t a = active->as_u64();
        if (n.tabs.empty() ? a != 0 : a >= n.tabs.size()) return std::nullopt;
        n.active = uint32_t(a);
        return n;
    }
    const record::Value* split = v.find("split");
    const record::Value* fraction = v.find("fraction");
    if (!split || !split->is_string() || !fraction || !fraction->is_number()) return std::nullopt;
    if (split->as_string() == "horizontal") n.split = Split::Horizontal;
    else if (split->as_string() == "vertical") n.split = Split::Vertical;
    else return std::nullopt;
    const double f = fraction->as_f64();
    if (!std::isfinite(f) || f < 0 || f > 1) return std::nullopt;
    n.fraction = float(f);
    if (!kids->is_array() || kids->as_array().size() != 2) return std::nullopt;
    for (const record::Value& k : kids->as_array()) {
        std::optional<Node> child = node_of(k, depth + 1, r);
        if (!child) return std::nullopt;
        n.kids.push_back(std::move(*child));
    }
    return n;
}

}  // namespace

std::string_view key_of(Kind kind) { return kind == Kind::Map ? MAP_KEY : STORY_KEY; }

Layout one_leaf(std::vector<Tab> tabs) { return Layout{leaf_of(std::move(tabs)), {}}; }

Node* at(Layout& layout, const Path& path) {
    Node* n = &layout.root;
    for (uint8_t k : path) {
        if (n->leaf() || k > 1) return nullptr;
        n = &n->kids[k];
    }
    return n;
}

std::optional<Found> find(const Layout& layout, Tab tab) {
    Found f;
    if (!find_in(layout.root, tab, f.leaf, f.index)) return std::nullopt;
    return f;
}

void split_leaf(Node& leaf, Zone where, std::vector<Tab> tabs, float fraction) {
    Node old = std::move(leaf);
    Node fresh = leaf_of(std::move(tabs));
    leaf = Node();
    leaf.split = where == Zone::Left || where == Zone::Right ? Split::Horizontal : Split::Vertical;
    leaf.fraction = fraction;
    const bool fresh_first = where == Zone::Left || where == Zone::Top;
    leaf.kids.push_back(fresh_first ? std::move(fresh) : std::move(old));
    leaf.kids.push_back(fresh_first ? std::move(old) : std::move(fresh));
}

bool bring_forward(Layout& layout, Tab tab) {
    const std::optional<Found> f = find(layout, tab);
    if (!f) return false;
    at(layout, f->leaf)->active = uint32_t(f->index);
    return true;
}

bool close_tab(Layout& layout, Tab tab) {
    const std::optional<Found> f = find(layout, tab);
    if (!f) return false;
    remove_at(layout, f->leaf, f->index);
    return true;
}

bool move_tab(Layout& layout, Tab tab, const Path& to, Zone where) {
    const std::optional<Found> from = find(layout, tab);
    Node* target = at(layout, to);
    if (!from || !target || !target->leaf()) return false;
    if (from->leaf == to) {
        // Into its own stack, or beside it with nothing left behind.
        if (where == Zone::Centre || target->tabs.size() == 1) return false;
    }
    Path source = from->leaf;
    if (where == Zone::Centre) {
        target->tabs.push_back(tab);
        target->active = uint32_t(target->tabs.size() - 1);
    } else {
        split_leaf(*target, where, {tab}, 0.5f);
        // The old leaf moved one level down, beside the new one.
        if (source == to) source.push_back(where == Zone::Left || where == Zone::Top ? 1 : 0);
    }
    remove_at(layout, source, from->index);
    return true;
}

bool set_fraction(Layout& layout, const Path& split, float fraction) {
    Node* n = at(layout, split);
    if (!n || n->leaf() || !std::isfinite(fraction)) return false;
    const float f = clamp_share(fraction);
    if (f == n->fraction) return false;
    n->fraction = f;
    return true;
}

Layout default_dock(Kind kind, float width) {
    const float w = std::isfinite(width) && width > 1 ? width : 1280.0f;
    if (kind == Kind::Story) {
        Layout l = one_leaf({Tab::TriggerForm});
        split_leaf(l.root, Zone::Left, {Tab::Triggers}, clamp_share(200 / w));
        Node& trigger = l.root.kids[1];
        const float rest = w - 200;
        split_leaf(trigger, Zone::Right, {Tab::Dialogs, Tab::Map, Tab::Inspector},
                   rest > 1 ? clamp_share((rest - 300) / rest) : 0.5f);
        split_leaf(trigger.kids[0], Zone::Bottom, {Tab::Variables}, 0.72f);
        return l;
    }
    const float m = std::max(w - 44, 1.0f);
    Layout l = one_leaf({Tab::Map});
    split_leaf(l.root, Zone::Right, {Tab::Inspector, Tab::Layers, Tab::Minimap},
               m > 1 ? clamp_share((m - 304) / m) : 0.5f);
    split_leaf(l.root.kids[1], Zone::Top, {Tab::FileSystem}, 0.45f);
    const float centre = m - 304;
    split_leaf(l.root.kids[0], Zone::Left, {Tab::Palette, Tab::Stamps}, centre > 1 ? clamp_share(200 / centre) : 0.5f);
    return l;
}

void tidy(record::Value& value) {
    if (value.is_array()) {
        for (record::Value& v : value.as_array()) tidy(v);
    } else if (value.is_object()) {
        for (auto& [key, v] : value.as_object()) {
            if (key == "rect" || key == "viewport") v = rect_value(Rect{});
            else tidy(v);
        }
    }
}

std::optional<std::string> to_json(const Layout& layout) {
    record::Object o;
    o["root"] = node_value(layout.root);
    o["viewport"] = rect_value(layout.viewport);
    record::Value v(std::move(o));
    tidy(v);
    return record::to_text(v);
}

std::optional<Layout> from_json(std::string_view text) {
    auto v = record::read<record::Value>(text);
    if (!v || !v->is_object()) return std::nullopt;
    const record::Value* root = v->find("root");
    if (!root) return std::nullopt;
    Reading r;
    std::optional<Node> n = node_of(*root, 1, r);
    if (!n) return std::nullopt;
    return Layout{std::move(*n), {}};
}

Layout restored(Kind kind, float width, const Stored& stored) {
    if (const auto it = stored.find(std::string(key_of(kind))); it != stored.end())
        if (std::optional<Layout> l = from_json(it->second)) return std::move(*l);
    return default_dock(kind, width);
}

void store(Kind kind, const Layout& layout, const std::string& default_text, Stored& stored) {
    const std::optional<std::string> text = to_json(layout);
    if (!text) return;
    const std::string key(key_of(kind));
    if (*text == default_text) {
        stored.erase(key);
        return;
    }
    if (const auto it = stored.find(key); it == stored.end() || it->second != *text) stored[key] = *text;
}

}  // namespace ui::studio::workspaces
