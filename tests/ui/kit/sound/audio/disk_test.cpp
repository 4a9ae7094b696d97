// The sound state through SDL's real audio device: under the "disk" driver a
// cue of the fixture install leaves its samples in the driver's file.
#include <gtest/gtest.h>

#include "support/skip.hpp"

#include <chrono>
#include <thread>

#include "support/ui/kit/base/settings/save_dir.hpp"
#include "support/env.hpp"
#include "support/ui/kit/sound/audio/sound_install.hpp"
#include "ui/kit/sound/audio/audio.hpp"
#include "ui/kit/sound/audio/output.hpp"
#include "ui/shell/sdl_sound.hpp"

namespace ui::audio {
using namespace ui::settings;
namespace {

struct Disk : SaveDirTest {};

TEST_F(Disk, ACueLeavesItsSamplesInTheDriversFile) {
    morvek_test::SoundInstall install;
    const auto file = tmp / "out.raw";
    morvek_test::EnvVar driver{"SDL_AUDIODRIVER", "disk"};
    morvek_test::EnvVar where{"SDL_DISKAUDIOFILE", file.string()};
    morvek_test::EnvVar delay{"SDL_DISKAUDIODELAY", "5"};
    morvek_test::EnvVar no_audio{"MORVEK_NO_AUDIO", std::nullopt};
    {
        auto device = shell::sound::open_device();
        if (!device) {
            MORVEK_SKIP_OR_FAIL(device.error());
        }
        EXPECT_EQ(shell::sound::driver_name(), "disk");
        output::OUTPUT.slot() = *device;
        Audio a;
        a.set_install(install.dir);
        ASSERT_TRUE(a.backend);
        cue(CueKind::ButtonDown);
        a.frame(jukebox::Mood::silence());
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        a.backend.reset();
        output::OUTPUT.slot().reset();
    }
    const std::string raw = morvek_test::read_file(file);
    ASSERT_GE(raw.size(), 4000u);
    int peak = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint16_t(uint8_t(raw[i]) | uint8_t(raw[i + 1]) << 8)))));
    // The tone's 9,000 at the effects' volume of 0.8.
    EXPECT_GT(peak, 5000) << raw.size() << " bytes written";
}

}  // namespace
}  // namespace ui::audio
