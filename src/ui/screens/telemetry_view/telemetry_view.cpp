#include "ui/screens/telemetry_view/telemetry_view.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/diag/log.hpp"
#include "core/i18n/tr.hpp"
#include "services/telemetry/crash.hpp"
#include "services/telemetry/hub.hpp"
#include "ui/kit/draw/chrome/draw.hpp"
#include "ui/kit/draw/chrome/scale.hpp"
#include "ui/kit/controls/game_look/windows.hpp"
#include "ui/kit/base/display/display.hpp"
#include "ui/shell/shell.hpp"
#include "ui/screens/update_view/update_view.hpp"
#include "ui/kit/controls/widgets/state.hpp"
#include "ui/kit/controls/widgets/text.hpp"
#include "ui/kit/input/frame_input/frame_input.hpp"

namespace ui::telemetry_view {

std::atomic<std::uint8_t> PANEL{CLOSED};
std::atomic<bool> DISMISSED{false};

namespace {

constexpr shell::Color PARCHMENT{0.96f, 0.91f, 0.76f, 1};

std::string tr(const char* s) { return std::string(i18n::tr(s)); }

const char* env(const char* name) { return std::getenv(name); }

struct Drawn {
    std::optional<std::size_t> hit;
    bool dismissed = false;
};

// A dimmed screen, the window with its title, lines and buttons; Escape and
// the close control dismiss it.
Drawn draw(const Page& p) {
    const shell::Size sc = widgets::screen_size();
    const float W = float(sc.w), H = float(sc.h);
    chrome::fill({0, 0, W, H}, {0, 0, 0, 0.35f});
    const Layout l = layout(p, W, H);
    const game_look::WindowOut out = game_look::window_styled(l.box, p.title, 0, true);
    const shell::Rect c = out.content;
    for (std::size_t i = 0; i < l.lines.size(); ++i)
        widgets::shadow_text(l.lines[i], PARCHMENT, c.x + 24 * l.k, c.y + 34 * l.k + l.step * float(i), l.size);
    Drawn d;
    d.hit = update_view::buttons(l.box, p.buttons, display::DP > 0);
    const bool free = !widgets::BLOCKED.slot() && !frame_input::SWALLOWED.slot();
    d.dismissed = out.closed || (free && widgets::esc_pressed());
    frame_input::SWALLOWED.slot() = true;
    return d;
}

void close_panel() { PANEL.store(CLOSED); }

}  // namespace

Layout layout(const Page& p, float W, float H) {
    Layout l;
    const bool phone = display::DP > 0;
    l.k = chrome::k();
    const float ts = std::max(display::TEXT_SIZE, 1.0f);
    l.size = phone ? 15 * l.k : 14 * l.k;
    l.step = phone ? 21 * l.k : 20 * l.k;
    const float w = std::min(560 * l.k, W - 16 * l.k);
    for (const auto& line : p.lines)
        for (auto& part : widgets::wrap(line, w - 48 * l.k, l.size)) l.lines.push_back(std::move(part));
    const float bh = phone ? 40 * l.k * ts : 28 * l.k * ts;
    const float h = std::min(H - 16 * l.k, 70 * l.k + l.step * float(l.lines.size()) + bh + 40 * l.k);
    l.box = {(W - w) / 2, (H - h) / 2, w, h};
    return l;
}

Page consent_page() {
    return {tr("Help Morvek?"),
            {tr("Morvek can send anonymous play statistics, performance figures, crash reports and battle records, to "
                "make it better. No names, no chat, no typed text. You can change this in Settings any time."),
             tr("What we send") + ": " + WHAT_WE_SEND},
            {tr("Yes"), tr("No")}};
}

Page crash_page(bool with_save) {
    return {tr("The game crashed"),
            {with_save
                 ? tr("The game crashed last time. Send the report with the save, so the developer can repeat it?")
                 : tr("The game crashed last time. Send the report, so the developer can look into it?")},
            {tr("Send"), tr("No")}};
}

Page panel_page(std::uint8_t page) {
    if (page == 1)
        return {
            tr("Delete my data?"),
            {tr("The server deletes everything sent under this id: statistics, crash reports, battle records. A new "
                "id is made, and nothing more is sent under the old one.")},
            {tr("Delete"), tr("Cancel")}};
    if (page == 2)
        return {tr("New id?"),
                {tr("A new id is made. Data queued under the old id is not sent, and the old id's data stays on the "
                    "server.")},
                {tr("New id"), tr("Cancel")}};
    telemetry::Hub* hub = telemetry::hub();
    return {tr("My id"), {hub ? hub->install_id() : tr("No id yet")}, {tr("Copy"), tr("Close")}};
}

ConsentAnswer consent_window() {
    const Drawn d = draw(consent_page());
    if (d.hit == 0u) return ConsentAnswer::Yes;
    if (d.hit == 1u) return ConsentAnswer::No;
    return d.dismissed ? ConsentAnswer::Dismissed : ConsentAnswer::None;
}

void consent_step() {
    telemetry::Hub* hub = telemetry::hub();
    switch (consent_window()) {
        case ConsentAnswer::Yes:
            if (hub) hub->set_consent(telemetry::Consent::Yes, telemetry::VERSION);
            telemetry::ping_now();
            break;
        case ConsentAnswer::No:
            if (hub) hub->set_consent(telemetry::Consent::No, telemetry::VERSION);
            break;
        case ConsentAnswer::Dismissed: DISMISSED.store(true); break;
        case ConsentAnswer::None: break;
    }
}

CrashAnswer crash_window(bool with_save) {
    const Drawn d = draw(crash_page(with_save));
    if (d.hit == 0u) return CrashAnswer::Send;
    if (d.hit == 1u || d.dismissed) return CrashAnswer::No;
    return CrashAnswer::None;
}

void crash_step(bool with_save) {
    const CrashAnswer a = crash_window(with_save);
    if (a == CrashAnswer::None) return;
    telemetry::Hub* hub = telemetry::hub();
    if (!hub) return;
    const auto out = telemetry::crash::answer(*hub, a == CrashAnswer::Send);
    if (const auto* r = std::get_if<telemetry::Refused>(&out))
        diag::log("telemetry: the crash save is not queued: " + r->debug());
}

void panel_step(std::uint8_t page) {
    const Page p = panel_page(page);
    const Drawn d = draw(p);
    telemetry::Hub* hub = telemetry::hub();
    if (d.hit == 0u) {
        if (page == 0) {
            if (shell::Shell* sh = shell::active()) sh->set_clipboard(p.lines.front());
        } else if (page == 1 && hub) {
            if (auto r = hub->delete_my_data(); !r)
                diag::log("telemetry: the delete is not queued: " + r.error().debug());
        } else if (page == 2 && hub) {
            (void)hub->new_install_id();
        }
        close_panel();
    } else if (d.hit || d.dismissed) {
        close_panel();
    }
}

namespace {
// Screenshot staging draws its window whatever else is open.
bool staged() {
    return env("MORVEK_SNAPSHOT") &&
           (env("MORVEK_SCENE_TELEMETRY") || env("MORVEK_SCENE_CONSENT") || env("MORVEK_SCENE_CRASH"));
}

enum class Shown : std::uint8_t { Nothing, Staged, Panel, Consent, Crash };

Shown shown(bool other_window) {
    if (staged()) return Shown::Staged;
    if (PANEL.load() != CLOSED) return Shown::Panel;
    telemetry::Hub* hub = telemetry::hub();
    // Unasked, a question never lies over another window: it waits.
    if (!hub || other_window) return Shown::Nothing;
    // The file is read without its lock each frame; the lock only guards writes.
    if (!DISMISSED.load() && hub->consent_now() == telemetry::Consent::Unknown) return Shown::Consent;
    return telemetry::crash::question() ? Shown::Crash : Shown::Nothing;
}

}  // namespace

bool showing(bool other_window) { return shown(other_window) != Shown::Nothing; }

void modal(bool other_window) {
    switch (shown(other_window)) {
        case Shown::Staged:
            if (const char* t = env("MORVEK_SCENE_TELEMETRY")) {
                const std::string_view v = t;
                (void)draw(panel_page(v == "newid" ? 2 : v == "delete" ? 1 : 0));
            } else if (env("MORVEK_SCENE_CONSENT")) {
                (void)draw(consent_page());
            } else if (const char* c = env("MORVEK_SCENE_CRASH")) {
                (void)draw(crash_page(std::string_view(c) == "save"));
            }
            break;
        case Shown::Panel: panel_step(PANEL.load()); break;
        case Shown::Consent: consent_step(); break;
        case Shown::Crash:
            if (auto q = telemetry::crash::question()) crash_step(q->save.has_value());
            break;
        case Shown::Nothing: break;
    }
}

void open(std::uint8_t page) { PANEL.store(std::min<std::uint8_t>(page, 2)); }

bool consent_yes() {
    telemetry::Hub* hub = telemetry::hub();
    return hub && hub->consent_now() == telemetry::Consent::Yes;
}

void toggle_consent() {
    telemetry::Hub* hub = telemetry::hub();
    if (!hub) return;
    const bool yes = hub->consent() != telemetry::Consent::Yes;
    hub->set_consent(yes ? telemetry::Consent::Yes : telemetry::Consent::No, telemetry::VERSION);
    if (yes) telemetry::ping_now();
}

}  // namespace ui::telemetry_view
