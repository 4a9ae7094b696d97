// The input layer's state (its virtual pointer, the last screen size, the
// mappers, the held and swallowed input, the staged pointer) as a test found
// it: it comes back when the guard goes, so a pointer a phone's frames turned
// on does not hover over the next test's screen.
#pragma once

#include <optional>

#include "support/restored.hpp"
#include "ui/kit/input/fake_touch/fake_touch.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace morvek_test {

class KeptInput {
public:
    KeptInput() = default;
    KeptInput(const KeptInput&) = delete;
    KeptInput& operator=(const KeptInput&) = delete;

private:
    Restored<local::Cell<ui::frame_input::State>> state_{ui::frame_input::STATE.slot()};
    Restored<bool> held_{ui::frame_input::HELD.slot()};
    Restored<bool> snapshot_right_{ui::frame_input::SNAPSHOT_RIGHT.slot()};
    Restored<bool> swallowed_{ui::frame_input::SWALLOWED.slot()};
    Restored<std::optional<ui::mapped::Point>> pointer_{ui::frame_input::POINTER.slot()};
    Restored<ui::fake_touch::Finger> finger_{ui::fake_touch::FINGER.slot()};
};

}  // namespace morvek_test
