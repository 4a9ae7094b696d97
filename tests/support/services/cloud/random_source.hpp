// Puts a source of random bytes in place of the system's for the account
// files (none: the system's again).
#pragma once

#include "services/cloud/account.hpp"

namespace morvek_test::cloud {

inline void use_random_source(::cloud::account::Source source) { ::cloud::account::detail::SOURCE.store(source); }

}  // namespace morvek_test::cloud
