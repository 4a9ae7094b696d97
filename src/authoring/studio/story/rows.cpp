// New rows with their defaults, row checks by the package's trigger
// readers, and the values of cells and areas.
#include <algorithm>
#include <cstdlib>

#include "authoring/studio/story/story.hpp"
#include "packages/pack/read/read.hpp"

namespace studio::story {

namespace {

namespace te = toml_doc::edit;

Row first_or_empty(const std::vector<std::string>& list) { return te::Value::string(list.empty() ? "" : list.front()); }

Row int_row(std::int64_t n) { return te::Value::integer(static_cast<long long>(n)); }

}  // namespace

Row cell_value(const std::vector<std::int64_t>& numbers) {
    std::vector<Row> out;
    for (const std::int64_t n : numbers) out.push_back(int_row(n));
    return te::Value::array(std::move(out));
}

Row area_value(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
    const auto size = [](std::int64_t a, std::int64_t b) { return (a > b ? a - b : b - a) + 1; };
    return cell_value({std::max<std::int64_t>(0, std::min(x0, x1)), std::max<std::int64_t>(0, std::min(y0, y1)),
                       size(x0, x1), size(y0, y1)});
}

Row default_value(ArgKind kind, std::string_view key, const Options& o, const std::optional<std::string>& dialog) {
    switch (kind.tag) {
        case ArgTag::Int: return int_row(kind.min > 0 ? kind.min : kind.max < 0 ? kind.max : 0);
        case ArgTag::Flag: return te::Value::boolean(key == "value" || key == "clear" || key == "permanent");
        case ArgTag::FixedTrue: return te::Value::boolean(true);
        case ArgTag::Cell:
        case ArgTag::Area: return cell_value({0, 0});
        case ArgTag::Patrol: return te::Value::array({cell_value({0, 0}), cell_value({1, 0})});
        case ArgTag::Var: return te::Value::string(o.vars.empty() ? "" : o.vars.front().first);
        case ArgTag::VarValue: return int_row(0);
        case ArgTag::Army:
        case ArgTag::ArmyOrBuilding: return first_or_empty(o.armies);
        case ArgTag::Building: return first_or_empty(o.buildings);
        case ArgTag::Dialog: return first_or_empty(o.dialogs);
        case ArgTag::Choice: return first_or_empty(dialog ? o.choices_of(*dialog) : std::vector<std::string>{});
        case ArgTag::Item: return first_or_empty(o.items);
        case ArgTag::Unit: return first_or_empty(o.units);
        case ArgTag::Troops:
            return te::Value::array(o.units.empty() ? std::vector<Row>{}
                                                    : std::vector<Row>{te::Value::string(o.units.front())});
        case ArgTag::Spell: return first_or_empty(o.spells);
        case ArgTag::Map: return first_or_empty(o.maps);
        case ArgTag::Named: return first_or_empty(o.named);
        case ArgTag::Faction:
        case ArgTag::Side: return te::Value::string("enemy");
        case ArgTag::Op: return te::Value::string(key == "op" ? "==" : ">=");
        case ArgTag::Model: return te::Value::string("bandits");
        case ArgTag::OfKind: return te::Value::string("army");
        case ArgTag::Holder: return te::Value::string(key == "to" ? "pack" : "player");
        case ArgTag::HolderOrGarrison: return te::Value::string("player");
        case ArgTag::HeroFigure: return te::Value::string("default");
        case ArgTag::HeroOrArmy: return te::Value::string("hero");
        case ArgTag::Text:
            return te::Value::string(key == "rules"                              ? "qm"
                                     : key == "quest" || key == "complete_quest" ? "new_quest"
                                                                                 : "");
        case ArgTag::TextKey: return te::Value::string("");
        case ArgTag::NewArmy: return te::Value::string("army_new");
    }
    return te::Value::string("");
}

std::optional<Row> new_row(Section section, std::string_view kind, const Options& options,
                           const std::optional<std::string>& dialog) {
    const KindSpec* s = spec(section, kind);
    if (!s) return std::nullopt;
    Row row = te::Value::inline_table({});
    if (section == Section::When) row.entries.emplace_back("event", te::Value::string(kind));
    else row.entries.emplace_back(s->key, default_value(*s->main, s->key, options, dialog));
    std::vector<std::string> seen;
    const auto dialog_of_row = [&]() -> std::optional<std::string> {
        const Row* d = row_find(row, "dialog");
        if (auto t = d ? text_of(*d) : std::nullopt) return t;
        return dialog;
    };
    // A true/false variable takes no number: its new value is false.
    const auto value_of = [&](const ArgSpec& a) {
        if (a.kind.tag == ArgTag::VarValue) {
            const Row* var = row_find(row, s->key);
            const std::optional<std::string> name = var ? text_of(*var) : std::nullopt;
            if (name && options.var_is_int(*name) == false) return te::Value::boolean(false);
        }
        return default_value(a.kind, a.key, options, dialog_of_row());
    };
    for (const ArgSpec& a : s->args) {
        if (!a.group) {
            if (!a.optional) row.entries.emplace_back(a.key, value_of(a));
            continue;
        }
        if (std::find(seen.begin(), seen.end(), *a.group) != seen.end()) continue;
        seen.push_back(*a.group);
        const auto in_group = [&](const ArgSpec& b) { return b.group == a.group; };
        if (std::any_of(s->args.begin(), s->args.end(), [&](const ArgSpec& b) { return in_group(b) && b.optional; }))
            continue;
        row.entries.emplace_back(a.key, value_of(a));
    }
    return row;
}

std::optional<pack::triggers::Problem> validate(Section section, const Row& row) {
    const std::string text = "x = " + row.written();
    auto doc = toml_doc::parse(text);
    if (!doc) return pack::triggers::Problem{pack::read::syntax(doc.error()).message, "", std::nullopt};
    const toml_doc::Key x = doc->root().find("x");
    if (!x || x.value().kind() != toml_doc::Kind::Table)
        return pack::triggers::Problem{"a row is a table", "", std::nullopt};
    auto table = pack::read::read_value<pack::read::FreeTable>(x.value());
    if (!table) return pack::triggers::Problem{table.error().message, "", std::nullopt};
    const auto problem = [](auto parsed) -> std::optional<pack::triggers::Problem> {
        if (parsed) return std::nullopt;
        return std::move(parsed).error();
    };
    switch (section) {
        case Section::When: return problem(pack::triggers::parse_event(*table));
        case Section::If: return problem(pack::triggers::parse_cond(*table));
        default: return problem(pack::triggers::parse_action(*table));
    }
}

}  // namespace studio::story
