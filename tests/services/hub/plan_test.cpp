// Install planning: requirements first and once, installed requirements
// skipped, cycles and missing ids named; who needs an installed entry.
#include "services/hub/plan.hpp"

#include <gtest/gtest.h>

namespace {

hub::Catalog catalog(std::initializer_list<std::pair<std::string, std::vector<std::string>>> entries) {
    hub::Catalog c;
    for (const auto& [id, req] : entries) {
        hub::Entry e;
        e.id = id;
        e.requires_ = req;
        c.entries.push_back(e);
    }
    return c;
}

hub::Installed installed(std::initializer_list<std::string> ids) {
    hub::Installed i;
    for (const auto& id : ids) i.entries[id];
    return i;
}

TEST(HubPlan, Orders) {
    const auto abcd = catalog({{"A", {"B", "C"}}, {"B", {"D"}}, {"C", {"D"}}, {"D", {}}});
    const auto cycle = catalog({{"A", {"B"}}, {"B", {"A"}}});
    const auto lacking = catalog({{"A", {"B"}}, {"B", {"Z"}}});
    using V = std::vector<std::string>;
    EXPECT_EQ(*hub::plan_install(abcd, {}, "A"), (V{"D", "B", "C", "A"}));
    EXPECT_EQ(*hub::plan_install(abcd, installed({"A", "D"}), "A"), (V{"B", "C", "A"}));
    EXPECT_EQ(hub::plan_install(cycle, {}, "A").error().message(), "A: mods need each other");
    EXPECT_EQ(*hub::plan_install(cycle, installed({"A"}), "B"), V{"B"});
    EXPECT_EQ(hub::plan_install(lacking, {}, "A").error().message(), "Z: not in the hub");
    EXPECT_EQ(hub::plan_install(lacking, {}, "Q").error().message(), "Q: not in the hub");
}

TEST(HubPlan, NeededByAsksTheCatalogNotTheList) {
    const auto c = catalog({{"A", {"D"}}, {"B", {}}, {"C", {"D"}}, {"D", {}}});
    auto list = installed({"A", "B", "C", "D", "gone"});
    list.entries["gone"].requires_ = {"D"};
    EXPECT_EQ(hub::needed_by(c, list, "D"), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(hub::needed_by(c, list, "B").empty());
}

}  // namespace
