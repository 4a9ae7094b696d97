#include "authoring/studio/edit/spans.hpp"

#include <algorithm>
#include <array>

namespace studio::edit {

namespace {

constexpr std::array<std::string_view, 5> NAMES = {"hero", "building", "army", "point", "object"};

bool has_header(toml_doc::Value table) {
    if (table.kind() != toml_doc::Kind::Table) return false;
    const auto form = table.form();
    return form == toml_doc::TableForm::Header || form == toml_doc::TableForm::Member;
}

std::optional<std::string> id_of(toml_doc::Value member) {
    const toml_doc::Key id = member.find("id");
    if (!id || id.value().kind() != toml_doc::Kind::String) return std::nullopt;
    return std::string(id.value().text());
}

}  // namespace

std::size_t past_line(std::string_view text, std::size_t at) {
    const std::size_t nl = text.find('\n', at);
    return nl == std::string_view::npos ? text.size() : nl + 1;
}

std::string_view kind_name(Kind kind) { return NAMES[static_cast<std::size_t>(kind)]; }

std::string Locator::name() const {
    if (kind == Kind::Hero) return "hero";
    if (id) return std::string(kind_name(kind)) + " " + *id;
    return std::string(kind_name(kind)) + " #" + std::to_string(index + 1);
}

std::uint32_t line_of(std::string_view text, const toml_doc::SyntaxError& error) {
    const std::size_t upto = std::min<std::size_t>(error.span.start, text.size());
    return 1 +
           static_cast<std::uint32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upto), '\n'));
}

std::size_t body_end(toml_doc::Value table, std::size_t end) {
    for (const toml_doc::Key key : table.keys()) {
        end = std::max<std::size_t>(end, key.span().end);
        const toml_doc::Value item = key.value();
        end = std::max<std::size_t>(end, item.span().end);
        if (item.kind() == toml_doc::Kind::Table) {
            end = body_end(item, end);
        } else if (item.kind() == toml_doc::Kind::Array && item.is_table_array()) {
            for (const toml_doc::Value member : item.elements()) end = body_end(member, end);
        }
    }
    return end;
}

SpanList spans_in(const std::string& file, toml_doc::Value root) {
    SpanList out;
    if (const toml_doc::Key hero = root.find("hero"); hero && has_header(hero.value())) {
        const auto span = hero.value().span();
        out.push_back(
            {Locator{file, Kind::Hero, std::nullopt, 0}, Range{span.start, body_end(hero.value(), span.end)}});
    }
    for (const Kind kind : {Kind::Building, Kind::Army, Kind::Point, Kind::Object}) {
        const toml_doc::Key key = root.find(kind_name(kind));
        if (!key || key.value().kind() != toml_doc::Kind::Array || !key.value().is_table_array()) continue;
        std::size_t index = 0;
        for (const toml_doc::Value member : key.value().elements()) {
            if (has_header(member)) {
                const auto span = member.span();
                out.push_back(
                    {Locator{file, kind, id_of(member), index}, Range{span.start, body_end(member, span.end)}});
            }
            ++index;
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second.start < b.second.start; });
    return out;
}

base::Result<SpanList, std::string> spans(const std::string& file, std::string_view text) {
    auto doc = toml_doc::parse(text);
    if (!doc) return base::err("line " + std::to_string(line_of(text, doc.error())) + ": " + doc.error().message);
    return spans_in(file, doc.value().root());
}

std::optional<std::pair<Locator, Range>> spans_of_one(const std::string& file, std::string_view text) {
    auto all = spans(file, text);
    if (!all || all.value().size() != 1) return std::nullopt;
    return all.value().front();
}

std::optional<ParseError> parse_error(std::string_view text) {
    auto doc = toml_doc::parse(text);
    if (doc) return std::nullopt;
    return ParseError{line_of(text, doc.error()), doc.error().message};
}

base::Result<toml_doc::Value, std::string> table_ref(const toml_doc::Document& doc, const Locator& at) {
    const toml_doc::Value root = doc.root();
    if (at.kind == Kind::Hero) {
        const toml_doc::Key hero = root.find("hero");
        if (!hero || hero.value().kind() != toml_doc::Kind::Table)
            return base::err(std::string("the map has no [hero] table"));
        return hero.value();
    }
    const std::string kind(kind_name(at.kind));
    const toml_doc::Key key = root.find(kind);
    if (!key || key.value().kind() != toml_doc::Kind::Array || !key.value().is_table_array())
        return base::err("the map has no [[" + kind + "]] entries");
    std::vector<toml_doc::Value> members;
    for (const toml_doc::Value m : key.value().elements()) members.push_back(m);
    std::size_t position = at.index;
    if (at.id) {
        const auto found =
            std::find_if(members.begin(), members.end(), [&](toml_doc::Value m) { return id_of(m) == at.id; });
        if (found == members.end()) return base::err("no [[" + kind + "]] with id \"" + *at.id + "\"");
        position = static_cast<std::size_t>(found - members.begin());
    }
    if (position >= members.size() || members[position].kind() != toml_doc::Kind::Table)
        return base::err("no [[" + kind + "]] entry " + std::to_string(position + 1));
    return members[position];
}

base::Result<toml_doc::edit::Table*, std::string> table_mut(toml_doc::edit::Document& doc, const Locator& at) {
    namespace te = toml_doc::edit;
    if (at.kind == Kind::Hero) {
        te::Entry* hero = doc.root.find("hero");
        if (!hero) return base::err(std::string("the map has no [hero] table"));
        te::Table* t = hero->item.table();
        if (!t) return base::err(std::string("[hero] is not a table"));
        return t;
    }
    const std::string kind(kind_name(at.kind));
    te::Entry* key = doc.root.find(kind);
    te::ArrayOfTables* array = key ? key->item.tables() : nullptr;
    if (!array) return base::err("the map has no [[" + kind + "]] entries");
    std::size_t position = at.index;
    if (at.id) {
        const auto found = std::find_if(array->members.begin(), array->members.end(), [&](const auto& m) {
            const te::Entry* id = m->find("id");
            return id && id->item.value() && id->item.value()->kind == toml_doc::Kind::String &&
                   id->item.value()->text == *at.id;
        });
        if (found == array->members.end()) return base::err("no [[" + kind + "]] with id \"" + *at.id + "\"");
        position = static_cast<std::size_t>(found - array->members.begin());
    }
    if (position >= array->members.size())
        return base::err("no [[" + kind + "]] entry " + std::to_string(position + 1));
    return array->members[position].get();
}

std::optional<std::size_t> find_span(const SpanList& spans, const Locator& at) {
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Locator& l = spans[i].first;
        if (l.kind != at.kind) continue;
        if (at.id ? (l.id && *l.id == *at.id) : l.index == at.index) return i;
    }
    return std::nullopt;
}

}  // namespace studio::edit
