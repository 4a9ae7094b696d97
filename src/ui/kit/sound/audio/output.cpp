#include "ui/kit/sound/audio/output.hpp"

#include "core/diag/quiet.hpp"

namespace ui::audio::output {

Handle imp::load(std::span<const uint8_t> wav) {
    const std::shared_ptr<shell::sound::Output> out = OUTPUT.slot();
    if (!out) return nullptr;
    const auto id = out->load(wav);
    if (!id) return nullptr;
    return std::make_shared<const Sound>(out, *id);
}

Handle load_quiet(std::span<const uint8_t> wav) {
    auto got = diag::quiet([&] { return imp::load(wav); });
    return got ? std::move(*got) : nullptr;
}

}  // namespace ui::audio::output
