// Starting the program again after an update asked for it.
#pragma once

namespace update {

// An installed update asks for a restart at exit.
void ask_restart();
// At exit: starts the program's own file again when a restart was asked for.
void restart();

}  // namespace update
