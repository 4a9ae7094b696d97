// Makes the once-a-run staged scenes due again, as a new run would.
#pragma once

#include "ui/kit/input/snapshot/snapshot.hpp"

namespace morvek_test::snapshot {

inline void rearm_scenes() {
    namespace d = ui::snapshot::detail;
    d::BASE_TAKEN = false;
    d::LANG_TAKEN = false;
    d::MOD_TAKEN = false;
    d::LANGUAGE_TAKEN.slot() = false;
}

}  // namespace morvek_test::snapshot
