#pragma once
// Every signal that ends a program by default and that a user or the
// system sends on purpose (a hangup, Ctrl+C, a quit, a terminate) ends
// glenvor-build cleanly: the signal is only noted, and the work in progress
// checks the note at its next step, so a page is either written whole or
// its temporary file removed.

#include <csignal>

namespace glenvor::cli {

// Thrown by a build that noticed the interrupt. Not a std::exception on
// purpose: a stop is no failure, and no handler of errors may take it for
// one on its way out.
struct Interrupted {};

// The signals caught, in the order they are installed.
inline constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Catches SIGHUP, SIGINT, SIGQUIT and SIGTERM (without restarting the
// system call they interrupt, and closing standard input so a read waiting
// on it ends); once one came, a read or a wait that began just before it is
// woken again every few milliseconds until the program ends. Ignores
// SIGPIPE, so a closed standard output is a write error, and SIGXFSZ, so a
// file larger than the file size limit is a write error (EFBIG).
void CatchInterrupts();
bool InterruptRequested();
// Readable once an interrupt arrived: for a poll loop.
int InterruptDescriptor();
// Ends the process by the signal that interrupted it, with the signal's
// default action, as a shell expects of an interrupted program.
[[noreturn]] void DieOfInterrupt();

}  // namespace glenvor::cli
