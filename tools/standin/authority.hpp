// The stand-in's own certificate authority for developer mode: a fresh
// authority and one leaf for the given host names and 127.0.0.1.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace standin {

struct Authority {
    std::filesystem::path ca, cert, key;
};

// Writes ca.pem, leaf.pem and leaf.key into the folder (the key readable
// by the owner only); the authority's own key is never written.
Authority make_authority(const std::filesystem::path& folder, const std::vector<std::string>& hosts);

}  // namespace standin
