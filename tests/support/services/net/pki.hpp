// Certificates made at test time: an EC P-256 authority and leaves it signs
// for the test identity's hosts and 127.0.0.1, plus the bad ones (expired,
// for another name, from an authority nobody trusts). Made once per test
// process in a private folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace morvek_test::net {

struct Leaf {
    std::filesystem::path cert;
    std::filesystem::path key;
};

struct Pki {
    std::filesystem::path dir;
    std::filesystem::path ca;  // the trusted authority's certificate
    Leaf good;
    Leaf expired;
    Leaf wrong_name;
    Leaf untrusted;  // signed by an authority of its own
};

// The host names every good leaf carries.
const std::vector<std::string>& test_hosts();

const Pki& pki();

}  // namespace morvek_test::net
