// A reason the user must read, said as it stands: logged, and written on
// the standard error the program began with (as diag::say, without its
// "morvek: "), for a line whose own area names it ("trailer: ...").
#pragma once

#include <string_view>

namespace diag {

void say_as_is(std::string_view text);

// Text the program prints for its user (a trailer's plan, its warnings), as
// it stands and not logged: on the standard output or error the program
// began with, even while those point into the log.
void print_out(std::string_view text);
void print_err(std::string_view text);

}  // namespace diag
