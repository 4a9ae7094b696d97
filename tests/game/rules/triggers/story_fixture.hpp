// Small packages made in code, and a map's name lookups backed by tables.
#pragma once

#include <map>
#include <string>

#include "packages/pack/load/package.hpp"
#include "packages/pack/resolve/resolve.hpp"

namespace rules::triggers::test {

namespace pt = pack::triggers;
using pack::refs::Ref;

struct Names : pack::resolve::Resolve {
    std::map<std::string, std::uint32_t> units{{"scout", 11}, {"titan", 400}};
    std::map<std::string, std::uint32_t> items{{"amulet", 9}};
    std::map<std::string, std::uint32_t> armies{{"guard", 1}, {"patrol", 2}, {"raider", 7}};
    std::map<std::string, std::uint32_t> buildings{{"castle", 1}, {"mill", 2}};

    static std::optional<std::uint32_t> in(const std::map<std::string, std::uint32_t>& m, std::string_view k) {
        auto it = m.find(std::string(k));
        if (it == m.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::uint32_t> unit(std::string_view k) const override { return in(units, k); }
    std::optional<std::uint32_t> item(std::string_view k) const override { return in(items, k); }
    std::optional<std::uint32_t> army(std::string_view k) const override { return in(armies, k); }
    std::optional<std::uint32_t> building(std::string_view k) const override { return in(buildings, k); }
};

inline pt::Trigger trigger(std::string id, pt::Event when, std::vector<pt::Action> acts = {},
                           std::vector<pt::Cond> conds = {}) {
    pt::Trigger t;
    t.id = std::move(id);
    t.when = std::move(when);
    t.actions = std::move(acts);
    t.conds = std::move(conds);
    t.once = false;
    return t;
}

// A package with the variable "dread" (0) and the dialog "gate".
inline pack::load::Package package(std::vector<pt::Trigger> triggers, std::vector<pt::Dialog> dialogs = {}) {
    pack::load::Package p;
    p.vars.push_back({"triggers/main.toml", {"dread", pt::Int{0}}, 1});
    std::uint32_t line = 1;
    for (auto& t : triggers) {
        p.triggers.push_back({"triggers/main.toml", std::move(t), line});
        line += 10;
    }
    pt::Dialog gate;
    gate.id = "gate";
    gate.title = "gate.title";
    gate.text = "gate.text";
    dialogs.insert(dialogs.begin(), gate);
    line = 1;
    for (auto& d : dialogs) {
        p.dialogs.push_back({"dialogs/main.toml", std::move(d), line});
        line += 20;
    }
    p.texts["en"] = {{"gate.title", "The gate"}, {"gate.text", "Pay the toll?"}};
    return p;
}

}  // namespace rules::triggers::test
