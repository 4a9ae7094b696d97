// A small install for the sound tests: a cp1251 "_Sounds.ini" naming WAV
// tones, the committed Ogg tone (tests/data/ui/audio/make-tone.sh), a
// missing file, a corrupt one and an effect whose name differs only in case;
// and a fake sound output that records every call.
#pragma once

#include <cmath>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/qm/sound/decode.hpp"
#include "formats/qm/sound/pcm.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"
#include "ui/shell/sound.hpp"

namespace morvek_test {

// A tone as 16-bit mono WAV bytes.
inline std::string tone_wav(double seconds, double hz = 440, uint32_t rate = 22050) {
    qm::sound::Pcm p;
    p.rate = rate;
    p.channels = 1;
    const size_t n = size_t(seconds * rate);
    for (size_t i = 0; i < n; ++i) {
        const auto s = int16_t(9000 * std::sin(2 * M_PI * hz * double(i) / rate));
        p.data.push_back(uint8_t(uint16_t(s)));
        p.data.push_back(uint8_t(uint16_t(s) >> 8));
    }
    const std::vector<uint8_t> w = p.to_wav();
    return std::string(w.begin(), w.end());
}

inline std::filesystem::path tone_ogg() {
    return std::filesystem::path(MORVEK_TEST_DATA) / "ui" / "audio" / "tone.ogg";
}

struct SoundInstall {
    TempDir tmp{"sounds"};
    std::filesystem::path dir = tmp.path();

    SoundInstall() {
        // "; Звуки" in cp1251 above the sections, as the game's own file has.
        write_file(dir / "_Sounds.ini",
                   "; \xc7\xe2\xf3\xea\xe8\r\n"
                   "[Backgrounds]\r\n"
                   "BkgMenuMain=menu.wav\r\n"
                   "BkgMap1=map1.wav\r\n"
                   "BkgMap2=map2.wav\r\n"
                   "BkgMap3=gone.wav\r\n"
                   "BkgMap4=broken.wav\r\n"
                   "BkgTriumph=triumph.wav\r\n"
                   "BkgBattle1=battle.wav\r\n"
                   "[SFX-Effects]\r\n"
                   "InterfaceButtonDown=click.wav\r\n"
                   "MainMenuSelect-1=hover.wav\r\n"
                   "Battle-Fight=fight.wav\r\n"
                   "Global-Event-1=event1.wav\r\n"
                   "Global-Event-2=event2.wav\r\n"
                   "Global-Event-3=event3.wav\r\n"
                   "Item-Potion=potion.wav\r\n"
                   "Item-Item=item.wav\r\n"
                   "Spell-Good=gone.wav\r\n"
                   "Spell-Evil=broken.wav\r\n"
                   "battle-fight=fight2.wav\r\n");
        std::filesystem::create_directories(dir / "Sounds");
        for (const char* f :
             {"menu.wav", "map1.wav", "triumph.wav", "battle.wav", "click.wav", "hover.wav", "fight.wav", "fight2.wav",
              "event1.wav", "event2.wav", "event3.wav", "potion.wav", "item.wav"})
            write_file(dir / "Sounds" / f, tone_wav(0.25));
        // An Ogg of the same stem stands for the named file.
        std::filesystem::copy_file(tone_ogg(), dir / "Sounds" / "map2.ogg");
        write_file(dir / "Sounds" / "broken.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunk", 20));
    }
};

// The sound output as calls: loads answer ids from 1 on (none for bytes
// that are no WAV), and every play, volume, stop and delete is kept.
struct SoundRecorder final : ui::shell::sound::Output {
    struct Call {
        enum Kind { Load, Play, Volume, Stop, Remove } kind;
        ui::shell::sound::SoundId id;
        float volume = 0;
        bool looped = false;
    };
    std::vector<Call> calls;
    ui::shell::sound::SoundId next = 1;

    std::optional<ui::shell::sound::SoundId> load(std::span<const uint8_t> wav) override {
        if (!qm::sound::parse_wav(wav)) return std::nullopt;
        calls.push_back({Call::Load, next});
        return next++;
    }
    void play(ui::shell::sound::SoundId id, bool looped, float volume) override {
        calls.push_back({Call::Play, id, volume, looped});
    }
    void set_volume(ui::shell::sound::SoundId id, float volume) override {
        calls.push_back({Call::Volume, id, volume});
    }
    void stop(ui::shell::sound::SoundId id) override { calls.push_back({Call::Stop, id}); }
    void remove(ui::shell::sound::SoundId id) override { calls.push_back({Call::Remove, id}); }

    size_t count(Call::Kind kind, ui::shell::sound::SoundId id) const {
        size_t n = 0;
        for (const Call& c : calls) n += c.kind == kind && c.id == id;
        return n;
    }
    size_t count(Call::Kind kind) const {
        size_t n = 0;
        for (const Call& c : calls) n += c.kind == kind;
        return n;
    }
    // The volume last played at or set.
    std::optional<float> volume(ui::shell::sound::SoundId id) const {
        std::optional<float> v;
        for (const Call& c : calls)
            if (c.id == id && (c.kind == Call::Play || c.kind == Call::Volume)) v = c.volume;
        return v;
    }
};

}  // namespace morvek_test
