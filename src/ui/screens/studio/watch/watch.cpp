#include "ui/screens/studio/watch/watch.hpp"

namespace ui::studio::watch {

base::Result<std::unique_ptr<Reports>, std::string> Watch::start(const std::filesystem::path&) {
    return std::unique_ptr<Reports>(std::make_unique<Watch>());
}

}  // namespace ui::studio::watch
