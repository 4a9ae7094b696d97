#include "ui/shell/sdl_sound.hpp"

#include <SDL.h>

namespace ui::shell::sound {

namespace {

class Device final : public Output {
public:
    ~Device() override {
        if (device_) SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::optional<SoundId> load(std::span<const uint8_t> wav) override { return mixer_.load(wav); }
    void play(SoundId id, bool looped, float volume) override { mixer_.play(id, looped, volume); }
    void set_volume(SoundId id, float volume) override { mixer_.set_volume(id, volume); }
    void stop(SoundId id) override { mixer_.stop(id); }
    void remove(SoundId id) override { mixer_.remove(id); }

    static void pull(void* self, Uint8* stream, int len) {
        auto* d = static_cast<Device*>(self);
        d->mixer_.mix(std::span<int16_t>(reinterpret_cast<int16_t*>(stream), size_t(len) / 2));
    }

    SDL_AudioDeviceID device_ = 0;
    Mixer mixer_;
};

}  // namespace

base::Result<std::shared_ptr<Output>, std::string> open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return base::err(std::string("starting SDL audio: ") + SDL_GetError());
    auto d = std::make_shared<Device>();
    SDL_AudioSpec want{};
    want.freq = int(OUTPUT_RATE);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Device::pull;
    want.userdata = d.get();
    SDL_AudioSpec have{};
    d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!d->device_) return base::err(std::string("opening the sound device: ") + SDL_GetError());
    SDL_PauseAudioDevice(d->device_, 0);
    return std::shared_ptr<Output>(std::move(d));
}

std::string driver_name() {
    const char* n = SDL_GetCurrentAudioDriver();
    return n ? n : "none";
}

}  // namespace ui::shell::sound
