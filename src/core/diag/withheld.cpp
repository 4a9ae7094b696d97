#include "core/diag/withheld.hpp"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace diag {

namespace {

struct Withheld {
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> list;
    std::atomic<bool> any{false};
};

Withheld& withheld() {
    static Withheld w;
    return w;
}

}  // namespace

void withhold(std::string_view secret, std::string_view placeholder) {
    if (secret.empty()) return;
    auto& w = withheld();
    std::lock_guard g(w.lock);
    for (const auto& [s, p] : w.list)
        if (s == secret) return;
    w.list.emplace_back(secret, placeholder);
    w.any.store(true);
}

std::string without_withheld(std::string_view text) {
    auto& w = withheld();
    std::string out(text);
    if (!w.any.load()) return out;
    std::lock_guard g(w.lock);
    for (const auto& [secret, placeholder] : w.list) {
        for (std::size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + placeholder.size()))
            out.replace(at, secret.size(), placeholder);
    }
    return out;
}

}  // namespace diag
