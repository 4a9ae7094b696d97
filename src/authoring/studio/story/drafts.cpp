// Drafts of one trigger or one dialog, read from a file's current text.
#include <algorithm>

#include "authoring/studio/story/story.hpp"
#include "core/toml/number.hpp"

namespace studio::story {

namespace {

namespace te = toml_doc::edit;
using toml_doc::Kind;

std::optional<std::string> string_at(toml_doc::Value table, std::string_view key) {
    const toml_doc::Key k = table.find(key);
    if (!k || k.value().kind() != Kind::String) return std::nullopt;
    return std::string(k.value().text());
}

// The inline-table items of a list, and whether it held anything else.
void rows_of(toml_doc::Value table, std::string_view key, std::vector<Row>& rows, bool& kept) {
    const toml_doc::Key k = table.find(key);
    if (!k) return;
    const toml_doc::Value list = k.value();
    if (list.kind() != Kind::Array) {
        kept = true;
        return;
    }
    for (const toml_doc::Value item : list.elements()) {
        if (item.kind() == Kind::Table && item.form() == toml_doc::TableForm::Inline) rows.push_back(built(item));
        else kept = true;
    }
}

std::uint32_t line_at(std::string_view text, toml_doc::Value table) {
    const std::size_t at = std::min<std::size_t>(table.span().start, text.size());
    return 1 +
           static_cast<std::uint32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

}  // namespace

Row built(toml_doc::Value v) {
    if (v.kind() == Kind::Table) {
        std::vector<toml_doc::Key> keys;
        for (const toml_doc::Key k : v.keys()) keys.push_back(k);
        std::sort(keys.begin(), keys.end(),
                  [](const toml_doc::Key& a, const toml_doc::Key& b) { return a.span().start < b.span().start; });
        std::vector<std::pair<std::string, Row>> entries;
        for (const toml_doc::Key& k : keys) entries.emplace_back(std::string(k.name()), built(k.value()));
        return te::Value::inline_table(std::move(entries));
    }
    if (v.kind() == Kind::Array) {
        std::vector<Row> elements;
        for (const toml_doc::Value e : v.elements()) elements.push_back(built(e));
        return te::Value::array(std::move(elements));
    }
    Row out;
    out.kind = v.kind();
    out.repr = std::string(v.raw());
    if (v.kind() == Kind::String) out.text = std::string(v.text());
    return out;
}

std::optional<toml_doc::Value> find_entry(toml_doc::Value table, std::string_view key, std::string_view id) {
    if (table.kind() != Kind::Table) return std::nullopt;
    const toml_doc::Key k = table.find(key);
    if (!k || k.value().kind() != Kind::Array) return std::nullopt;
    for (const toml_doc::Value e : k.value().elements())
        if (e.kind() == Kind::Table && string_at(e, "id") == id) return e;
    return std::nullopt;
}

std::vector<std::string> entry_ids(toml_doc::Value table, std::string_view key) {
    std::vector<std::string> out;
    if (table.kind() != Kind::Table) return out;
    const toml_doc::Key k = table.find(key);
    if (!k || k.value().kind() != Kind::Array) return out;
    for (const toml_doc::Value e : k.value().elements())
        if (e.kind() == Kind::Table)
            if (auto id = string_at(e, "id")) out.push_back(std::move(*id));
    return out;
}

std::optional<TriggerDraft> trigger_draft(std::string_view text, std::string_view id) {
    auto doc = toml_doc::parse(text);
    if (!doc) return std::nullopt;
    const auto t = find_entry(doc->root(), "trigger", id);
    if (!t) return std::nullopt;
    const toml_doc::Key when = t->find("when");
    if (!when || when.value().kind() != Kind::Table || when.value().form() != toml_doc::TableForm::Inline)
        return std::nullopt;
    TriggerDraft d;
    d.id = std::string(id);
    d.map = string_at(*t, "map");
    d.when = built(when.value());
    rows_of(*t, "if", d.if_rows, d.if_kept);
    rows_of(*t, "then", d.then_rows, d.then_kept);
    if (const toml_doc::Key once = t->find("once"); once && once.value().kind() == Kind::Boolean)
        d.once = once.value().boolean();
    if (const toml_doc::Key chance = t->find("chance"); chance && chance.value().kind() == Kind::Integer)
        if (const auto n = toml_doc::to_integer(chance.value().literal()))
            if (const auto i = n->as_i64()) d.chance = static_cast<std::int64_t>(*i);
    d.line = line_at(text, *t);
    return d;
}

std::optional<DialogDraft> dialog_draft(std::string_view text, std::string_view id) {
    auto doc = toml_doc::parse(text);
    if (!doc) return std::nullopt;
    const auto t = find_entry(doc->root(), "dialog", id);
    if (!t) return std::nullopt;
    DialogDraft d;
    d.id = std::string(id);
    d.title = string_at(*t, "title").value_or("");
    d.text = string_at(*t, "text").value_or("");
    d.speaker = string_at(*t, "speaker");
    if (const toml_doc::Key choices = t->find("choice")) {
        if (choices.value().kind() != Kind::Array) d.choices_kept = true;
        else
            for (const toml_doc::Value c : choices.value().elements()) {
                if (c.kind() != Kind::Table) {
                    d.choices_kept = true;
                    continue;
                }
                ChoiceDraft choice{string_at(c, "id").value_or(""), string_at(c, "text").value_or(""), {}, {}};
                rows_of(c, "if", choice.if_rows, choice.if_kept);
                rows_of(c, "then", choice.then_rows, choice.then_kept);
                d.choices.push_back(std::move(choice));
            }
    }
    d.line = line_at(text, *t);
    return d;
}

}  // namespace studio::story
