#include "authoring/studio/doc/doc_edit.hpp"

#include <algorithm>

#include "authoring/studio/edit/map_edit.hpp"

namespace studio::doc {

namespace te = toml_doc::edit;

namespace {

enum class Found { Missing, Table, Array, Other };

// The two trees a path is followed through: the editable one, and the read
// one whose spans a key removal cuts by.
struct EditTree {
    using T = te::Table*;
    using A = te::ArrayOfTables*;
    static Found look(T t, std::string_view name, T& table, A& array) {
        te::Entry* e = t->find(name);
        if (!e) return Found::Missing;
        if ((table = e->item.table())) return Found::Table;
        if ((array = e->item.tables())) return Found::Array;
        return Found::Other;
    }
    static std::size_t count(A a) { return a->members.size(); }
    static bool has_id(A a, std::size_t i, std::string_view id) {
        const te::Entry* e = a->members[i]->find("id");
        return e && e->item.value() && e->item.value()->kind == toml_doc::Kind::String && e->item.value()->text == id;
    }
    static T member(A a, std::size_t i) { return a->members[i].get(); }
};

struct ReadTree {
    using T = toml_doc::Value;
    struct A {
        std::vector<toml_doc::Value> members;
    };
    static Found look(T t, std::string_view name, T& table, A& array) {
        const toml_doc::Key k = t.find(name);
        if (!k) return Found::Missing;
        const toml_doc::Value v = k.value();
        if (v.kind() == toml_doc::Kind::Table && v.form() != toml_doc::TableForm::Inline) {
            table = v;
            return Found::Table;
        }
        if (v.kind() == toml_doc::Kind::Array && v.is_table_array()) {
            for (const toml_doc::Value m : v.elements()) array.members.push_back(m);
            return Found::Array;
        }
        return Found::Other;
    }
    static std::size_t count(const A& a) { return a.members.size(); }
    static bool has_id(const A& a, std::size_t i, std::string_view id) {
        const toml_doc::Key k = a.members[i].find("id");
        return k && k.value().kind() == toml_doc::Kind::String && k.value().text() == id;
    }
    static T member(const A& a, std::size_t i) { return a.members[i]; }
};

template <class Tree, class A>
base::Result<std::size_t, std::string> pick_in(const A& array, std::string_view name,
                                               const std::optional<Pick>& which) {
    const std::string n(name);
    if (!which) return base::err("`" + n + "` is an array of tables: name an entry");
    if (const auto* at = std::get_if<std::size_t>(&which->what)) {
        if (*at < Tree::count(array)) return *at;
        return base::err("no `" + n + "` entry " + std::to_string(*at + 1));
    }
    const std::string& id = std::get<std::string>(which->what);
    for (std::size_t i = 0; i < Tree::count(array); ++i)
        if (Tree::has_id(array, i, id)) return i;
    return base::err("no `" + n + "` with id \"" + id + "\"");
}

template <class Tree>
base::Result<typename Tree::T, std::string> walk_in(typename Tree::T at, const Path& path, bool create) {
    if (path.size() >= toml_doc::MAX_DEPTH)
        return base::err("the path is deeper than " + std::to_string(toml_doc::MAX_DEPTH) + " tables");
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Hop& hop = path[i];
        typename Tree::T table{};
        typename Tree::A array{};
        Found f = Tree::look(at, hop.name, table, array);
        if (f == Found::Missing) {
            if constexpr (std::is_same_v<Tree, EditTree>) {
                if (create && !hop.which) {
                    auto sub = std::make_unique<te::Table>();
                    sub->form = i + 1 < path.size() ? te::Form::Implicit : te::Form::Header;
                    te::Table* made = sub.get();
                    at->insert(hop.name, te::Item{std::move(sub)});
                    at = made;
                    continue;
                }
            }
            return base::err("no `" + hop.name + "` in the file");
        }
        if (f == Found::Table && !hop.which) {
            at = table;
            continue;
        }
        if (f == Found::Array) {
            auto pos = pick_in<Tree>(array, hop.name, hop.which);
            if (!pos) return base::err(std::move(pos).error());
            at = Tree::member(array, pos.value());
            continue;
        }
        return base::err("`" + hop.name + "` is not a table");
    }
    return at;
}

std::string parse_message(std::string_view text, const toml_doc::SyntaxError& e) {
    return "line " + std::to_string(edit::line_of(text, e)) + ": " + e.message;
}

// A member's own tables lose their positions with it: kept, a nested
// header would stay where the member was and be read as another member's.
void clear_tree(te::Table& t, std::uint32_t depth) {
    t.position.reset();
    if (depth >= toml_doc::MAX_DEPTH) return;
    for (te::Entry& e : t.entries) {
        if (te::Table* sub = e.item.table()) clear_tree(*sub, depth + 1);
        else if (te::ArrayOfTables* a = e.item.tables())
            for (auto& m : a->members) clear_tree(*m, depth + 1);
    }
}

void clear_positions(te::ArrayOfTables& array) {
    for (auto& m : array.members) clear_tree(*m, 0);
}

base::Result<std::string, std::string> remove_key(std::string_view text, const DocEdit::RemoveKey& r) {
    auto doc = toml_doc::parse(text);
    if (!doc) return base::err(parse_message(text, doc.error()));
    auto table = walk_in<ReadTree>(doc.value().root(), r.path, false);
    if (!table) return base::err(std::move(table).error());
    const toml_doc::Key key = table.value().find(r.key);
    if (!key) return base::err("no `" + r.key + "` to remove");
    if (!edit::holds_value(key)) return base::err("`" + r.key + "` has no place in the file");
    const edit::Range cut = edit::key_lines(text, key.span().start, std::max(key.span().end, key.value().span().end));
    std::string out(text.substr(0, cut.start));
    out += text.substr(cut.end);
    return out;
}

}  // namespace

