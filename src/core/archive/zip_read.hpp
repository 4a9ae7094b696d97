// The libarchive side of archive::member.
#pragma once

#include <cstddef>
#include <string>

namespace archive {

enum class Failure { None, Open, Directory, NoMember, Read, TooBig };

struct Outcome {
    Failure failure = Failure::None;
    std::string error;  // the system's or the reader's error text
    std::string bytes;
};

// Reads the member stored under exactly `name`, at most limit + 1 bytes.
Outcome read_member(const char* zip_path, const std::string& name, size_t limit);

}  // namespace archive
