// The application record. (Stand-in until the application shell arrives:
// only what the orderly exit needs.)
#pragma once

namespace ui {

class App {
public:
    // Closes the replay, writes the session slot, stops the music and writes
    // changed settings; handles its own failures; never ends the process.
    void shutdown();
};

}  // namespace ui
