// The process-wide permission for the player's own copy, as a test found it:
// the game import's tick grants it, and children forked later inherit it.
#pragma once

#include "formats/qm/install/problem.hpp"

namespace morvek_test {

class KeptPlayerCopy {
public:
    KeptPlayerCopy() : allowed_(qm::install::player_copy_allowed()) {}
    ~KeptPlayerCopy() { qm::install::allow_player_copy(allowed_); }
    KeptPlayerCopy(const KeptPlayerCopy&) = delete;
    KeptPlayerCopy& operator=(const KeptPlayerCopy&) = delete;

private:
    bool allowed_;
};

}  // namespace morvek_test
