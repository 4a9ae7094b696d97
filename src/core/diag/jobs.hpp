// Background jobs the program waits on: every job `spawn` starts is busy
// while its body runs, and a long-lived worker holds a `Busy` token for the
// queued work a frame should see done. Scripted runs ask whether any job is
// busy before a shot, so a picture shows settled work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace diag {

// One job busy while the token lives, under the name it was given. Movable;
// an empty token counts nothing.
class Busy {
public:
    Busy() = default;
    explicit Busy(std::string name);
    Busy(Busy&& other) noexcept : id_(other.id_) { other.id_ = 0; }
    Busy& operator=(Busy&& other) noexcept;
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    ~Busy() { release(); }

    // The job is done: the count drops now rather than at the end of the token.
    void release();
    explicit operator bool() const { return id_ != 0; }

private:
    uint64_t id_ = 0;
};

// The jobs at one moment.
struct Jobs {
    // Busy now, oldest first.
    std::vector<std::string> busy;
    // Tokens taken since the program started.
    uint64_t started = 0;
    // The name of the last token taken.
    std::string last_started;
};
Jobs jobs();

// The same counts without the names, cheap enough for every frame.
size_t busy_jobs();
uint64_t jobs_started();

}  // namespace diag
