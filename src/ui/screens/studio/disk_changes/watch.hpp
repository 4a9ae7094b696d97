// What the studio hears of its package folder: the package paths changed on
// disk since it last asked ("" when anything may have changed).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/result.hpp"
#include "core/platform/tree_watch.hpp"

namespace ui::studio::disk_changes {

class Reports {
public:
    virtual ~Reports() = default;
    virtual std::vector<std::string> changed() = 0;
};

// The package folder watched at every depth; dropping it stops the watch.
class Watch final : public Reports {
public:
    static base::Result<std::unique_ptr<Reports>, std::string> start(const std::filesystem::path& root);
    // Sorted, without repeats; never waits.
    std::vector<std::string> changed() override;

private:
    Watch(platform::TreeWatch tree, std::filesystem::path root) : tree_(std::move(tree)), root_(std::move(root)) {}
    platform::TreeWatch tree_;
    std::filesystem::path root_;
};

// Paths below the canonical root as package paths ("/" between parts), the
// root itself and paths outside it left out; "" first when events were lost.
std::vector<std::string> package_paths(const std::filesystem::path& root, const platform::TreeWatch::Drained& drained);

}  // namespace ui::studio::disk_changes
