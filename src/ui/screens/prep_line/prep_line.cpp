#include "ui/screens/prep_line/prep_line.hpp"

#include <algorithm>

#include "core/diag/log.hpp"
#include "core/i18n/tr.hpp"
#include "formats/qm/install/locate.hpp"
#include "formats/qm/stored/convert.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/kit/layers/qm_art/qm_art.hpp"
#include "ui/kit/text/qm_font/face.hpp"
#include "ui/kit/text/qm_font/fonts.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"

namespace ui::prep_line {

Start start(const qm::install::ModFolders& mods) {
    if (qm::install::begin_load(mods))
        if (auto thread = qm::install::spawn_load(mods)) return {std::move(*thread), nullptr};
    auto loaded = qm::install::QmInstall::from_env(mods);
    if (!loaded) {
        diag::log("Quelmarch install not usable, using placeholders: " + loaded.error().text());
        return {};
    }
    return {std::nullopt, std::make_shared<qm_art::QmArt>(qm_art::QmArt::load(std::move(*loaded)))};
}

float fraction(std::optional<std::pair<uint64_t, uint64_t>> progress) {
    if (!progress || progress->second == 0) return 0;
    return std::min(float(double(progress->first) / double(progress->second)), 1.0f);
}

void draw_line_and_bar() {
    const shell::Size sc = widgets::screen_size();
    const float w = float(sc.w), h = float(sc.h);
    if (!(w > 0 && h > 0)) return;
    const float d = display::DP > 0 ? display::DP : 1;
    const float f = qm_font::native_size(qm_font::FACE.slot(), 14 * d);
    const std::string_view text = i18n::tr("Preparing the game files…");
    const float tw = widgets::measure(text, f).width;
    const float t = h / 2 - 0.3f * f, b = h / 2 + 0.35f * f;
    const float m = 0.6f * w, bh = 8 * d, left = w / 2 - 0.3f * w;
    const float g = f + std::max(tw, 0.6f * w);
    const float top = t - 0.8f * f - f / 2;
    chrome::fill({w / 2 - g / 2, top, g, b + bh + f / 2 - top}, {0, 0, 0, 0.6f});
    widgets::text_exact(text, {0.93f, 0.9f, 0.82f, 1}, w / 2 - tw / 2, t, f);
    std::optional<std::pair<uint64_t, uint64_t>> progress;
    if (const auto dir = qm::install::base_dir()) progress = qm::stored::conversion_progress(*dir);
    const shell::Rect bar{left, b, m, bh};
    chrome::fill(bar, {0, 0, 0, 0.45f});
    if (const float part = fraction(progress); part > 0)
        chrome::fill({left, b, m * part, bh}, {0.85f, 0.65f, 0.25f, 1});
    chrome::outline(bar, 1, {0, 0, 0, 0.8f});
}

}  // namespace ui::prep_line
