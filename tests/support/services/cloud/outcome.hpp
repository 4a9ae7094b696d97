// An answer of the cloud's API as one word or its error's text, for tests
// that compare many answers at once.
#pragma once

#include <string>

#include "services/cloud/api.hpp"

namespace morvek_test::cloud {

template <class T>
std::string outcome(const ::cloud::api::Answer<T>& a) {
    return a ? "ok" : a.error().text();
}

}  // namespace morvek_test::cloud
