// The process's signals. SIGHUP, SIGTERM, SIGINT, SIGQUIT and SIGUSR1 ask
// for the orderly exit (the window shell turns them into a quit request, the
// exit names the signal); SIGPIPE is ignored, so a closed pipe is a failed
// write and not the end of the process; a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) writes one line to the log, then ends the process as the signal
// would.
#pragma once

namespace diag {

// Installs the handlers; called once by diag::init.
void install_signal_handlers();

// The last signal that asked for the exit, or 0.
int termination_signal();

// "SIGHUP" and the like; "signal" for others.
const char* signal_name(int sig);

// Tells the fatal-signal handler which file descriptor the log is (-1: none)
// and whether the standard error goes into it.
void set_signal_log(int fd, bool stderr_in_log);

}  // namespace diag
