// What the studio hears of its package folder: the package paths changed on
// disk since it last asked ("" when anything may have changed).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/result.hpp"

namespace ui::studio::watch {

class Reports {
public:
    virtual ~Reports() = default;
    virtual std::vector<std::string> changed() = 0;
};

// Stand-in for ui::studio::watch: the watcher starts on any folder and reports no change.
class Watch final : public Reports {
public:
    static base::Result<std::unique_ptr<Reports>, std::string> start(const std::filesystem::path& root);
    std::vector<std::string> changed() override { return {}; }
};

}  // namespace ui::studio::watch
