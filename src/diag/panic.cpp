#include "diag/panic.hpp"

#include "diag/log.hpp"

namespace diag {

void panic(std::string message, std::source_location where) {
    diag::log("PANIC at " + std::string(where.file_name()) + ":" + std::to_string(where.line()) + ": " + message);
    throw Panic(std::move(message));
}

}  // namespace diag
