#pragma once
// Other programs run from glenvor-build: found on the PATH and started
// directly, never through a shell.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace glenvor::cli {

// The program `name` as it would be started: a name with a '/' as it is,
// else the first executable file of that name in the folders of `pathList`
// (':'-separated; an empty entry is the current folder). Nothing when there
// is none.
std::optional<std::string> FindProgram(const std::string& name, const std::string& pathList);

// The PATH of this process ("" when unset).
std::string PathList();

// Starts argv[0] (a path) with `args`, its standard input from /dev/null
// and its output and error into `outFd` and `errFd` (-1: /dev/null).
// With `ownSession` the child leads a session of its own, so the
// terminal's signals (Ctrl+C) meant for this program do not reach it.
// Returns the child's id, or -1 with errno set.
pid_t StartProgram(const std::vector<std::string>& argv, int outFd = -1, int errFd = -1,
                   bool ownSession = false);

// The exit status of `pid` once it ends; -1 when a signal ended it. Gives
// up after `timeoutMs` (or at an interrupt), ending the child: nothing then.
// The child is asked to end (SIGTERM) and, if it is still there after
// `graceMs`, killed (SIGKILL).
std::optional<int> WaitProgram(pid_t pid, int timeoutMs, int graceMs = 3000);

// Starts argv[0] as StartProgram does, as a program that ends with this
// one: the leader of a process group of its own, which WaitOwnedProgram
// ends and waits for whole, and killed (SIGKILL) by the system should this
// program end first, even by SIGKILL. `environment` ("NAME=value") is put
// over this program's variables.
pid_t StartOwnedProgram(const std::vector<std::string>& argv, int outFd, int errFd,
                        const std::vector<std::string>& environment);

// The exit status of the owned program `pid` once it ends; -1 when a signal
// ended it. At an interrupt, or after `timeoutMs`, it is killed at once:
// nothing then. Either way, whatever is left of its process group (helpers
// it started) is killed, and the call returns only once every process of
// the group has ended, so none of them writes anything afterwards.
std::optional<int> WaitOwnedProgram(pid_t pid, int timeoutMs);

// Collects children that ended meanwhile, without waiting.
void ReapPrograms();

}  // namespace glenvor::cli
