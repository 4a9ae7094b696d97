#include "core/platform/locale.hpp"

#include "core/platform/env.hpp"

namespace platform {

std::optional<std::string> preferred_locale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (auto v = env_text(name); v && !v->empty()) return v;
    return std::nullopt;
}

}  // namespace platform
