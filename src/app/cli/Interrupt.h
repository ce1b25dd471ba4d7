#pragma once
// Ctrl+C (SIGINT) and SIGTERM end glenvor-build cleanly: the signal is only
// noted, and the work in progress checks the note at its next step, so a
// page is either written whole or its temporary file removed.

namespace glenvor::cli {

// Thrown by a build that noticed the interrupt. Not a std::exception on
// purpose: a stop is no failure, and no handler of errors may take it for
// one on its way out.
struct Interrupted {};

// Catches SIGINT and SIGTERM (without restarting the system call they
// interrupt, and closing standard input so a read waiting on it ends) and
// ignores SIGPIPE, so a closed standard output is a write error.
void CatchInterrupts();
bool InterruptRequested();
// Readable once an interrupt arrived: for a poll loop.
int InterruptDescriptor();
// Ends the process by the signal that interrupted it, with the signal's
// default action, as a shell expects of an interrupted program.
[[noreturn]] void DieOfInterrupt();

}  // namespace glenvor::cli
