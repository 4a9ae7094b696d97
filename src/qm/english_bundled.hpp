// The program's own English files as compiled in by scripts/gen-english.py;
// read through qm::english::bundled.
#pragma once

#include <cstddef>

namespace qm::english {

struct BundledFile {
    const char* name;  // null ends the table
    const unsigned char* bytes;
    size_t size;
};

extern const BundledFile BUNDLED_FILES[];

}  // namespace qm::english
