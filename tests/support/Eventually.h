#pragma once
// The one wait of the tests: a condition asked again until it holds or a
// time limit passes. Between askings the wait sleeps until something that
// can change the answer happens: a change to a watched file or folder
// (inotify) or a watched descriptor turning readable (a pipe, a process's
// pidfd). What nothing announces, such as a process's state in /proc, is
// asked again every few milliseconds: the one place the tests poll.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace glenvor::test {

// What wakes a wait. Empty: nothing announces the change.
struct WakeOn {
  // Files or folders, each there when the wait begins: a write to one, an
  // attribute changed, a name made, removed or renamed in one.
  std::vector<std::string> changes;
  // Descriptors turning readable; `done` reads what made them so, or then
  // holds, else the wait spins.
  std::vector<int> readable;
};

// True once `done` holds, asked at once and after each wake-up; false when
// `limit` passed first. Throws std::system_error when a watch cannot be set.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit,
                const WakeOn& wake = {});

}  // namespace glenvor::test
