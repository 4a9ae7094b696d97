#include "authoring/studio/edit/map_edit.hpp"

#include <algorithm>
#include <array>

namespace studio::edit {

namespace te = toml_doc::edit;

namespace {

constexpr std::string_view END_MARK = "# --- end generated";

const std::array<std::vector<std::string_view>, 5> KEYS = {{
    {"cell", "classes", "gold", "mana", "troops"},
    {"id", "type", "name", "description", "cell", "size", "faction", "income", "gold_max", "garrison", "recruit"},
    {"id", "name", "cell", "faction", "model", "ship", "gold", "troops", "leader", "battle"},
    {"id", "cell", "radius", "active"},
    {"kind", "cell", "sprite"},
}};

std::string parse_message(std::string_view text, const toml_doc::SyntaxError& e) {
    return "line " + std::to_string(line_of(text, e)) + ": " + e.message;
}

std::string no_key(Kind kind, std::string_view key) {
    return "[[" + std::string(kind_name(kind)) + "]] has no key `" + std::string(key) + "`";
}

// The position just after the first '\n' at or after `at`, or the text's end.
base::Result<std::string, std::string> edit_table(std::string_view text, const Edit& edit) {
    auto parsed = te::parse(text);
    if (!parsed) return base::err(parse_message(text, parsed.error()));
    te::Document& doc = parsed.value();
    const Locator& at = edit.at();
    te::Value value;
    std::string key;
    if (const auto* m = std::get_if<Edit::Move>(&edit.what)) {
        if (m->x < 0 || m->y < 0)
            return base::err("cell [" + std::to_string(m->x) + ", " + std::to_string(m->y) + "] is outside the map");
        key = "cell";
        value = cell_value(m->x, m->y);
    } else if (const auto* s = std::get_if<Edit::Set>(&edit.what)) {
        if (!has_key(at.kind, s->key)) return base::err(no_key(at.kind, s->key));
        key = s->key;
        value = s->value;
    } else {
        const auto& l = std::get<Edit::SetList>(edit.what);
        if (!has_key(at.kind, l.key)) return base::err(no_key(at.kind, l.key));
        key = l.key;
    }
    auto table = table_mut(doc, at);
    if (!table) return base::err(std::move(table).error());
    if (const auto* l = std::get_if<Edit::SetList>(&edit.what)) {
        const te::Entry* old = table.value()->find(l->key);
        const te::Value* now = old ? old->item.value() : nullptr;
        const bool multi = now && now->kind == toml_doc::Kind::Array && now->written().find('\n') != std::string::npos;
        value = array_value(l->values, multi);
    }
    put(*table.value(), key, std::move(value));
    return doc.write();
}

base::Result<std::string, std::string> remove_key(std::string_view text, const Edit::RemoveKey& r) {
    auto doc = toml_doc::parse(text);
    if (!doc) return base::err(parse_message(text, doc.error()));
    if (!has_key(r.at.kind, r.key)) return base::err(no_key(r.at.kind, r.key));
    auto table = table_ref(doc.value(), r.at);
    if (!table) return base::err(std::move(table).error());
    const toml_doc::Key key = table.value().find(r.key);
    if (!key) return base::err(r.at.name() + " has no `" + r.key + "`");
    if (!holds_value(key)) return base::err("`" + r.key + "` of " + r.at.name() + " has no place in the file");
    const Range cut = key_lines(text, key.span().start, std::max(key.span().end, key.value().span().end));
    std::string out(text.substr(0, cut.start));
    out += text.substr(cut.end);
    return out;
}

}  // namespace

bool holds_value(toml_doc::Key key) {
    const toml_doc::Value v = key.value();
    if (v.kind() == toml_doc::Kind::Table) return v.form() == toml_doc::TableForm::Inline;
    return !v.is_table_array();
}

const Locator& Edit::at() const {
    return std::visit([](const auto& e) -> const Locator& { return e.at; }, what);
}

std::string Edit::label() const {
    const std::string name = at().name();
    if (std::holds_alternative<Move>(what)) return "move " + name;
    if (const auto* s = std::get_if<Set>(&what)) return "set " + s->key + " of " + name;
    if (const auto* l = std::get_if<SetList>(&what)) return "set " + l->key + " of " + name;
    if (const auto* r = std::get_if<RemoveKey>(&what)) return "remove " + r->key + " from " + name;
    if (const auto* a = std::get_if<Add>(&what))
        return "add " + std::string(kind_name(a->at.kind)) + " " + a->at.id.value_or("");
    return "delete " + name;
}

bool has_key(Kind kind, std::string_view key) {
    const auto& keys = KEYS[static_cast<std::size_t>(kind)];
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

base::Result<std::string, std::string> apply_to_text(std::string_view text, const Edit& edit) {
    const Locator& at = edit.at();
    if (std::holds_alternative<Edit::Delete>(edit.what)) {
        if (at.kind == Kind::Hero) return base::err(std::string("the hero cannot be removed: every map has one"));
        auto listed = spans(at.file, text);
        if (!listed) return base::err(std::move(listed).error());
        const auto i = find_span(listed.value(), at);
        if (!i) return base::err(at.name() + " is not in the file");
        const Range r = listed.value()[*i].second;
        return remove_lines(text, r.start, r.end);
    }
    if (const auto* add = std::get_if<Edit::Add>(&edit.what)) {
        if (at.kind == Kind::Hero) return base::err(std::string("the hero is not added: every map has one"));
        auto listed = spans(at.file, text);
        if (!listed) return base::err(std::move(listed).error());
        auto spliced = splice_table(text, listed.value(), at, with_eol(text, add->fragment));
        if (!spliced) return base::err(std::move(spliced).error());
        return std::move(spliced.value().text);
    }
    if (const auto* r = std::get_if<Edit::RemoveKey>(&edit.what)) return remove_key(text, *r);
    return edit_table(text, edit);
}

void put(te::Table& table, std::string_view key, te::Value value) {
    if (te::Entry* e = table.find(key)) {
        if (te::Value* old = e->item.value()) {
            value.before = old->before;
            value.after = old->after;
            *old = std::move(value);
        } else {
            value.before.reset();
            value.after.reset();
            e->item = te::Item{std::move(value)};
            e->line.reset();
            e->order = te::NEW_LINE;
        }
        return;
    }
    value.before.reset();
    value.after.reset();
    table.insert(std::string(key), te::Item{std::move(value)});
}

te::Value cell_value(std::int64_t x, std::int64_t y) {
    return te::Value::array({te::Value::integer(x), te::Value::integer(y)});
}

te::Value array_value(std::vector<te::Value> values, bool multi_line) {
    for (te::Value& v : values) v.before.reset(), v.after.reset();
    te::Value out = te::Value::array(std::move(values));
    if (multi_line && !out.elements.empty()) {
        for (te::Value& v : out.elements) v.before = "\n    ";
        out.trailing = "\n";
        out.trailing_comma = true;
    }
    return out;
}

std::string with_eol(std::string_view file, std::string_view inserted) {
    std::string lf;
    lf.reserve(inserted.size());
    for (std::size_t i = 0; i < inserted.size(); ++i) {
        if (inserted[i] == '\r' && i + 1 < inserted.size() && inserted[i + 1] == '\n') continue;
        lf += inserted[i];
    }
    if (file.find("\r\n") == std::string_view::npos) return lf;
    std::string out;
    out.reserve(lf.size() + lf.size() / 16);
    for (const char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

base::Result<Spliced, std::string> splice_table(std::string_view text, const SpanList& spans, const Locator& at,
                                                std::string_view fragment) {
    if (at.kind == Kind::Hero) return base::err(std::string("the hero is not added: every map has one"));
    std::size_t point = text.size();
    bool any = false;
    std::size_t last = 0;
    for (const auto& [l, r] : spans)
        if (l.kind == at.kind) any = true, last = std::max(last, r.end);
    if (any) {
        point = past_line(text, last);
        const std::size_t line_end = text.find('\n', point);
        std::string_view line =
            text.substr(point, (line_end == std::string_view::npos ? text.size() : line_end) - point);
        const std::size_t lead = line.find_first_not_of(" \t");
        if (lead != std::string_view::npos) line.remove_prefix(lead);
        else line = {};
        if (line.size() >= END_MARK.size() && line.starts_with(END_MARK)) point = past_line(text, point);
    }
    const std::string_view eol = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    Spliced out;
    out.point = point;
    out.text.reserve(text.size() + fragment.size() + 8);
    const std::string_view before = text.substr(0, point);
    out.text += before;
    if (!before.empty()) {
        if (before.back() != '\n') out.text += eol;
        const std::string twice = std::string(eol) + std::string(eol);
        if (!std::string_view(out.text).ends_with(twice)) out.text += eol;
    }
    out.offset = out.text.size();
    out.text += fragment;
    if (fragment.empty() || fragment.back() != '\n') out.text += eol;
    if (point < text.size()) {
        const std::string_view rest = text.substr(point);
        if (!rest.starts_with("\n") && !rest.starts_with("\r\n")) out.text += eol;
        out.text += rest;
    }
    return out;
}

Range removed_lines(std::string_view text, std::size_t start, std::size_t end) {
    const std::size_t nl = start == 0 ? std::string_view::npos : text.rfind('\n', start - 1);
    Range r{nl == std::string_view::npos ? 0 : nl + 1, past_line(text, end)};
    if (r.start >= 2 && text[r.start - 2] == '\n' && text[r.start - 1] == '\n' && r.end < text.size() &&
        text[r.end] == '\n')
        ++r.end;
    return r;
}

std::string remove_lines(std::string_view text, std::size_t start, std::size_t end) {
    const Range r = removed_lines(text, start, end);
    std::string out(text.substr(0, r.start));
    out += text.substr(r.end);
    return out;
}

Range key_lines(std::string_view text, std::size_t key_start, std::size_t end) {
    const std::size_t nl = key_start == 0 ? std::string_view::npos : text.rfind('\n', key_start - 1);
    return {nl == std::string_view::npos ? 0 : nl + 1, past_line(text, end)};
}

}  // namespace studio::edit
