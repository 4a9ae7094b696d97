// The tests' own network identity: every host under ".test", each mapped
// to the loopback server by the test configuration.
#pragma once

#include "services/mirror/identity.hpp"

namespace morvek_test::net {

inline mirror::Identity test_identity() {
    mirror::Identity id;
    id.own_host = "own.test";
    id.account = "morvek-test";
    id.site_host = "site.test";
    id.api_host = "api.site.test";
    id.pages_domain = "pages.test";
    id.asset_host = "assets.test";
    id.object_host = "objects.test";
    id.game.name = "game.zip";
    return id;
}

}  // namespace morvek_test::net
