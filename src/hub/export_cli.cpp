// Stand-in for hub: the command is recognised and refused.
#include "hub/export_cli.hpp"

#include <cstdio>

namespace hub {

Handled export_cli(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "--map-picture") return {false, 0};
    if (args.size() < 3) {
        std::fputs("--map-picture needs a map file and a PNG file to write\n", stderr);
        return {true, 1};
    }
    std::fputs("--map-picture: map pictures cannot be written by this build yet\n", stderr);
    return {true, 1};
}

}  // namespace hub
