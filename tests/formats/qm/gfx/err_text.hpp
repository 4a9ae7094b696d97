// A reader's result as the picture tests compare it: "ok" or the error text.
#pragma once

#include <string>

inline std::string err_text(const auto& r) { return r ? std::string("ok") : r.error().text(); }
