// The error text of a libarchive reader or writer, with a fallback for the
// calls that fail without setting one.
#pragma once

#include "core/archive/libarchive.hpp"

#include <string>

namespace archive {

inline std::string error_text(Handle* a, const char* fallback = "unknown error") {
    const char* e = archive_error_string(a);
    return e && *e ? e : fallback;
}

}  // namespace archive
