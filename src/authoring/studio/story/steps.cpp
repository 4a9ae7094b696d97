// The step lists that create triggers, dialogs, choices and template
// triggers, and running a list through the workspace.
#include <algorithm>

#include "authoring/studio/edit/map_edit.hpp"
#include "authoring/studio/story/steps.hpp"
#include "authoring/studio/templates/templates.hpp"
#include "authoring/studio/texts/texts.hpp"
#include "authoring/studio/vars/vars.hpp"

namespace studio::story {

namespace {

namespace te = toml_doc::edit;

// The ids of the entries of `array` in a file's current text; none when it
// cannot be had or does not read.
std::vector<std::string> ids_now(const TextSource& texts, std::string_view path, std::string_view array) {
    auto text = texts(path);
    if (!text) return {};
    auto doc = toml_doc::parse(*text);
    if (!doc) return {};
    return entry_ids(doc->root(), array);
}

bool exists_now(const TextSource& texts, std::string_view path) { return texts(path).ok(); }

Step cell_step(std::string_view lang, std::string_view key, std::string_view text) {
    auto [path, edit] = texts::set_cell(lang, key, text);
    return Step{Step::Edit{std::move(path), {std::move(edit)}}};
}

// The trigger file of the map and its create step, which a file made since
// the last build no longer needs.
std::pair<std::string, std::optional<Step>> target_file(const pack::load::Package& package, std::string_view map,
                                                        const TextSource& texts) {
    auto file = trigger_file(package, map);
    if (file.second && exists_now(texts, file.first)) file.second.reset();
    return file;
}

std::string free_trigger_now(const pack::load::Package& package, const std::string& path, const TextSource& texts) {
    return free_trigger_id(package.triggers, ids_now(texts, path, "trigger"));
}

}  // namespace

TextSource texts_of(const Workspace& ws) {
    return [&ws](std::string_view path) { return ws.text_of(path); };
}

Created new_trigger_steps(const pack::load::Package& package, std::string_view map, const TextSource& texts) {
    auto [path, create] = target_file(package, map, texts);
    Created out{free_trigger_now(package, path, texts), {}};
    if (create) out.steps.push_back(std::move(*create));
    Row event = te::Value::inline_table({{"event", te::Value::string("game_start")}});
    out.steps.push_back(Step{Step::Edit{path, {new_trigger(out.id, map, std::move(event), {})}}});
    return out;
}

Created new_dialog_steps(const pack::load::Package& package, std::string_view map, const TextSource& texts) {
    const std::string path = "dialogs/" + std::string(map) + ".toml";
    std::vector<std::string> ids = ids_now(texts, path, "dialog");
    for (const auto& d : package.dialogs) ids.push_back(d.value.id);
    Created out{free_name(ids, "new_dialog"), {}};
    const std::string title = out.id + ".title", text = out.id + ".text";
    if (!package.files.files.contains(path) && !exists_now(texts, path))
        out.steps.push_back(Step{Step::Create{path, "# The dialogs of the map " + std::string(map) +
                                                        ": windows the story opens, with their choices.\n"}});
    for (const auto& [lang, keys] : package.texts) {
        out.steps.push_back(cell_step(lang, title, out.id));
        out.steps.push_back(cell_step(lang, text, out.id));
    }
    out.steps.push_back(Step{Step::Edit{path, {new_dialog(out.id, title, text)}}});
    return out;
}

base::Result<Created, std::string> add_choice_steps(const pack::load::Package& package, std::string_view dialog,
                                                    const TextSource& texts) {
    const auto d = std::find_if(package.dialogs.begin(), package.dialogs.end(),
                                [&](const auto& x) { return x.value.id == dialog; });
    if (d == package.dialogs.end()) return base::err("no dialog `" + std::string(dialog) + "`");
    std::vector<std::string> ids;
    for (const auto& c : d->value.choices) ids.push_back(c.id);
    // Choices written as one inline list take the new one in that list.
    std::optional<std::vector<Row>> inline_list;
    if (auto text = texts(d->file))
        if (auto doc = toml_doc::parse(*text))
            if (const auto entry = find_entry(doc->root(), "dialog", dialog)) {
                for (std::string& id : entry_ids(*entry, "choice"))
                    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(std::move(id));
                const toml_doc::Key list = entry->find("choice");
                if (list && list.value().kind() == toml_doc::Kind::Array && !list.value().is_table_array()) {
                    inline_list.emplace();
                    for (const toml_doc::Value e : list.value().elements()) {
                        Row kept;  // written as it stands
                        kept.kind = e.kind();
                        kept.repr = std::string(e.raw());
                        inline_list->push_back(std::move(kept));
                    }
                }
            }
    if (ids.size() >= MAX_CHOICES)
        return base::err("a window shows at most " + std::to_string(MAX_CHOICES) + " choices");
    Created out{free_name(ids, "choice"), {}};
    const std::string key = std::string(dialog) + "." + out.id;
    for (const auto& [lang, keys] : package.texts) out.steps.push_back(cell_step(lang, key, out.id));
    if (inline_list) {
        inline_list->push_back(
            te::Value::inline_table({{"id", te::Value::string(out.id)}, {"text", te::Value::string(key)}}));
        out.steps.push_back(Step{
            Step::Edit{d->file, {set_dialog_key(dialog, "choice", edit::array_value(std::move(*inline_list), true))}}});
    } else {
        out.steps.push_back(Step{Step::Edit{d->file, {add_choice(dialog, out.id, key)}}});
    }
    return out;
}

base::Result<Created, std::string> template_steps(const pack::load::Package& package, std::string_view map,
                                                  std::string_view tmpl, const TextSource& texts) {
    auto [path, create] = target_file(package, map, texts);
    Created out{free_trigger_now(package, path, texts), {}};
    if (create) out.steps.push_back(std::move(*create));
    const auto append = [&](std::vector<Step>& more) {
        for (Step& s : more) out.steps.push_back(std::move(s));
    };
    templates::Names names;
    if (tmpl.find("\"my_dialog\"") != std::string_view::npos) {
        if (!package.dialogs.empty()) {
            const std::string own = "dialogs/" + std::string(map) + ".toml";
            auto d = std::find_if(package.dialogs.begin(), package.dialogs.end(),
                                  [&](const auto& x) { return x.file == own; });
            if (d == package.dialogs.end()) d = package.dialogs.begin();
            names.dialog = d->value.id;
            if (!d->value.choices.empty()) {
                names.choice = d->value.choices.front().id;
            } else {
                auto choice = add_choice_steps(package, d->value.id, texts);
                if (!choice) return base::err(std::move(choice).error());
                names.choice = choice->id;
                append(choice->steps);
            }
        } else {
            Created dialog = new_dialog_steps(package, map, texts);
            append(dialog.steps);
            const std::string key = dialog.id + ".choice";
            for (const auto& [lang, keys] : package.texts) out.steps.push_back(cell_step(lang, key, "choice"));
            out.steps.push_back(
                Step{Step::Edit{"dialogs/" + std::string(map) + ".toml", {add_choice(dialog.id, "choice", key)}}});
            names.dialog = dialog.id;
            names.choice = "choice";
        }
    }
    if (const auto m = package.maps.find(std::string(map));
        m != package.maps.end() && m->second.map && !m->second.map->army.empty())
        names.army = m->second.map->army.front().value.id;
    // The templates give the variable a whole number: a true/false one
    // would make a row its check refuses.
    const auto whole = std::find_if(package.vars.begin(), package.vars.end(),
                                    [](const auto& v) { return v.value.kind == pack::triggers::VarKind::Int; });
    if (whole != package.vars.end()) {
        names.var = whole->value.name;
    } else if (tmpl.find("\"my_var\"") != std::string_view::npos) {
        std::vector<std::string> taken;
        for (const auto& v : package.vars) taken.push_back(v.value.name);
        if (auto text = texts(path)) {
            const auto more = vars::declared_in(*text);
            taken.insert(taken.end(), more.begin(), more.end());
        }
        const std::string name = free_name(taken, "my_var");
        if (name != "my_var") names.var = name;
        out.steps.push_back(Step{Step::Edit{path, {vars::declare_edit(name)}}});
    }
    auto fields = templates::trigger_fields(templates::fill_placeholders(tmpl, names), out.id, map);
    if (!fields) return base::err(std::move(fields).error());
    out.steps.push_back(
        Step{Step::Edit{path, {doc::DocEdit{doc::DocEdit::AddEntry{{}, "trigger", std::move(fields).value()}}}}});
    return out;
}

Error apply_steps(Workspace& ws, const std::vector<Step>& steps, const std::string& label) {
    // One undo step for the whole creation; a failing step leaves nothing.
    ws.begin_group();
    for (const Step& s : steps) {
        Error e;
        if (const auto* c = std::get_if<Step::Create>(&s.what)) e = ws.create_text_file(c->path, c->text, label);
        else {
            const auto& edit = std::get<Step::Edit>(s.what);
            e = ws.apply_doc(edit.path, label, edit.edits);
        }
        if (e) {
            ws.cancel_group();
            return e;
        }
    }
    ws.end_group(label);
    return std::nullopt;
}

}  // namespace studio::story
