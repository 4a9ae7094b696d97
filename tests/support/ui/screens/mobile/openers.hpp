// The tests' stand-ins for the system's link and folder openers: an empty
// one restores the system's.
#pragma once

#include <mutex>
#include <utility>

#include "ui/screens/mobile/open_folder.hpp"
#include "ui/screens/mobile/open_url.hpp"

namespace morvek_test::mobile {

inline void set_opener(ui::mobile::Opener opener) {
    std::lock_guard guard(ui::mobile::detail::OPENER_LOCK);
    ui::mobile::detail::OPENER = std::move(opener);
}

inline void set_folder_opener(ui::mobile::FolderOpener opener) {
    std::lock_guard guard(ui::mobile::detail::FOLDER_OPENER_LOCK);
    ui::mobile::detail::FOLDER_OPENER = std::move(opener);
}

}  // namespace morvek_test::mobile
