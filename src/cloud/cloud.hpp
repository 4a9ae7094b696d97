// Stand-in for cloud: only the worker's finish at exit is real; there is no worker yet.
// The cloud worker and its jobs.
#pragma once

#include <chrono>

namespace cloud {

struct Job {
    enum class Kind {
        // What the session keeper's flush queues: the session slot's upload.
        PushSession,
    };
    Kind kind;
};

class Cloud {
public:
    // Waits, checking every 20 ms, until no job is pending; false when the
    // time-out passes first.
    bool finish(std::chrono::milliseconds timeout);
};

}  // namespace cloud
