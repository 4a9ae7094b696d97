#include "core/mem_probe/mem_probe.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

#include "core/platform/env.hpp"
#include "core/platform/read_file.hpp"

namespace mem_probe {

namespace {

struct Textures {
    std::mutex lock;
    std::map<std::string, uint64_t, std::less<>> sizes;
};

Textures& textures() {
    static Textures t;
    return t;
}

std::string megabytes(uint64_t bytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(bytes) / 1048576.0);
    return buf;
}

}  // namespace

void set_texture(std::string_view name, uint64_t bytes) {
    auto& t = textures();
    std::lock_guard guard(t.lock);
    if (bytes == 0) {
        if (auto it = t.sizes.find(name); it != t.sizes.end()) t.sizes.erase(it);
        return;
    }
    auto it = t.sizes.find(name);
    if (it == t.sizes.end()) {
        t.sizes.emplace(std::string(name), bytes);
    } else {
        it->second = bytes;
    }
}

uint64_t textures_total() {
    auto& t = textures();
    std::lock_guard guard(t.lock);
    uint64_t sum = 0;
    for (auto& [name, bytes] : t.sizes) sum += bytes;
    return sum;
}

std::vector<std::pair<std::string, uint64_t>> largest(std::size_t n) {
    std::vector<std::pair<std::string, uint64_t>> all;
    {
        auto& t = textures();
        std::lock_guard guard(t.lock);
        all.assign(t.sizes.begin(), t.sizes.end());
    }
    std::stable_sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.second > b.second; });
    if (all.size() > n) all.resize(n);
    return all;
}

std::string texture_text(std::size_t n) {
    auto top = largest(n);
    std::string list;
    for (auto& [name, bytes] : top) {
        if (!list.empty()) list += ", ";
        list += name + ":" + megabytes(bytes);
    }
    return "gpu_tex_est_mb=" + megabytes(textures_total()) + " top=[" + list + "]";
}

std::optional<uint64_t> rss_kb_from_status(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() <= 5 || line.substr(0, 6) != "VmRSS:") continue;
        // The second white-space separated field.
        auto field = [&](std::size_t from) {
            auto b = line.find_first_not_of(" \t", from);
            if (b == std::string_view::npos) return std::string_view();
            auto e = line.find_first_of(" \t", b);
            return line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
        };
        std::string_view first = field(0);
        std::string_view second = field(static_cast<std::size_t>(first.data() - line.data()) + first.size());
        return platform::parse_unsigned(second);
    }
    return std::nullopt;
}

std::optional<float> rss_mb() {
    auto status = platform::read_file("/proc/self/status");
    if (!status) return std::nullopt;
    auto kb = rss_kb_from_status(*status);
    if (!kb) return std::nullopt;
    return static_cast<float>(*kb) / 1024.0f;
}

}  // namespace mem_probe
