#include "authoring/studio/story_graph/story_graph.hpp"

#include <set>

#include "authoring/studio/vars/vars.hpp"

namespace studio::story_graph {

namespace {

namespace tr = pack::triggers;

std::optional<std::string_view> opened(const tr::Action& a) {
    if (const auto* d = std::get_if<tr::act::Dialog>(&a)) return d->id;
    if (const auto* e = std::get_if<tr::act::Ending>(&a)) return e->dialog;
    return std::nullopt;
}

std::string place_text(const tr::Place& p) {
    if (const auto* c = std::get_if<tr::place::Cell>(&p))
        return "Cell(" + std::to_string(c->x) + ", " + std::to_string(c->y) + ")";
    const auto& a = std::get<tr::place::Area>(p);
    return "Area(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.w) + ", " +
           std::to_string(a.h) + ")";
}

bool of_map(const tr::Trigger& t, std::string_view map) { return !t.map || *t.map == map; }

// The edges of a list of actions from one node, in order.
void action_edges(const std::string& from, const std::vector<tr::Action>& actions,
                  const std::optional<std::string>& detail, std::vector<Edge>& edges) {
    for (const tr::Action& a : actions) {
        if (const auto v = vars::var_written(a)) {
            edges.push_back({from, "v:" + std::string(*v), "sets " + std::string(*v), detail});
        } else if (const auto d = opened(a)) {
            const bool ends = std::holds_alternative<tr::act::Ending>(a);
            edges.push_back({from, "d:" + std::string(*d), ends ? "ends" : "opens", detail});
        }
    }
}

}  // namespace

std::string trigger_id(std::string_view id) { return "t:" + std::string(id); }

std::string event_text(const tr::Event& event) {
    return std::visit(
        [](const auto& e) -> std::string {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, tr::when::GameStart>) return "game_start";
            else if constexpr (std::is_same_v<E, tr::when::DayStart>) return "day_start";
            else if constexpr (std::is_same_v<E, tr::when::WeekStart>) return "week_start";
            else if constexpr (std::is_same_v<E, tr::when::NewMoon>) return "new_moon";
            else if constexpr (std::is_same_v<E, tr::when::HeroEnters>) return "hero_enters " + place_text(e.at);
            else if constexpr (std::is_same_v<E, tr::when::HeroEntersBuilding>)
                return "hero_enters_building " + e.building;
            else if constexpr (std::is_same_v<E, tr::when::ArmyDefeated>) return "army_defeated " + e.army;
            else if constexpr (std::is_same_v<E, tr::when::BuildingCaptured>) return "building_captured " + e.building;
            else if constexpr (std::is_same_v<E, tr::when::BuildingLost>) return "building_lost " + e.building;
            else if constexpr (std::is_same_v<E, tr::when::SimVictory>) return "sim_victory";
            else if constexpr (std::is_same_v<E, tr::when::DialogChoice>)
                return "dialog_choice " + e.dialog + "." + e.choice;
            else if constexpr (std::is_same_v<E, tr::when::VarChanged>) return "var_changed " + e.var;
            else if constexpr (std::is_same_v<E, tr::when::ArmyArrives>) return "army_arrives " + e.army;
            else return "hero_meets_army " + e.army;
        },
        event);
}

Story build(const pack::load::Package& package, std::string_view map) {
    Story story{std::string(map), {}, {}};
    std::vector<const pack::load::Located<tr::Trigger>*> triggers;
    for (const auto& t : package.triggers)
        if (of_map(t.value, map)) triggers.push_back(&t);

    std::set<std::string> reached;
    for (const auto* t : triggers) {
        if (const auto* c = std::get_if<tr::when::DialogChoice>(&t->value.when)) reached.insert(c->dialog);
        for (const tr::Action& a : t->value.actions)
            if (const auto d = opened(a)) reached.emplace(*d);
    }
    const std::string own = "dialogs/" + std::string(map) + ".toml";
    for (const auto& d : package.dialogs)
        if (d.file == own) reached.insert(d.value.id);
    // Dialogs that reached dialogs open, to any depth; a cycle adds nothing new.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& d : package.dialogs) {
            if (!reached.contains(d.value.id)) continue;
            for (const tr::Choice& c : d.value.choices)
                for (const tr::Action& a : c.actions)
                    if (const auto o = opened(a)) grew |= reached.emplace(*o).second;
        }
    }

    for (const auto& d : package.dialogs) {
        if (!reached.contains(d.value.id)) continue;
        Node n{"d:" + d.value.id, d.value.id, d.value.title, {}, d.file, d.line, NodeKind::Dialog};
        for (const tr::Choice& c : d.value.choices) n.choices.push_back(c.id);
        story.nodes.push_back(std::move(n));
    }
    for (const auto* t : triggers)
        story.nodes.push_back(
            {trigger_id(t->value.id), t->value.id, event_text(t->value.when), {}, t->file, t->line, NodeKind::Trigger});

    for (const auto* t : triggers) {
        const std::string key = trigger_id(t->value.id);
        if (const auto* c = std::get_if<tr::when::DialogChoice>(&t->value.when))
            story.edges.push_back({"d:" + c->dialog, key, "picked", c->choice});
        if (const auto* v = std::get_if<tr::when::VarChanged>(&t->value.when))
            story.edges.push_back({"v:" + v->var, key, "changes", std::nullopt});
        for (const tr::Cond& c : t->value.conds)
            if (const auto v = vars::var_read(c))
                story.edges.push_back({"v:" + std::string(*v), key, "if " + std::string(*v), std::nullopt});
        action_edges(key, t->value.actions, std::nullopt, story.edges);
    }
    std::size_t node = 0;
    for (const auto& d : package.dialogs) {
        if (!reached.contains(d.value.id)) continue;
        const std::string key = story.nodes[node++].key;
        for (const tr::Choice& c : d.value.choices) {
            for (const tr::Cond& cond : c.conds)
                if (const auto v = vars::var_read(cond))
                    story.edges.push_back({"v:" + std::string(*v), key, "if " + std::string(*v), std::nullopt});
            action_edges(key, c.actions, c.id, story.edges);
        }
    }

    std::set<std::string> named;
    for (const Edge& e : story.edges)
        for (const std::string* end : {&e.from, &e.to})
            if (end->starts_with("v:")) named.insert(end->substr(2));
    for (const std::string& name : named) {
        Node n{"v:" + name, name, "not declared", {}, "", 0, NodeKind::Variable};
        for (const auto& v : package.vars)
            if (v.value.name == name) {
                n.text = v.value.kind == tr::VarKind::Bool ? "yes/no" : "number";
                n.file = v.file;
                n.line = v.line;
                break;
            }
        story.nodes.push_back(std::move(n));
    }
    return story;
}

}  // namespace studio::story_graph
