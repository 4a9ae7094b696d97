// The title's castle picture, enlarged off the main thread to the exact
// physical size it is drawn at and then drawn one to one. Until the copy
// is in, or where it cannot be made, the caller draws the picture itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

#include "core/local/local.hpp"
#include "ui/kit/draw/chrome/chrome.hpp"
#include "ui/kit/controls/menu_backdrop/enlarge.hpp"
#include "ui/kit/controls/menu_backdrop/key.hpp"
#include "ui/kit/draw/sharp/sprites.hpp"

namespace ui::menu_backdrop {


// A job's one answer: the enlarged bytes, or nothing when it could not.
using Answer = std::optional<std::vector<uint8_t>>;

// A channel of one message; the receiving end sees whether the sender is gone.
struct Channel {
    std::mutex mutex;
    std::optional<Answer> sent;
    bool sender_gone = false;
};
class Sender {
public:
    explicit Sender(std::shared_ptr<Channel> c) : c_(std::move(c)) {}
    Sender(Sender&&) = default;
    Sender& operator=(Sender&&) = default;
    ~Sender();
    void send(Answer a);

private:
    std::shared_ptr<Channel> c_;
};
struct Receiver {
    std::shared_ptr<Channel> channel;
    enum class Poll : uint8_t { Nothing, Got, Gone };
    Poll poll(Answer& out) const;
};
std::pair<Sender, Receiver> channel();

struct Job {
    Key key;
    Receiver receiver;
};

// What the state holds for its key.
struct Stale {};
struct Empty {};
using Held = std::variant<Stale, Empty, chrome::Texture>;

struct State {
    Key key;
    Held held = Stale{};
    uint64_t generation = 0;
    std::optional<Job> pending;
    // How jobs start and answers become textures; the program's own unless
    // a test puts others.
    std::function<std::optional<Job>(const Key&)> starter;
    std::function<std::optional<chrome::Texture>(const std::vector<uint8_t>&, uint32_t, uint32_t)> make;
    std::function<void(const chrome::Texture&)> drop;

    // An install change drops the texture and forgets the pending job.
    void for_install(uint64_t generation_now);
    // Looks at the pending job's channel without waiting.
    void collect();
    // The texture for the key, starting a job for it when none is pending.
    std::optional<chrome::Texture> texture_for(const Key& k, uint64_t generation_now);

private:
    void drop_held();
};
State program_state();
inline constinit local::Local<State> STATE{[] { return program_state(); }};

// Starts enlarging the castle picture for the key: synchronously for a
// staged or scripted run (its first frame has the copy), else on a thread
// of its own; none without the picture. A thread that cannot start answers
// nothing at once (logged once).
std::optional<Job> start(const Key& k);

// Draws the enlarged castle over the destination (logical pixels) when its
// copy for this rectangle and size is in; false when the caller must draw
// the picture itself.
bool show(float sx, float sy, float sw, float sh, float x, float y, float w, float h, shell::Color colour);
// The copy show would draw for this rectangle and size, when it is in.
std::optional<chrome::Texture> shown(float sx, float sy, float sw, float sh, float w, float h);

}  // namespace ui::menu_backdrop