Hop entry_id(std::string name, std::string id) { return Hop{std::move(name), Pick::id(std::move(id))}; }

base::Result<te::Table*, std::string> walk(te::Table& root, const Path& path) {
    return walk_in<EditTree>(&root, path, false);
}

base::Result<te::Table*, std::string> walk_create(te::Table& root, const Path& path) {
    return walk_in<EditTree>(&root, path, true);
}

base::Result<std::size_t, std::string> pick_index(const te::ArrayOfTables& array, std::string_view name,
                                                  const std::optional<Pick>& which) {
    return pick_in<EditTree>(const_cast<te::ArrayOfTables*>(&array), name, which);
}

base::Result<std::string, std::string> apply_text(std::string_view text, const DocEdit& edit) {
    if (const auto* r = std::get_if<DocEdit::RemoveKey>(&edit.what)) return remove_key(text, *r);
    auto parsed = te::parse(text);
    if (!parsed) return base::err(parse_message(text, parsed.error()));
    te::Document& doc = parsed.value();
    // A file of nothing but comments (a new file's header) keeps them on
    // top: read alone they are the text after the last line.
    std::string lead;
    if (doc.root.entries.empty()) std::swap(lead, doc.trailer);
    if (const auto* s = std::get_if<DocEdit::Set>(&edit.what)) {
        auto table = walk_create(doc.root, s->path);
        if (!table) return base::err(std::move(table).error());
        edit::put(*table.value(), s->key, s->value);
    } else if (const auto* a = std::get_if<DocEdit::AddEntry>(&edit.what)) {
        auto table = walk_create(doc.root, a->path);
        if (!table) return base::err(std::move(table).error());
        auto member = std::make_unique<te::Table>();
        member->form = te::Form::Member;
        for (const auto& [key, value] : a->fields) edit::put(*member, key, value);
        if (te::Entry* e = table.value()->find(a->array)) {
            te::ArrayOfTables* array = e->item.tables();
            if (!array) return base::err("`" + a->array + "` is not an array of tables");
            array->members.push_back(std::move(member));
            if (!a->path.empty()) clear_positions(*array);
        } else {
            te::ArrayOfTables array;
            array.members.push_back(std::move(member));
            table.value()->insert(a->array, te::Item{std::move(array)});
        }
    } else if (const auto* d = std::get_if<DocEdit::DeleteEntry>(&edit.what)) {
        auto table = walk(doc.root, d->path);
        if (!table) return base::err(std::move(table).error());
        te::Entry* e = table.value()->find(d->array);
        te::ArrayOfTables* array = e ? e->item.tables() : nullptr;
        if (!array) return base::err("no `" + d->array + "` entries to delete");
        auto pos = pick_index(*array, d->array, d->which);
        if (!pos) return base::err(std::move(pos).error());
        array->members.erase(array->members.begin() + static_cast<std::ptrdiff_t>(pos.value()));
    } else {
        const auto& m = std::get<DocEdit::MoveEntry>(edit.what);
        auto table = walk(doc.root, m.path);
        if (!table) return base::err(std::move(table).error());
        te::Entry* e = table.value()->find(m.array);
        te::ArrayOfTables* array = e ? e->item.tables() : nullptr;
        if (!array) return base::err("no `" + m.array + "` entries to move");
        const std::size_t count = array->members.size();
        if (m.from >= count || m.to >= count)
            return base::err("`" + m.array + "` has " + std::to_string(count) + " entries: cannot move " +
                             std::to_string(m.from + 1) + " to " + std::to_string(m.to + 1));
        auto moved = std::move(array->members[m.from]);
        array->members.erase(array->members.begin() + static_cast<std::ptrdiff_t>(m.from));
        array->members.insert(array->members.begin() + static_cast<std::ptrdiff_t>(m.to), std::move(moved));
        clear_positions(*array);
    }
    std::string out = doc.write();
    if (lead.empty() || out.empty()) return lead + out;
    if (!lead.ends_with(doc.newline)) lead += doc.newline;
    if (!lead.ends_with(doc.newline + doc.newline)) lead += doc.newline;
    return lead + out;
}

base::Result<std::string, std::string> apply_all(std::string_view text, const std::vector<DocEdit>& edits) {
    std::string now(text);
    for (const DocEdit& e : edits) {
        auto next = apply_text(now, e);
        if (!next) return base::err(std::move(next).error());
        now = std::move(next).value();
    }
    return now;
}

}  // namespace studio::doc
