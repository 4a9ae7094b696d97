#include "ui/screens/studio/disk_changes/watch.hpp"

#include <algorithm>

#include "core/text/utf8.hpp"

namespace ui::studio::disk_changes {

base::Result<std::unique_ptr<Reports>, std::string> Watch::start(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec) return base::err("cannot read " + folder.string() + ": " + ec.message());
    auto tree = platform::TreeWatch::start(root);
    if (!tree) return base::err(tree.error());
    return std::unique_ptr<Reports>(new Watch(std::move(tree.value()), std::move(root)));
}

std::vector<std::string> Watch::changed() { return package_paths(root_, tree_.drain()); }

std::vector<std::string> package_paths(const std::filesystem::path& root, const platform::TreeWatch::Drained& drained) {
    std::vector<std::string> out;
    if (drained.lost) out.emplace_back();
    for (const std::filesystem::path& p : drained.paths) {
        auto r = root.begin();
        auto q = p.begin();
        for (; r != root.end() && q != p.end() && *r == *q; ++r, ++q) {
        }
        if (r != root.end() || q == p.end()) continue;
        std::string joined;
        for (; q != p.end(); ++q) {
            if (q->empty()) continue;
            if (!joined.empty()) joined += '/';
            joined += text::lossy_utf8(q->native());
        }
        if (!joined.empty()) out.push_back(std::move(joined));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace ui::studio::disk_changes
