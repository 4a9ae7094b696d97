#include "diag/log.hpp"

#include <cstdio>
#include <string>

namespace diag {

void log(std::string_view text) {
    std::string line(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void step(std::string_view text) {
    std::string s = "-- ";
    s += text;
    log(s);
}

}  // namespace diag
