// The header of a cloud save whose packed body is the given bytes.
#pragma once

#include <string>

#include "core/digest/sha256.hpp"
#include "services/wire/cloud/save.hpp"

namespace morvek_test::cloud {

inline wire::cloud::SaveMeta meta_of(const std::string& body) {
    wire::cloud::SaveMeta m;
    m.game = "qm";
    m.map = "m01";
    m.device = "desk";
    m.device_id = std::string(32, 'd');
    m.morvek = "1.7.1";
    m.size = body.size();
    m.sha256 = digest::sha256(body);
    return m;
}

}  // namespace morvek_test::cloud
