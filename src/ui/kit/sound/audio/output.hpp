// The sound state's side of the sound output: the output in use on this
// thread (the shell's device in the program, a recorder in tests) and the
// counted handle of one loaded sound, which deletes it with the last
// reference.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/local/local.hpp"
#include "ui/shell/sound.hpp"

namespace ui::audio::output {

inline constinit local::Local<std::shared_ptr<shell::sound::Output>> OUTPUT{
    [] { return std::shared_ptr<shell::sound::Output>(); }};

class Sound {
public:
    Sound(std::shared_ptr<shell::sound::Output> out, shell::sound::SoundId id) : out_(std::move(out)), id_(id) {}
    ~Sound() { out_->remove(id_); }
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void play(bool looped, float volume) const { out_->play(id_, looped, volume); }
    void set_volume(float volume) const { out_->set_volume(id_, volume); }
    void stop() const { out_->stop(id_); }
    shell::sound::SoundId id() const { return id_; }

private:
    std::shared_ptr<shell::sound::Output> out_;
    shell::sound::SoundId id_;
};

using Handle = std::shared_ptr<const Sound>;

namespace imp {
// None without an output or when it refuses the bytes.
Handle load(std::span<const uint8_t> wav);
}  // namespace imp

// imp::load with a panic inside the output caught and taken as none.
Handle load_quiet(std::span<const uint8_t> wav);

}  // namespace ui::audio::output
