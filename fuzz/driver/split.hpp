// Cuts a fuzz input into the parts a target hands to several readers.
#pragma once

#include <string_view>
#include <vector>

namespace fuzz {

inline std::vector<std::string_view> split(std::string_view in, char at) {
    std::vector<std::string_view> parts;
    for (size_t from = 0;;) {
        size_t end = in.find(at, from);
        parts.push_back(in.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos) return parts;
        from = end + 1;
    }
}

}  // namespace fuzz
