#include "services/cloud/merge.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace cloud::merge {

namespace {

std::string_view trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::vector<std::uint64_t>> pieces(std::string_view text) {
    std::vector<std::uint64_t> out;
    while (true) {
        auto dot = text.find('.');
        std::string_view p = trim(text.substr(0, dot));
        if (!p.empty() && p.front() == '+') p.remove_prefix(1);
        if (p.empty()) return std::nullopt;
        std::uint64_t v = 0;
        for (char c : p) {
            if (c < '0' || c > '9') return std::nullopt;
            auto d = static_cast<std::uint64_t>(c - '0');
            if (v > (UINT64_MAX - d) / 10) return std::nullopt;
            v = v * 10 + d;
        }
        out.push_back(v);
        if (dot == std::string_view::npos) return out;
        text.remove_prefix(dot + 1);
    }
}

}  // namespace

wire::cloud::Marks merge_marks(const wire::cloud::Marks& local, const wire::cloud::Marks& cloud, std::uint64_t now) {
    wire::cloud::Marks out;
    out.maps = local.maps;
    for (const auto& [key, theirs] : cloud.maps) {
        auto mine = out.maps.find(key);
        if (mine == out.maps.end()) {
            out.maps.emplace(key, theirs);
            continue;
        }
        // A worse level compares greater.
        const bool better = theirs.level < mine->second.level ||
                            (theirs.level == mine->second.level && theirs.date > mine->second.date);
        if (better) mine->second = theirs;
    }
    out.updated_at = std::max({now, local.updated_at, cloud.updated_at});
    out.schema = 1;
    return out;
}

wire::cloud::SyncedSettings merge_settings(const wire::cloud::SyncedSettings& local,
                                           const wire::cloud::SyncedSettings& cloud) {
    wire::cloud::SyncedSettings out;
    out.values = local.values;
    for (const auto& [key, theirs] : cloud.values) {
        auto mine = out.values.find(key);
        if (mine == out.values.end()) out.values.emplace(key, theirs);
        else if (theirs.changed_at >= mine->second.changed_at) mine->second = theirs;
    }
    out.schema = 1;
    return out;
}

bool newer_version(std::string_view a, std::string_view b) {
    auto x = pieces(a), y = pieces(b);
    if (!x || !y) return false;
    for (std::size_t i = 0; i < std::max(x->size(), y->size()); ++i) {
        std::uint64_t p = i < x->size() ? (*x)[i] : 0, q = i < y->size() ? (*y)[i] : 0;
        if (p != q) return p > q;
    }
    return false;
}

}  // namespace cloud::merge
