// The program's own English files as compiled in by scripts/gen-english.py;
// read through qm::text::english::bundled.
#pragma once

#include <cstddef>

namespace qm::text::english {

struct BundledFile {
    const char* name;  // null ends the table
    const unsigned char* bytes;
    size_t size;
};

extern const BundledFile BUNDLED_FILES[];

}  // namespace qm::text::english
