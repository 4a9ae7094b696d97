#include "packages/pack/manifest/manifest.hpp"

namespace pack::manifest {

std::string default_base() { return "hearthmend"; }
std::string default_rules() { return "qm"; }

read::Read<Manifest> read_manifest(std::string_view text) { return read::read_file<Manifest>(text); }

namespace {

bool digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The pieces between points, all digits, and how many.
bool dotted(std::string_view s, std::size_t least, std::size_t most) {
    std::size_t n = 0;
    for (;;) {
        const auto dot = s.find('.');
        if (!digits(s.substr(0, dot))) return false;
        ++n;
        if (dot == std::string_view::npos) break;
        s.remove_prefix(dot + 1);
    }
    return n >= least && n <= most;
}

}  // namespace

bool valid_version(std::string_view text) { return dotted(text, 3, 3); }

base::Result<std::pair<std::string, std::string>, std::string> parse_requirement(std::string_view text) {
    const auto at = text.find('@');
    if (at == std::string_view::npos)
        return base::err("`" + std::string(text) + "`: write it as id@version, e.g. elves-pack@^1.0");
    const std::string_view id = text.substr(0, at), req = text.substr(at + 1);
    bool id_ok = !id.empty();
    for (char c : id) id_ok = id_ok && (c == '-' || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    if (!id_ok)
        return base::err("`" + std::string(id) + "` is not a package id: use lowercase letters, digits and - only");
    if (req != "*") {
        std::string_view v = req;
        if (v.starts_with(">=") || v.starts_with("<=")) v.remove_prefix(2);
        else if (!v.empty() && std::string_view("<=>^~").find(v[0]) != std::string_view::npos) v.remove_prefix(1);
        if (!dotted(v, 1, 3))
            return base::err("`" + std::string(req) +
                             "` is not a version requirement: use *, or an operator and a version such as ^1.0");
    }
    return std::pair{std::string(id), std::string(req)};
}

}  // namespace pack::manifest
