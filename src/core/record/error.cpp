#include "core/record/error.hpp"

namespace record {

std::string Error::text() const {
    std::string out;
    if (!record.empty()) {
        out += record;
        if (!field.empty()) {
            out += ", field \"";
            out += field;
            out += '"';
        }
        out += ": ";
    }
    out += message;
    if (line != 0) {
        out += " at line ";
        out += std::to_string(line);
        out += " column ";
        out += std::to_string(column);
    }
    return out;
}

}  // namespace record
