// One widget per argument kind of a story row, and the text syntaxes of
// numbers, cells and names they read.
#include <algorithm>
#include <array>

#include "core/i18n/tr.hpp"
#include "core/search/unicode.hpp"
#include "core/toml/number.hpp"
#include "ui/screens/studio/forms/forms.hpp"
#include "ui/screens/studio/story_forms/story_forms.hpp"

namespace ui::studio::story_forms {

namespace {

namespace te = toml_doc::edit;
using ::studio::story::ArgTag;

std::vector<std::string_view> split_at(std::string_view text, char at) {
    std::vector<std::string_view> out;
    size_t from = 0;
    while (true) {
        const size_t end = text.find(at, from);
        const std::string_view piece =
            search::unicode::trim(text.substr(from, end == std::string_view::npos ? end : end - from));
        if (!piece.empty()) out.push_back(piece);
        if (end == std::string_view::npos) return out;
        from = end + 1;
    }
}

// Only an optional sign and decimal digits, within 64 bits.
std::optional<int64_t> whole_number(std::string_view piece) {
    const size_t digits = !piece.empty() && (piece[0] == '+' || piece[0] == '-') ? 1 : 0;
    if (piece.size() == digits) return std::nullopt;
    if (!std::all_of(piece.begin() + ptrdiff_t(digits), piece.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return forms::parse_int(piece);
}

std::optional<int64_t> integer_of(const Row* v) {
    if (!v || v->kind != toml_doc::Kind::Integer) return std::nullopt;
    const auto lit = toml_doc::to_integer(v->repr);
    if (!lit) return std::nullopt;
    const std::optional<long long> n = lit->as_i64();
    return n ? std::optional<int64_t>(*n) : std::nullopt;
}

std::vector<int64_t> integers_in(const Row* v) {
    std::vector<int64_t> out;
    if (!v || v->kind != toml_doc::Kind::Array) return out;
    for (const Row& e : v->elements)
        if (const auto n = integer_of(&e)) out.push_back(*n);
    return out;
}

bool is_true(const Row* v) { return v && v->kind == toml_doc::Kind::Boolean && v->repr == "true"; }

std::string current_text(const Row* v) {
    const std::optional<std::string> s = v ? ::studio::story::text_of(*v) : std::nullopt;
    return s.value_or("");
}

float wide(Ui& ui) { return std::max(ui.available_width(), 120.0f); }

ValueResult from_text(std::optional<std::string> s) {
    if (!s) return Unchanged{};
    return te::Value::string(*s);
}

// A combo box of the list, or a field for any name when the list is empty.
ValueResult picklist(Ui& ui, std::string_view id, const Row* current, const std::vector<std::string>& list) {
    const std::string now = current_text(current);
    if (list.empty()) return from_text(ui.text_field(id, now, wide(ui)));
    return from_text(ui.choice(id, now, list));
}

ValueResult fixed_choice(Ui& ui, std::string_view id, const Row* current, std::initializer_list<const char*> words) {
    return from_text(ui.choice(id, current_text(current), std::vector<std::string>(words.begin(), words.end())));
}

ValueResult flag_box(Ui& ui, std::string_view id, const Row* current) {
    if (const std::optional<bool> b = ui.checkbox(id, "", is_true(current), "")) return te::Value::boolean(*b);
    return Unchanged{};
}

ValueResult number_box(Ui& ui, std::string_view id, const Row* current, int64_t min, int64_t max) {
    if (const auto n = ui.int_field(id, integer_of(current).value_or(0), min, max))
        return te::Value::integer(static_cast<long long>(*n));
    return Unchanged{};
}

std::vector<std::string> joined(std::initializer_list<std::string> head, const std::vector<std::string>& tail) {
    std::vector<std::string> out(head);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

constexpr std::array<const char*, 9> MODELS{"knight",   "archmage",    "ranger", "feudal", "bandits",
                                            "peasants", "necromancer", "ghosts", "zombies"};

ValueResult cell_widget(Ui& ui, std::string_view id, std::string_view key, const Row* current, Section section,
                        FormCtx& ctx) {
    const std::vector<int64_t> n = integers_in(current);
    const int64_t x = n.size() > 0 ? n[0] : 0, y = n.size() > 1 ? n[1] : 0;
    ValueResult out = Unchanged{};
    if (const auto nx = ui.int_field(std::string(id) + "-x", x, 0, 999)) out = ::studio::story::cell_value({*nx, y});
    ui.same_line();
    if (const auto ny = ui.int_field(std::string(id) + "-y", y, 0, 999)) out = ::studio::story::cell_value({x, *ny});
    ui.same_line();
    if (ui.button(std::string(id) + "-pick", i18n::tr("Pick on the map"), "", false))
        arm_pick(ctx.pick, section, key, false);
    return out;
}

ValueResult area_widget(Ui& ui, std::string_view id, std::string_view key, const Row* current, Section section,
                        FormCtx& ctx) {
    ValueResult out = Unchanged{};
    const float w = std::max(wide(ui) - 280, 80.0f);
    if (const auto typed = ui.text_field(id, join_ints(integers_in(current)), w)) {
        auto numbers = parse_ints(*typed, {2, 4});
        if (!numbers) out = numbers.error();
        else out = ::studio::story::cell_value(*numbers);
    }
    ui.same_line();
    if (ui.button(std::string(id) + "-pick", i18n::tr("Pick on the map"), "", false))
        arm_pick(ctx.pick, section, key, false);
    ui.same_line();
    if (ui.button(std::string(id) + "-outline", i18n::tr("Outline an area"), "", false))
        arm_pick(ctx.pick, section, key, true);
    return out;
}

ValueResult patrol_widget(Ui& ui, std::string_view id, const Row* current) {
    std::string shown;
    if (current && current->kind == toml_doc::Kind::Array)
        for (size_t i = 0; i < current->elements.size(); ++i) {
            if (i) shown += "; ";
            const Row& e = current->elements[i];
            if (e.kind == toml_doc::Kind::Array) shown += join_ints(integers_in(&e));
        }
    const auto typed = ui.text_field(id, shown, wide(ui));
    if (!typed) return Unchanged{};
    auto cells = parse_cells(*typed);
    if (!cells) return cells.error();
    return std::move(cells).value();
}

ValueResult troops_widget(Ui& ui, std::string_view id, const Row* current) {
    std::string shown;
    if (current && current->kind == toml_doc::Kind::Array)
        for (const Row& e : current->elements)
            if (e.kind == toml_doc::Kind::String) shown += (shown.empty() ? "" : ", ") + e.text;
    const auto typed = ui.text_field(id, shown, wide(ui));
    if (!typed) return Unchanged{};
    std::vector<std::string> names;
    for (const std::string_view p : split_at(*typed, ',')) names.emplace_back(p);
    return string_array(names);
}

ValueResult var_value_widget(Ui& ui, std::string_view id, const Row* current, const Row& row, Section section,
                             const FormCtx& ctx) {
    const std::optional<std::string> kind = ::studio::story::kind_key(section, row);
    const Row* named = kind ? ::studio::story::row_find(row, *kind) : nullptr;
    const std::optional<std::string> name = named ? ::studio::story::text_of(*named) : std::nullopt;
    const std::optional<bool> is_int = name ? ctx.options.var_is_int(*name) : std::nullopt;
    const bool number = is_int ? *is_int : (!current || current->kind == toml_doc::Kind::Integer);
    return number ? number_box(ui, id, current, -1000000, 1000000) : flag_box(ui, id, current);
}

ValueResult hero_figure(Ui& ui, std::string_view id, const Row* current, const FormCtx& ctx) {
    std::vector<std::string> entries = joined({"default"}, ctx.options.units);
    for (const char* m : MODELS) entries.push_back(std::string("model ") + m);
    std::string now;
    if (current && current->kind == toml_doc::Kind::Table) {
        const Row* model = ::studio::story::row_find(*current, "model");
        now = "model " + (model ? ::studio::story::text_of(*model).value_or("") : "");
    } else {
        now = current_text(current);
    }
    const std::optional<std::string> picked = ui.choice(id, now, entries);
    if (!picked) return Unchanged{};
    if (picked->size() > 5 && picked->rfind("model ", 0) == 0)
        return te::Value::inline_table({{"model", te::Value::string(picked->substr(6))}});
    return te::Value::string(*picked);
}

}  // namespace

base::Result<std::vector<int64_t>, std::string> parse_ints(std::string_view text, const std::vector<size_t>& counts) {
    std::vector<int64_t> out;
    for (const std::string_view piece : split_at(text, ',')) {
        const std::optional<int64_t> n = whole_number(piece);
        if (!n) return base::err("`" + std::string(piece) + "` is not a whole number");
        out.push_back(*n);
    }
    if (std::find(counts.begin(), counts.end(), out.size()) != counts.end()) return out;
    std::string allowed;
    for (size_t i = 0; i < counts.size(); ++i) allowed += (i ? " or " : "") + std::to_string(counts[i]);
    return base::err("write " + allowed + " numbers, e.g. `12, 7`");
}

base::Result<Row, std::string> parse_cells(std::string_view text) {
    std::vector<Row> cells;
    for (const std::string_view piece : split_at(text, ';')) {
        auto pair = parse_ints(piece, {2});
        if (!pair) return base::err(std::move(pair).error());
        cells.push_back(::studio::story::cell_value(*pair));
    }
    return te::Value::array(std::move(cells));
}

std::string join_ints(const std::vector<int64_t>& numbers) {
    std::string out;
    for (size_t i = 0; i < numbers.size(); ++i) out += (i ? ", " : "") + std::to_string(numbers[i]);
    return out;
}

Row string_array(const std::vector<std::string>& texts) {
    std::vector<Row> out;
    for (const std::string& t : texts) out.push_back(te::Value::string(t));
    return te::Value::array(std::move(out));
}

void arm_pick(std::optional<ArmedPick>& slot, Section section, std::string_view key, bool area) {
    slot = ArmedPick{std::nullopt, std::string(key), area, section};
}

ValueResult value_widget(Ui& ui, std::string_view id, ArgKind kind, std::string_view key, const Row* current,
                         const Row& row, Section section, FormCtx& ctx) {
    const ::studio::story::Options& o = ctx.options;
    switch (kind.tag) {
        case ArgTag::Int: return number_box(ui, id, current, kind.min, kind.max);
        case ArgTag::Flag: return flag_box(ui, id, current);
        case ArgTag::FixedTrue: ui.weak("true", "", false); return Unchanged{};
        case ArgTag::Cell: return cell_widget(ui, id, key, current, section, ctx);
        case ArgTag::Area: return area_widget(ui, id, key, current, section, ctx);
        case ArgTag::Patrol: return patrol_widget(ui, id, current);
        case ArgTag::Var: {
            std::vector<std::string> names;
            for (const auto& [name, whole] : o.vars) names.push_back(name);
            return picklist(ui, id, current, names);
        }
        case ArgTag::VarValue: return var_value_widget(ui, id, current, row, section, ctx);
        case ArgTag::Army: return picklist(ui, id, current, o.armies);
        case ArgTag::Building: return picklist(ui, id, current, o.buildings);
        case ArgTag::Dialog: return picklist(ui, id, current, o.dialogs);
        case ArgTag::Choice: {
            const Row* dialog = ::studio::story::row_find(row, "dialog");
            const std::optional<std::string> d = dialog ? ::studio::story::text_of(*dialog) : std::nullopt;
            return picklist(ui, id, current, o.choices_of(d.value_or("")));
        }
        case ArgTag::Item: return picklist(ui, id, current, o.items);
        case ArgTag::Unit: return picklist(ui, id, current, o.units);
        case ArgTag::Troops: return troops_widget(ui, id, current);
        case ArgTag::Spell: return picklist(ui, id, current, o.spells);
        case ArgTag::Map: return picklist(ui, id, current, o.maps);
        case ArgTag::Named: return picklist(ui, id, current, o.named);
        case ArgTag::Faction:
        case ArgTag::Side: return fixed_choice(ui, id, current, {"player", "ally", "neighbour", "enemy"});
        case ArgTag::Op: return fixed_choice(ui, id, current, {"==", "!=", "<", "<=", ">", ">="});
        case ArgTag::Model: return from_text(ui.choice(id, current_text(current), {MODELS.begin(), MODELS.end()}));
        case ArgTag::ArmyOrBuilding: {
            const Row* of = ::studio::story::row_find(row, "of");
            const bool building = of && ::studio::story::text_of(*of) == "building";
            std::vector<std::string> list = building ? o.buildings : o.armies;
            if (section == Section::Then && ::studio::story::kind_key(section, row) == "add_units")
                list.push_back("garrison");
            return picklist(ui, id, current, list);
        }
        case ArgTag::OfKind: return fixed_choice(ui, id, current, {"army", "building"});
        case ArgTag::Holder: {
            std::vector<std::string> list{"player"};
            if (key == "to") list.push_back("pack");
            list.insert(list.end(), o.armies.begin(), o.armies.end());
            return picklist(ui, id, current, list);
        }
        case ArgTag::HolderOrGarrison: {
            std::vector<std::string> list = joined({"player"}, o.armies);
            list.push_back("garrison");
            return picklist(ui, id, current, list);
        }
        case ArgTag::HeroFigure: return hero_figure(ui, id, current, ctx);
        case ArgTag::HeroOrArmy: return picklist(ui, id, current, joined({"hero"}, o.armies));
        case ArgTag::Text:
        case ArgTag::NewArmy: return from_text(ui.text_field(id, current_text(current), wide(ui)));
        case ArgTag::TextKey: {
            static const pack::texts::Flat none;
            const pack::texts::Flat& texts = ctx.texts ? *ctx.texts : none;
            std::vector<std::string> keys;
            for (const auto& [k, text] : texts) keys.push_back(k);
            return from_text(ui.text_key(id, current_text(current), keys, texts));
        }
    }
    return Unchanged{};
}

}  // namespace ui::studio::story_forms
