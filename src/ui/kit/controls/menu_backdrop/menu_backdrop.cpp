#include "ui/kit/controls/menu_backdrop/menu_backdrop.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "core/diag/log.hpp"
#include "core/diag/thread.hpp"
#include "ui/kit/draw/chrome/image.hpp"
#include "ui/kit/draw/chrome/materials.hpp"
#include "ui/kit/base/clock/clock.hpp"
#include "ui/kit/input/snapshot/snapshot.hpp"
#include "ui/shell/shell.hpp"
#include "ui/kit/draw/textures/textures.hpp"

namespace ui::menu_backdrop {

Sender::~Sender() {
    if (!c_) return;
    std::lock_guard lock(c_->mutex);
    c_->sender_gone = true;
}

void Sender::send(Answer a) {
    if (!c_) return;
    std::lock_guard lock(c_->mutex);
    if (!c_->sent) c_->sent = std::move(a);
}

Receiver::Poll Receiver::poll(Answer& out) const {
    if (!channel) return Poll::Gone;
    std::lock_guard lock(channel->mutex);
    if (channel->sent) {
        out = std::move(*channel->sent);
        channel->sent.reset();
        channel->sender_gone = true;
        return Poll::Got;
    }
    return channel->sender_gone ? Poll::Gone : Poll::Nothing;
}

std::pair<Sender, Receiver> channel() {
    auto c = std::make_shared<Channel>();
    return {Sender(c), Receiver{c}};
}

void State::drop_held() {
    if (const auto* t = std::get_if<chrome::Texture>(&held); t && drop) drop(*t);
    held = Stale{};
}

void State::for_install(uint64_t generation_now) {
    if (generation_now == generation) return;
    drop_held();
    generation = generation_now;
    // Its answer is never read: the channel goes with it.
    pending.reset();
}

void State::collect() {
    if (!pending) return;
    Answer answer;
    switch (pending->receiver.poll(answer)) {
        case Receiver::Poll::Nothing: return;
        case Receiver::Poll::Got:
            if (answer) {
                const std::optional<chrome::Texture> t = make ? make(*answer, pending->key.tw, pending->key.th)
                                                              : std::nullopt;
                drop_held();
                if (t) held = *t;
                else held = Empty{};
                break;
            }
            [[fallthrough]];
        case Receiver::Poll::Gone:
            drop_held();
            held = Empty{};
            break;
    }
    key = pending->key;
    pending.reset();
}

std::optional<chrome::Texture> State::texture_for(const Key& k, uint64_t generation_now) {
    for_install(generation_now);
    collect();
    const bool stale = std::holds_alternative<Stale>(held);
    if (!pending && (stale || !(key == k)) && starter) {
        pending = starter(k);
        collect();
    }
    if (std::holds_alternative<Stale>(held) || !(key == k)) return std::nullopt;
    if (const auto* t = std::get_if<chrome::Texture>(&held)) return *t;
    return std::nullopt;
}

State program_state() {
    State s;
    s.starter = start;
    s.make = [](const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h) -> std::optional<chrome::Texture> {
        shell::Shell* sh = shell::active();
        if (!sh || rgba.size() < size_t(w) * h * 4) return std::nullopt;
        // Drawn pixel for pixel: no filtering.
        const shell::TextureId id = sh->gpu().create_texture(w, h, rgba, shell::Filter::Nearest);
        if (id == 0) return std::nullopt;
        bool opaque = true;
        for (size_t i = 3; i < size_t(w) * h * 4 && opaque; i += 4) opaque = rgba[i] == 255;
        return chrome::Texture{id, w, h, opaque};
    };
    s.drop = [](const chrome::Texture& t) {
        if (shell::Shell* sh = shell::active()) textures::delete_texture(sh->gpu(), t.id);
    };
    return s;
}

std::optional<Job> start(const Key& k) {
    std::optional<qm::gfx::Image> castle = chrome::image("Windows/Castle.lit");
    if (!castle) return std::nullopt;
    auto [tx, rx] = channel();
    const Rect r{k.x, k.y, k.w, k.h};
    // Staged and scripted runs repeat: their first frames have the copy.
    if (snapshot::size() || clock::is_fixed() || std::getenv("MORVEK_RUN_SCRIPT") || std::getenv("MORVEK_SNAPSHOT")) {
        tx.send(enlarge(castle->rgba, castle->width, r, k.tw, k.th));
        return Job{k, std::move(rx)};
    }
    try {
        diag::spawn("menu backdrop", [tx = std::move(tx), picture = std::move(*castle), r, k]() mutable {
            tx.send(enlarge(picture.rgba, picture.width, r, k.tw, k.th));
        }).detach();
    } catch (const std::system_error& e) {
        static bool told = false;
        if (!told)
            diag::log(std::string("menu backdrop: no thread for the enlarger (") + e.what() +
                      "); the castle is drawn as it is");
        told = true;
        // The sender went with the lambda: the key is held as empty.
    }
    return Job{k, std::move(rx)};
}

std::optional<chrome::Texture> shown(float sx, float sy, float sw, float sh, float w, float h) {
    shell::Shell* s = shell::active();
    if (!s) return std::nullopt;
    const float density = s->dpi_scale();
    const uint32_t tw = target_side(w, density), th = target_side(h, density);
    if (tw < 1 || th < 1 || tw > LARGEST || th > LARGEST) return std::nullopt;
    const Key k = key_of(sx, sy, sw, sh, tw, th);
    return STATE.slot().texture_for(k, chrome::INSTALL_GENERATION.slot());
}

bool show(float sx, float sy, float sw, float sh, float x, float y, float w, float h, shell::Color colour) {
    const std::optional<chrome::Texture> t = shown(sx, sy, sw, sh, w, h);
    if (!t) return false;
    // The copy covers the screen: an opaque one needs no blending.
    if (t->opaque && colour.a >= 1)
        chrome::filtered_opaque([&] { sharp::draw(t->id, x, y, colour, sharp::DrawParams::sized(w, h)); });
    else chrome::filtered(true, t->id, x, y, colour, sharp::DrawParams::sized(w, h));
    return true;
}

}  // namespace ui::menu_backdrop
