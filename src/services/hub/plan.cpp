#include "services/hub/plan.hpp"

#include <algorithm>

namespace hub {

std::string PlanError::message() const {
    return id + (what == What::Missing ? ": not in the hub" : ": mods need each other");
}

namespace {

struct Visit {
    const Catalog& catalog;
    const Installed& installed;
    std::vector<std::string> order;
    std::vector<std::string> path;

    base::Result<base::Unit, PlanError> operator()(const std::string& id, bool top) {
        const auto in = [&](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), id) != v.end(); };
        if (in(order)) return base::Unit{};
        if (!top && installed.has(id)) return base::Unit{};
        if (in(path)) return base::err(PlanError{PlanError::What::Cycle, id});
        const Entry* e = catalog.entry(id);
        if (!e) return base::err(PlanError{PlanError::What::Missing, id});
        path.push_back(id);
        for (const std::string& r : e->requires_)
            if (auto v = (*this)(r, false); !v) return v;
        path.pop_back();
        order.push_back(id);
        return base::Unit{};
    }
};

}  // namespace

base::Result<std::vector<std::string>, PlanError> plan_install(const Catalog& catalog, const Installed& installed,
                                                               std::string_view id) {
    Visit v{catalog, installed, {}, {}};
    if (auto r = v(std::string(id), true); !r) return base::err(std::move(r).error());
    return std::move(v.order);
}

std::vector<std::string> needed_by(const Catalog& catalog, const Installed& installed, std::string_view id) {
    std::vector<std::string> out;
    for (const auto& [other, _] : installed.entries) {
        if (other == id) continue;
        const Entry* e = catalog.entry(other);
        if (e && std::find(e->requires_.begin(), e->requires_.end(), id) != e->requires_.end()) out.push_back(other);
    }
    return out;
}

}  // namespace hub
