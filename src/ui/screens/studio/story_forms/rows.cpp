// The editor of one story row (its kind, its buttons, its argument grid)
// and of a whole `if` or `then` list. A row or list leaves only after the
// package's own trigger readers took every row of it.
#include <algorithm>

#include "authoring/studio/story/steps.hpp"
#include "core/i18n/tr.hpp"
#include "ui/screens/studio/story_forms/story_forms.hpp"
#include "ui/screens/studio/vocab_labels/vocab_labels.hpp"

namespace ui::studio::story_forms {

namespace {

// Under the key, in its place when the row has it, else at the end.
void put_key(Row& row, std::string_view key, Row value) {
    for (auto& [k, v] : row.entries)
        if (k == key) {
            v = std::move(value);
            return;
        }
    row.entries.emplace_back(std::string(key), std::move(value));
}

void drop_key(Row& row, std::string_view key) {
    std::erase_if(row.entries, [&](const auto& e) { return e.first == key; });
}

bool has_key(const Row& row, std::string_view key) { return ::studio::story::row_find(row, key) != nullptr; }

std::string problem_text(const pack::triggers::Problem& p) {
    return p.hint.empty() ? p.message : p.message + " (" + p.hint + ")";
}

// A new value under the key sets `changed`; an error text is returned.
std::optional<std::string> take_value(ValueResult result, Row& working, std::string_view key, bool& changed) {
    if (auto* error = std::get_if<std::string>(&result)) return std::move(*error);
    if (auto* value = std::get_if<Row>(&result)) {
        put_key(working, key, std::move(*value));
        changed = true;
    }
    return std::nullopt;
}

// The argument grid of one row; its own error text, the last one wins.
std::optional<std::string> arg_grid(Ui& ui, std::string_view row_id, const ::studio::story::KindSpec& spec,
                                    Row& working, Section section, FormCtx& ctx, bool& changed) {
    std::optional<std::string> error;
    ui.grid_begin(std::string(row_id) + "-args");
    if (spec.main) {
        ui.grid_row();
        ui.grid_cell();
        caption(ui, spec.key);
        ui.grid_cell();
        const Row* now = ::studio::story::row_find(working, spec.key);
        const std::optional<Row> current = now ? std::optional<Row>(*now) : std::nullopt;
        if (auto e = take_value(value_widget(ui, std::string(row_id) + "-pos", *spec.main, spec.key,
                                             current ? &*current : nullptr, working, section, ctx),
                                working, spec.key, changed))
            error = std::move(e);
    }
    std::vector<std::string> groups_done;
    for (const ArgSpec& arg : spec.args) {
        if (arg.group) {
            if (std::find(groups_done.begin(), groups_done.end(), *arg.group) != groups_done.end()) continue;
            groups_done.push_back(*arg.group);
            std::vector<const ArgSpec*> members;
            for (const ArgSpec& m : spec.args)
                if (m.group == arg.group) members.push_back(&m);
            ui.grid_row();
            auto got = group_ui(ui, std::string(row_id) + "-" + *arg.group, *arg.group, members, working, section, ctx);
            if (!got) error = std::move(got).error();
            else if (*got) changed = true;
            continue;
        }
        ui.grid_row();
        if (arg.optional) {
            ui.grid_cell();
            if (const std::optional<bool> on = optional_ui(ui, arg.key, has_key(working, arg.key))) {
                if (*on)
                    put_key(working, arg.key,
                            ::studio::story::default_value(arg.kind, arg.key, ctx.options, std::nullopt));
                else drop_key(working, arg.key);
                changed = true;
            }
            if (!has_key(working, arg.key)) continue;
        }
        if (auto e = arg_row(ui, std::string(row_id) + "-" + arg.key, arg, working, section, ctx, changed))
            error = std::move(e);
    }
    ui.grid_end();
    return error;
}

}  // namespace

void caption(Ui& ui, std::string_view text) { ui.weak(text, "", true); }

std::optional<bool> optional_ui(Ui& ui, std::string_view key, bool present) {
    return ui.checkbox(std::string(key) + "-on", vocab_labels::arg_label(key), present, key);
}

std::optional<std::string> arg_row(Ui& ui, std::string_view id, const ArgSpec& arg, Row& working, Section section,
                                   FormCtx& ctx, bool& changed) {
    ui.grid_cell();
    ui.weak(vocab_labels::arg_label(arg.key), arg.key, false);
    ui.grid_cell();
    const Row* now = ::studio::story::row_find(working, arg.key);
    const std::optional<Row> current = now ? std::optional<Row>(*now) : std::nullopt;
    return take_value(value_widget(ui, id, arg.kind, arg.key, current ? &*current : nullptr, working, section, ctx),
                      working, arg.key, changed);
}

base::Result<bool, std::string> group_ui(Ui& ui, std::string_view id, std::string_view group,
                                         const std::vector<const ArgSpec*>& members, Row& working, Section section,
                                         FormCtx& ctx) {
    const auto current_member = [&]() -> const ArgSpec* {
        for (const ArgSpec* m : members)
            if (has_key(working, m->key)) return m;
        return nullptr;
    };
    const ArgSpec* now = current_member();
    std::vector<std::string> choices;
    bool any_optional = false;
    for (const ArgSpec* m : members) {
        choices.push_back(m->key);
        any_optional = any_optional || m->optional;
    }
    if (any_optional) choices.emplace_back("none");
    ui.grid_cell();
    caption(ui, group);
    ui.grid_cell();
    bool changed = false;
    if (const auto picked = ui.arg_choice(std::string(id) + "-pick", now ? now->key : "none", choices)) {
        for (const ArgSpec* m : members) drop_key(working, m->key);
        if (*picked != "none")
            for (const ArgSpec* m : members)
                if (m->key == *picked)
                    put_key(working, m->key,
                            ::studio::story::default_value(m->kind, m->key, ctx.options, std::nullopt));
        changed = true;
    }
    if (const ArgSpec* m = current_member()) {
        bool arg_changed = false;
        if (auto e = arg_row(ui, std::string(id) + "-" + m->key, *m, working, section, ctx, arg_changed))
            return base::err(std::move(*e));
        changed = changed || arg_changed;
    }
    return changed;
}

RowEdit row_editor(Ui& ui, std::string_view id, Section section, const Row& row, FormCtx& ctx, bool can_move,
                   bool removable) {
    const std::string kind = ::studio::story::kind_key(section, row).value_or("");
    RowEdit outcome{RowEdit::Unchanged{}};
    std::optional<std::string> error;
    std::optional<Row> fresh;
    bool changed = false;

    const std::vector<::studio::story::KindSpec>& kinds = ::studio::story::vocabulary().of(section);
    std::vector<std::string> keys;
    for (const auto& k : kinds) keys.push_back(k.key);
    if (const auto picked = ui.kind_choice(std::string(id) + "-kind", kind, keys, section)) {
        if (auto made = ::studio::story::new_row(section, *picked, ctx.options, std::nullopt)) {
            fresh = std::move(*made);
            changed = true;
        } else {
            error = "`" + *picked + "` is not a kind";
        }
    }
    if (can_move) {
        ui.same_line();
        if (ui.button(std::string(id) + "-up", i18n::tr("Up"), i18n::tr("Up: runs earlier"), true))
            outcome.what = RowEdit::MoveUp{};
        ui.same_line();
        if (ui.button(std::string(id) + "-down", i18n::tr("Down"), i18n::tr("Down: runs later"), true))
            outcome.what = RowEdit::MoveDown{};
    }
    if (removable) {
        ui.same_line();
        if (ui.button(std::string(id) + "-remove", i18n::tr("Remove"), i18n::tr("Delete this row"), true))
            outcome.what = RowEdit::Remove{};
    }

    // A row of no known kind shows its header only and is never written.
    if (const ::studio::story::KindSpec* spec = ::studio::story::spec(section, kind)) {
        Row working = fresh ? *fresh : row;
        bool grid_changed = changed;
        std::optional<std::string> grid_error = arg_grid(ui, id, *spec, working, section, ctx, grid_changed);
        if (grid_error && !error) error = std::move(grid_error);
        if (grid_changed) {
            if (::studio::story::kind_key(section, working) == kind) {
                const std::vector<std::string>& b = ctx.options.buildings;
                ::studio::story::fix_garrison(section, working, b.empty() ? "" : b.front());
            }
            if (const auto problem = ::studio::story::validate(section, working)) {
                if (!error) error = problem_text(*problem);
            } else if (std::holds_alternative<RowEdit::Unchanged>(outcome.what)) {
                outcome.what = RowEdit::Replace{std::move(working)};
            }
        }
    }
    if (error) return RowEdit{RowEdit::Failed{std::move(*error)}};
    return outcome;
}

ListEdit list_editor(Ui& ui, std::string_view id, Section section, const std::vector<Row>& rows, FormCtx& ctx) {
    std::vector<Row> working = rows;
    bool changed = false;
    std::optional<std::string> error;
    // Replacements land at the rows' first places; of the moves and
    // removals only the first in row order counts, so every position stays
    // that of the frame's start.
    std::optional<std::pair<size_t, RowEdit>> shift;
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string row_id = std::string(id) + "-" + std::to_string(i);
        ui.frame_begin(row_id);
        RowEdit edit = row_editor(ui, row_id, section, rows[i], ctx, rows.size() > 1, true);
        ui.frame_end();
        if (auto* failed = std::get_if<RowEdit::Failed>(&edit.what)) {
            error = failed->text;
        } else if (auto* replace = std::get_if<RowEdit::Replace>(&edit.what)) {
            working[i] = std::move(replace->row);
            changed = true;
        } else if (!std::holds_alternative<RowEdit::Unchanged>(edit.what)) {
            if (!shift) shift.emplace(i, std::move(edit));
        }
        if (ctx.pick && !ctx.pick->row && ctx.pick->section == section && section != Section::When) ctx.pick->row = i;
    }
    if (shift) {
        const size_t i = shift->first;
        const auto& what = shift->second.what;
        if (std::holds_alternative<RowEdit::Remove>(what)) {
            working.erase(working.begin() + ptrdiff_t(i));
            changed = true;
        } else if (std::holds_alternative<RowEdit::MoveUp>(what)) {
            // The first row up, or the last down, moves nothing and edits nothing.
            if (i > 0) {
                std::swap(working[i - 1], working[i]);
                changed = true;
            }
        } else if (i + 1 < working.size()) {
            std::swap(working[i], working[i + 1]);
            changed = true;
        }
    }
    static constexpr const char* ADD[] = {"Add a row", "Add a condition", "Add an action"};
    const std::string add = "+ " + std::string(i18n::tr(ADD[size_t(section)]));
    if (ui.button(std::string(id) + "-add", add, "", false)) {
        const auto& kinds = ::studio::story::vocabulary().of(section);
        if (!kinds.empty())
            if (auto made = ::studio::story::new_row(section, kinds.front().key, ctx.options, std::nullopt)) {
                working.push_back(std::move(*made));
                changed = true;
            }
    }
    if (error) return ListEdit{std::move(error), std::nullopt};
    if (!changed) return {};
    for (const Row& r : working)
        if (const auto problem = ::studio::story::validate(section, r))
            return ListEdit{problem_text(*problem), std::nullopt};
    return ListEdit{std::nullopt, std::move(working)};
}

}  // namespace ui::studio::story_forms
