// The process entry; start-up lives in entry/start.cpp.
#include <exception>

#include "core/diag/panic.hpp"
#include "entry/start.hpp"

int main(int argc, char** argv) {
    try {
        return entry::run(argc, argv);
    } catch (const diag::Panic&) {
        return diag::PANIC_EXIT_CODE;  // reported when it was raised
    } catch (const std::exception& e) {
        diag::report_panic(e.what(), diag::SourceLocation::current());
        return diag::PANIC_EXIT_CODE;
    }
}
