#include "services/hub/export_cli.hpp"

#include <cstdio>

#include "services/hub/picture.hpp"

namespace hub {

Handled export_cli(const std::vector<std::string>& args) {
    if (args.empty() || args[0] != "--map-picture") return {false, 0};
    if (args.size() < 3) {
        std::fputs("--map-picture needs a map file and a PNG file to write\n", stderr);
        return {true, 1};
    }
    auto r = map_picture(args[1], args[2]);
    if (!r) {
        std::fprintf(stderr, "%s: %s\n", args[1].c_str(), r.error().c_str());
        return {true, 1};
    }
    return {true, *r ? 0 : 2};
}

}  // namespace hub
