#include "services/cloud/select.hpp"

#include <algorithm>
#include <unordered_set>

namespace cloud::select {

namespace {

std::uint64_t minus(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

}  // namespace

std::vector<std::string> choose(std::vector<Candidate> c, std::uint64_t max_count, std::uint64_t max_bytes) {
    using wire::cloud::SaveKind;
    std::stable_sort(c.begin(), c.end(), [](const Candidate& a, const Candidate& b) {
        if (a.pinned != b.pinned) return a.pinned;
        const bool sa = a.kind == SaveKind::Session, sb = b.kind == SaveKind::Session;
        if (sa != sb) return sa;
        if (a.saved_at != b.saved_at) return a.saved_at > b.saved_at;
        return a.path < b.path;
    });
    std::vector<std::string> chosen;
    std::unordered_set<std::string> hashes;
    std::uint64_t total = 0;
    for (const Candidate& x : c) {
        if (chosen.size() >= max_count) break;
        if (hashes.count(x.raw_sha256)) continue;
        if (x.size > max_bytes || total > max_bytes - x.size) continue;
        chosen.push_back(x.path);
        hashes.insert(x.raw_sha256);
        total += x.size;
    }
    return chosen;
}

std::optional<std::vector<Spare>> make_room(std::vector<Spare> spares, const Usage& u, std::uint64_t size) {
    std::stable_sort(spares.begin(), spares.end(), [](const Spare& a, const Spare& b) {
        if (a.saved_at != b.saved_at) return a.saved_at < b.saved_at;
        return a.key < b.key;
    });
    std::uint64_t own = u.own_saves, all = u.all_saves, used = u.used_bytes;
    const auto room = [&] {
        return own < u.per_device && all < u.max_saves && size <= u.max_bytes && used <= u.max_bytes - size;
    };
    std::vector<Spare> taken;
    for (const Spare& s : spares) {
        if (room()) return taken;
        taken.push_back(s);
        all = minus(all, 1);
        own = minus(own, 1);
        used = minus(used, s.size);
    }
    if (room()) return taken;
    return std::nullopt;
}

}  // namespace cloud::select
