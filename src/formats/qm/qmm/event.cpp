#include "formats/qm/qmm/event.hpp"

#include "core/diag/panic.hpp"
#include "formats/qm/qmm/texts.hpp"

namespace qm::qmm {

Event::Read Event::read(std::span<const uint8_t, SIZE> rec) {
    Read r{fields::read_record<Event>(rec.data()), 0};
    fields::get(rec.data() + PICTURE_LENGTH_AT, r.picture_length);
    return r;
}

void Event::write(std::span<uint8_t, SIZE> rec) const {
    fields::write_record(*this, rec.data());
    const size_t len = picture ? picture->size() : 0;
    // A longer picture would have its length cut and every later picture
    // misread: the producer must have refused it.
    if (len > 0xffff) diag::panic("an event picture of " + std::to_string(len) + " bytes does not fit a map");
    fields::put(rec.data() + PICTURE_LENGTH_AT, static_cast<uint16_t>(len));
}

std::string Event::title_text() const { return title.substr(0, title.find('%')); }

std::string Event::display_title() const {
    std::string t = title_text();
    t.erase(std::min(t.find('#'), t.size()));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

Event Event::for_play() const {
    Event e = *this;
    e.title = collapse_spaces(title);
    e.question = collapse_spaces(question);
    e.message = collapse_spaces(message);
    e.flags = FlagScript::from_title(e.title);
    return e;
}

}  // namespace qm::qmm
