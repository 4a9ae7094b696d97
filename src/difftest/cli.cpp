// Stand-in for difftest: the command is recognised and refused.
#include "difftest/cli.hpp"

#include <algorithm>
#include <cstdio>

namespace difftest {

Handled cli(const std::vector<std::string>& args) {
    auto it = std::find(args.begin(), args.end(), "--replay");
    if (it == args.end()) return {false, 0};
    if (it + 1 == args.end()) {
        std::fputs("--replay needs an action list\n", stderr);
        return {true, 2};
    }
    std::fputs("--replay: differential runs are not available in this build yet\n", stderr);
    return {true, 1};
}

}  // namespace difftest
