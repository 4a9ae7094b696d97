// Stand-in for ui: only what the orderly exit needs of the application record is real.
// The application record.
#pragma once

namespace ui {

class App {
public:
    // Closes the replay, writes the session slot, stops the music and writes
    // changed settings; handles its own failures; never ends the process.
    void shutdown();
};

}  // namespace ui
