#include "services/mirror/host.hpp"

#include <gtest/gtest.h>

#include <random>

#include "support/services/net/identity.hpp"

namespace {

using mirror::Host;

const mirror::Identity& id() {
    static const mirror::Identity i = morvek_test::net::test_identity();
    return i;
}

TEST(MirrorHost, ClassifiesByHostAndOwnPath) {
    struct Case {
        const char* address;
        Host::Kind kind;
    } cases[] = {
        {"https://own.test/hub/x", Host::Own},
        {"https://OWN.test/hub/x", Host::Own},
        {"https://user:pw@own.test:8443/hub/x", Host::Own},
        {"https://own.test/hub", Host::Other},
        {"https://own.test/api/v1", Host::Other},
        {"https://own.test/hub?x", Host::Other},
        {"http://own.test/hub/x", Host::Other},
        {"HTTPS://own.test/hub/x", Host::Other},
        {"https://site.test/morvek-test/morvek/releases", Host::GitHub},
        {"https://api.site.test/repos", Host::GitHub},
        {"https://anyone.pages.test/x", Host::GitHub},
        {"https://a.b.pages.test", Host::GitHub},
        {"https://pages.test/x", Host::Other},
        {"https://xpages.test/x", Host::Other},
        {"https://assets.test/1", Host::GitHub},
        {"https://objects.test/1", Host::GitHub},
        {"https://other.test/hub/x", Host::Other},
        {"https://", Host::Other},
        {"https://@:1/hub/", Host::Other},
        {"", Host::Other},
    };
    for (const auto& c : cases) EXPECT_EQ(Host::of(c.address, id()), c.kind) << c.address;
}

TEST(MirrorHost, HostOfCutsTheAuthority) {
    struct Case {
        const char* address;
        const char* host;
    } cases[] = {
        {"https://User:pw@Own.Test:443/hub/x?y#z", "Own.Test"},
        {"https://a.test?q", "a.test"},
        {"https://a.test#f", "a.test"},
        {"a.test/x", "a.test"},
        {"https://", ""},
        {"http://a.test/x", "http"},
    };
    for (const auto& c : cases) EXPECT_EQ(mirror::host_of(c.address), c.host) << c.address;
}

TEST(MirrorHost, ExpandsIntoTheCopyInTheOrderToTry) {
    struct Case {
        const char* address;
        bool github_first;
        std::vector<std::string> want;
    } cases[] = {
        {"https://site.test/morvek-test/morvek-community/releases/download/v1/a.zip",
         true,
         {"https://site.test/morvek-test/morvek-community/releases/download/v1/a.zip",
          "https://own.test/hub/morvek-test/morvek-community/releases/download/v1/a.zip"}},
        {"https://site.test/morvek-test/morvek-community/releases/download/v1/a.zip",
         false,
         {"https://own.test/hub/morvek-test/morvek-community/releases/download/v1/a.zip",
          "https://site.test/morvek-test/morvek-community/releases/download/v1/a.zip"}},
        {"https://own.test/hub/pages/morvek/config.json",
         true,
         {"https://morvek-test.pages.test/morvek/config.json", "https://own.test/hub/pages/morvek/config.json"}},
        {"https://own.test/hub/pages/morvek/config.json",
         false,
         {"https://own.test/hub/pages/morvek/config.json", "https://morvek-test.pages.test/morvek/config.json"}},
        {"https://site.test/someone/morvek/x", true, {"https://site.test/someone/morvek/x"}},
        {"https://site.test/morvek-test/other/x", true, {"https://site.test/morvek-test/other/x"}},
        {"https://site.test/morvek-test/morvek", true, {"https://site.test/morvek-test/morvek"}},
        {"https://site.test/morvek-test/morvek/",
         true,
         {"https://site.test/morvek-test/morvek/", "https://own.test/hub/morvek-test/morvek/"}},
        {"https://own.test/hub/pages/secret/x", true, {"https://own.test/hub/pages/secret/x"}},
        {"https://own.test/hub/pages/morvek", true, {"https://own.test/hub/pages/morvek"}},
        {"http://site.test/morvek-test/morvek/x", true, {"http://site.test/morvek-test/morvek/x"}},
        {"https://other.test/morvek-test/morvek/x", true, {"https://other.test/morvek-test/morvek/x"}},
    };
    for (const auto& c : cases) EXPECT_EQ(mirror::expand(c.address, c.github_first, id()), c.want) << c.address;
}

// Either mapping undoes the other, over random paths of the mirrored shape.
TEST(MirrorHost, CopiesInvertEachOther) {
    std::mt19937 rng(7);
    const std::string pieces[] = {"morvek", "morvek-community", "morvek-test", "x", "", "a/b", "pages", "%2e",
                                  "hub",    "Morvek",           "?q",          "#f"};
    auto pick = [&] { return pieces[rng() % std::size(pieces)]; };
    int both = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string a;
        switch (rng() % 4) {
            case 0: a = "https://site.test/" + pick() + "/" + pick() + "/" + pick(); break;
            case 1: a = "https://morvek-test.pages.test/" + pick() + "/" + pick(); break;
            case 2: a = "https://own.test/hub/" + pick() + "/" + pick() + "/" + pick(); break;
            default: a = "https://own.test/hub/pages/" + pick() + "/" + pick(); break;
        }
        if (auto own = mirror::own_copy(a, id())) {
            ASSERT_EQ(mirror::github_copy(*own, id()), a);
            ++both;
        }
        if (auto gh = mirror::github_copy(a, id())) {
            ASSERT_EQ(mirror::own_copy(*gh, id()), a);
            ++both;
        }
        auto e = mirror::expand(a, true, id());
        ASSERT_TRUE(e.size() == 1 || e.size() == 2);
        ASSERT_NE(std::find(e.begin(), e.end(), a), e.end());
    }
    EXPECT_GT(both, 100);
}

TEST(MirrorHost, MirroredTakesOnlyTheProjectsTwoRepositories) {
    EXPECT_TRUE(mirror::mirrored("morvek-test", "morvek", id()));
    EXPECT_TRUE(mirror::mirrored("morvek-test", "morvek-community", id()));
    EXPECT_FALSE(mirror::mirrored("Morvek-test", "morvek", id()));
    EXPECT_FALSE(mirror::mirrored("morvek-test", "Morvek", id()));
    EXPECT_FALSE(mirror::mirrored("other", "morvek", id()));
}

}  // namespace
