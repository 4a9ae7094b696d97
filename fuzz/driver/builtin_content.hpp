// The built-in content, made once for a whole run.
#pragma once

#include <memory>

#include "game/rules/content/content.hpp"

namespace fuzz {

inline std::shared_ptr<const rules::content::Content> builtin_content() {
    static const auto c = std::make_shared<const rules::content::Content>(rules::content::Content::builtin());
    return c;
}

}  // namespace fuzz
