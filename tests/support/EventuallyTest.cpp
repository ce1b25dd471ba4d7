// The tests' one wait: woken by what it watches, giving up at its limit.

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "support/TempDir.h"

namespace glenvor::test {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;

// A change made by another thread once the wait has begun (its first
// asking said no) wakes it: a file written, a name made in a folder, a
// pipe written. The limit is far off, so only the wake-up ends the wait.
TEST(Eventually, WakesOnWhatItWatches) {
  const TempDir dir;
  dir.Put("watched", "");
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const struct {
    const char* what;
    WakeOn wake;
    std::function<void()> change;
    std::function<bool()> happened;
  } cases[] = {
      {"a file written",
       {{dir.Path("watched")}, {}},
       [&] { dir.Put("watched", "x"); },
       [&] { return dir.Get("watched") == "x"; }},
      {"a name made in a folder",
       {{dir.Path()}, {}},
       [&] { dir.Put("new", ""); },
       [&] { return dir.Has("new"); }},
      {"a pipe written",
       {{}, {pipeEnds[0]}},
       [&] { EXPECT_EQ(::write(pipeEnds[1], "x", 1), 1); },
       [&] {
         char byte = 0;
         return ::read(pipeEnds[0], &byte, 1) == 1;
       }},
  };
  for (const auto& c : cases) {
    std::atomic<bool> asked{false};
    std::thread changer;
    const bool held = Eventually(
        [&] {
          if (!asked.exchange(true)) {
            changer = std::thread(c.change);
            return false;
          }
          return c.happened();
        },
        minutes(1), c.wake);
    changer.join();
    EXPECT_TRUE(held) << c.what;
  }
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

TEST(Eventually, GivesUpAtItsLimit) {
  EXPECT_FALSE(Eventually([] { return false; }, milliseconds(20)));
  EXPECT_TRUE(Eventually([] { return true; }, milliseconds(0)));
}

// With nothing watched it asks again, not after the whole limit only.
TEST(Eventually, AsksAgainWhatNothingAnnounces) {
  int askings = 0;
  EXPECT_TRUE(Eventually([&] { return ++askings == 3; }, minutes(1)));
}

TEST(Eventually, AWatchOnWhatIsNotThereIsAnError) {
  const TempDir dir;
  EXPECT_THROW(Eventually([] { return false; }, minutes(1), {{dir.Path("missing")}, {}}),
               std::system_error);
}

}  // namespace
}  // namespace glenvor::test
