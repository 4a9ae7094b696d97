// stand-in: one event table of a map's events.qmm.toml, in the least form
// the compiler reads; the map reader replaces this file.
#pragma once

#include <string>

#include "qm/qmm/event.hpp"

namespace pack::qmm_events {

struct EventSpec {
    qm::qmm::Event event;  // the record as the table gives it, texts aside

    qm::qmm::Event to_event(std::string title, std::string question, std::string message) const {
        qm::qmm::Event e = event;
        e.title = std::move(title);
        e.question = std::move(question);
        e.message = std::move(message);
        return e;
    }
};

}  // namespace pack::qmm_events
