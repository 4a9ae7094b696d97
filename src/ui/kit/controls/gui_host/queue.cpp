#include "ui/kit/controls/gui_host/queue.hpp"

#include <variant>

namespace ui::gui_host {

bool printable(shell::Key key) {
    const auto k = uint16_t(key);
    return k >= uint16_t(' ') && k < 0x7f;
}

const shell::KeyEvent* Queue::fresh_key_down(size_t at) const {
    if (at >= events_.size()) return nullptr;
    const auto* key = std::get_if<shell::KeyEvent>(&events_[at].event);
    return key && key->down && !key->repeat ? key : nullptr;
}

void Queue::take(size_t at) {
    if (at >= events_.size()) return;
    const auto* key = std::get_if<shell::KeyEvent>(&events_[at].event);
    const bool types = key && key->down && printable(key->key);
    events_.erase(events_.begin() + std::ptrdiff_t(at));
    if (!types) return;
    // The platform sends the character right after its key-down.
    for (size_t k = at; k < events_.size(); ++k) {
        if (std::holds_alternative<shell::KeyEvent>(events_[k].event)) return;
        if (std::holds_alternative<shell::TextEvent>(events_[k].event)) {
            events_.erase(events_.begin() + std::ptrdiff_t(k));
            return;
        }
    }
}

}  // namespace ui::gui_host
