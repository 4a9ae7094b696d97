// The workspace's side of the undo history: recording through the open edit
// group, undo and redo, and the typing edit that becomes one step per visit.
#include <algorithm>
#include <map>

#include "authoring/studio/workspace.hpp"

namespace studio {

using history::Change;
using history::Step;

void Workspace::record(Step step) {
    if (!group) {
        history.record(std::move(step));
        return;
    }
    if (step.change.is_noop()) return;
    if (group->empty()) group_label = step.label;
    group->push_back(std::move(step.change));
}

base::Result<std::optional<std::string>, std::string> Workspace::undo() {
    end_text_edit();
    paint_end();
    if (history.undo.empty()) return std::optional<std::string>{};
    Step step = std::move(history.undo.back());
    history.undo.pop_back();
    if (auto e = apply_change(step.change, true)) {
        history.undo.push_back(std::move(step));
        return base::err(*e);
    }
    std::optional<std::string> label = step.label;
    history.redo.push_back(std::move(step));
    return label;
}

base::Result<std::optional<std::string>, std::string> Workspace::redo() {
    end_text_edit();
    paint_end();
    if (history.redo.empty()) return std::optional<std::string>{};
    Step step = std::move(history.redo.back());
    history.redo.pop_back();
    if (auto e = apply_change(step.change, false)) {
        history.redo.push_back(std::move(step));
        return base::err(*e);
    }
    std::optional<std::string> label = step.label;
    history.undo.push_back(std::move(step));
    return label;
}

Error Workspace::apply_change(const Change& change, bool backwards) {
    if (const auto* t = std::get_if<Change::Text>(&change.what)) {
        auto i = open_doc(t->path);
        if (!i) return i.error();
        std::string& text = docs[i.value()].text;
        auto other = backwards ? t->before_from(text) : t->after_from(text);
        if (!other) return t->path + " was changed outside the undo history";
        text = std::move(*other);
        return std::nullopt;
    }
    if (const auto* p = std::get_if<Change::Paint>(&change.what)) {
        const auto i = terrain_index(p->path);
        if (!i) return p->path + " is not open for painting";
        paint::TerrainDoc& doc = terrains[*i];
        const auto& value = backwards ? p->before : p->after;
        std::size_t at = 0;
        for (std::uint64_t r = 0; r < p->h && at < value.size(); ++r)
            for (std::uint64_t c = 0; c < p->w && at < value.size(); ++c, ++at) {
                const std::uint64_t x = p->x + c, y = p->y + r;
                if (x < doc.grid.width && y < doc.grid.height) doc.grid.codes[y * doc.grid.width + x] = value[at];
            }
        return std::nullopt;
    }
    // A group inside a group (a step of several files recorded in an open
    // group) counts as its changes, in order.
    std::vector<const Change*> members;
    bool too_deep = false;
    const auto flatten = [&](const auto& self, const Change& c, int depth) -> void {
        if (const auto* g = std::get_if<Change::Group>(&c.what)) {
            // Nothing is passed over unsaid: a step nested past the limit is refused whole.
            if (depth >= 64) too_deep = true;
            else
                for (const Change& m : g->changes) self(self, m, depth + 1);
        } else {
            members.push_back(&c);
        }
    };
    flatten(flatten, change, 0);
    if (too_deep) return std::string("the undo step nests groups more than 64 deep; nothing of it is applied");
    // The texts first, each file taken through its changes in turn, so a
    // failure changes nothing; then the pictures and the texts are set.
    std::map<std::string, std::string> texts;
    const auto step = [&](const Change& c) -> Error {
        const auto* t = std::get_if<Change::Text>(&c.what);
        if (!t) return std::nullopt;
        auto it = texts.find(t->path);
        if (it == texts.end()) {
            auto i = open_doc(t->path);
            if (!i) return i.error();
            it = texts.emplace(t->path, docs[i.value()].text).first;
        }
        auto other = backwards ? t->before_from(it->second) : t->after_from(it->second);
        if (!other) return t->path + " was changed outside the undo history";
        it->second = std::move(*other);
        return std::nullopt;
    };
    if (backwards) std::reverse(members.begin(), members.end());
    for (const Change* c : members)
        if (auto e = step(*c)) return e;
    const auto paint = [&](const Change& c) -> Error {
        if (std::holds_alternative<Change::Text>(c.what)) return std::nullopt;
        return apply_change(c, backwards);
    };
    for (const Change* c : members)
        if (auto e = paint(*c)) return e;
    for (auto& [path, text] : texts) docs[open_doc(path).value()].text = std::move(text);
    return std::nullopt;
}

void Workspace::begin_group() {
    end_text_edit();
    paint_end();
    // Groups do not nest: the changes of one still open are kept as an undo
    // step of their own, never dropped, and the log says so.
    if (group && !group->empty()) {
        std::vector<Change> open = std::move(*group);
        history.record(Step{group_label, Change{Change::Group{std::move(open)}}});
        notices.push_back(
            "an undo group was opened inside another: its changes so far are kept as their own undo "
            "step, \"" +
            group_label + "\"");
    }
    group.emplace();
    group_label.clear();
}

void Workspace::end_group(std::string label) {
    paint_end();
    if (!group) return;
    std::vector<Change> changes = std::move(*group);
    group.reset();
    if (changes.empty()) return;
    history.record(Step{std::move(label), Change{Change::Group{std::move(changes)}}});
}

void Workspace::cancel_group() {
    paint_end();
    if (!group) return;
    std::vector<Change> changes = std::move(*group);
    group.reset();
    for (auto it = changes.rbegin(); it != changes.rend(); ++it) (void)apply_change(*it, true);
}

void Workspace::begin_text_edit(std::string path, std::string before) {
    if (text_edit && text_edit->first == path) return;
    if (text_edit) end_text_edit();
    text_edit.emplace(std::move(path), std::move(before));
}

void Workspace::end_text_edit() {
    if (!text_edit) return;
    auto [path, before] = std::move(*text_edit);
    text_edit.reset();
    const auto i = doc_index(path);
    if (!i) return;
    record(Step::text(path, std::move(before), docs[*i].text, "edit " + path));
}

}  // namespace studio
