// Makes the once-a-run staged scenes due again, as a new run would.
#pragma once

#include "ui/kit/input/snapshot/snapshot.hpp"

namespace morvek_test::snapshot {

inline void rearm_scenes() {
    for (const auto* shown : {&ui::snapshot::BASE_MAPS_SHOWN, &ui::snapshot::LANG_LIST_OPENED,
                              &ui::snapshot::MOD_LIST_OPENED, &ui::snapshot::LANGUAGE_OPENED})
        shown->slot() = false;
}

}  // namespace morvek_test::snapshot
