// The watcher's rules (which jobs a change concerns, when to build) and the
// kernel's watch under them.

#include "app/cli/Watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "support/TempDir.h"
#include "util/Files.h"

using namespace glenvor::cli;
using namespace std::chrono_literals;

namespace {

// Add splits a path into folder and name, with "." for a path that has no folder. Match needs both
// parts to be equal, so "a.txt" in "." concerns no job although "talks/a.txt" is watched.
TEST(WatchList, MatchesNamesInTheirFolders) {
  WatchList list;
  list.Add("talks/a.txt", {0});
  list.Add("b.txt", {1});
  list.Add("style", {0, 1});
  list.Add("/abs/template", {0, 1});
  // Adding the same path again extends its jobs: {0} and {2} make {0, 2}, and the folder is still
  // listed once.
  list.Add("talks/a.txt", {2});
  EXPECT_EQ(list.Folders(), (std::vector<std::string>{".", "/abs/", "talks/"}));
  const struct {
    std::string folder, name;
    std::set<int> want;
  } cases[] = {
      {"talks/", "a.txt", {0, 2}},      {".", "b.txt", {1}},         {".", "style", {0, 1}},
      {"/abs/", "template", {0, 1}},    {".", "a.txt", {}},          {"talks/", "a.htm", {}},
      {"talks/", ".a.htm.1-0.tmp", {}}, {"elsewhere/", "b.txt", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(list.Match(c.folder, c.name), c.want) << c.name;
  EXPECT_EQ(list.All(), (std::set<int>{0, 1, 2}));
}

// A build is due at the earlier of last change plus 30 ms and first change plus 100 ms. Changes at
// 0, 10 and 25 are due at 55; changes every 20 ms up to 100 would settle at 130, so the limit
// counted from the first one decides, at 100. Times are passed in, so the test never sleeps.
TEST(Debounce, BuildsOnceTheChangesSettle) {
  const WatchClock::time_point t0{};
  const struct {
    const char* what;
    std::vector<std::pair<int, std::set<int>>> changes;  // at ms, jobs
    int dueAt;                                           // first ms at which it is due
    std::set<int> jobs;
  } cases[] = {
      {"one change", {{0, {1}}}, 30, {1}},
      {"quick saves make one build", {{0, {1}}, {10, {1}}, {25, {2}}}, 55, {1, 2}},
      {"a stream that never settles",
       {{0, {0}}, {20, {0}}, {40, {0}}, {60, {0}}, {80, {0}}, {100, {0}}},
       100,
       {0}},
  };
  for (const auto& c : cases) {
    Debounce d(30ms, 100ms);
    EXPECT_EQ(d.Wait(t0), std::nullopt) << c.what;  // nothing pending: wait for ever
    for (const auto& [at, jobs] : c.changes) d.Add(t0 + std::chrono::milliseconds(at), jobs);
    const auto before = t0 + std::chrono::milliseconds(c.dueAt - 1);
    EXPECT_FALSE(d.Due(before)) << c.what;
    EXPECT_EQ(d.Wait(before), 1ms) << c.what;
    EXPECT_TRUE(d.Due(t0 + std::chrono::milliseconds(c.dueAt))) << c.what;
    EXPECT_EQ(d.Take(), c.jobs) << c.what;
    // Take also clears what was pending; otherwise the same jobs would be due again.
    EXPECT_EQ(d.Wait(t0 + 1s), std::nullopt) << c.what;
  }
  Debounce d(30ms, 100ms);
  d.Add(t0, {});  // a change that concerns no job starts nothing
  EXPECT_EQ(d.Wait(t0), std::nullopt);
}

TEST(FolderWatcher, SeesRenamesDeletionsAndWritesOfWatchedNamesOnly) {
  const glenvor::test::TempDir dir;
  dir.Put("talks/a.txt", "1");
  dir.Put("style", "s");
  WatchList list;
  list.Add(dir.Path("talks/a.txt"), {0});
  list.Add(dir.Path("style"), {0, 1});
  FolderWatcher watcher(list);
  // One News serves the whole loop, so the check after it covers the changes of every case.
  FolderWatcher::News news;

  const struct {
    const char* what;
    std::function<void()> change;
    std::set<int> want;
  } cases[] = {
      {"renamed over",
       [&] {
         // "talks/new" is no watched name, so it is the rename onto a.txt that has to bring job 0.
         dir.Put("talks/new", "2");
         std::rename(dir.Path("talks/new").c_str(), dir.Path("talks/a.txt").c_str());
       },
       {0}},
      {"deleted", [&] { std::remove(dir.Path("talks/a.txt").c_str()); }, {0}},
      {"written again", [&] { dir.Put("talks/a.txt", "3"); }, {0}},
      {"side file", [&] { dir.Put("style", "t"); }, {0, 1}},
      {"another file", [&] { dir.Put("talks/a.htm", "page"); }, {}},
  };
  for (const auto& c : cases) {
    c.change();
    std::set<int> got;
    // Events of one change may come in more than one read.
    for (std::set<int> more; !(more = watcher.Wait(100ms, news)).empty();)
      got.insert(more.begin(), more.end());
    EXPECT_EQ(got, c.want) << c.what;
  }
  EXPECT_TRUE(news.Lost.empty());

  std::filesystem::remove_all(dir.Path("talks"));
  // The file goes before its folder, so a wait may return with job 0 before the loss is told;
  // hence up to five waits, ending as soon as it is.
  for (int i = 0; i < 5 && news.Lost.empty(); ++i) watcher.Wait(200ms, news);
  EXPECT_EQ(news.Lost, (std::vector<std::string>{dir.Path("talks/")}));
}

// A folder removed and made again (a checkout, an archive unpacked): told
// when it goes and when it comes back, and then all its jobs are due.
TEST(FolderWatcher, AFolderThatComesBackIsWatchedAgain) {
  namespace fs = std::filesystem;
  const glenvor::test::TempDir dir;
  dir.Put("talks/deep/a.txt", "1");
  dir.Put("talks/b.txt", "1");
  WatchList list;
  list.Add(dir.Path("talks/deep/a.txt"), {0});
  list.Add(dir.Path("talks/b.txt"), {1});
  FolderWatcher watcher(list);
  const std::string talks = dir.Path("talks/"), deep = dir.Path("talks/deep/");

  // The cases share one watcher and run in order, each starting from the folders the one before it
  // left, so none can be moved or dropped alone.
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<std::string> lost, back;
    // A folder that comes back makes due the jobs of files directly in it: talks made again brings
    // only job 1, as job 0's file belongs in deep, which is still gone. The file itself need not
    // exist yet.
    std::set<int> jobs;
  } cases[] = {
      // Its files deleted first: their builds tell that they are gone.
      {"removed with everything in it",
       [&] { fs::remove_all(dir.Path("talks")); },
       {deep, talks},
       {},
       {0, 1}},
      {"the folder above made again",
       [&] { fs::create_directory(dir.Path("talks")); },
       {},
       {talks},
       {1}},
      {"the folder itself made again",
       [&] { fs::create_directory(dir.Path("talks/deep")); },
       {},
       {deep},
       {0}},
      {"and its file written", [&] { dir.Put("talks/deep/a.txt", "2"); }, {}, {}, {0}},
      {"moved away", [&] { fs::rename(dir.Path("talks/deep"), dir.Path("old")); }, {deep}, {}, {}},
      {"a file in the moved folder is not its own", [&] { dir.Put("old/a.txt", "3"); }, {}, {}, {}},
      {"moved back", [&] { fs::rename(dir.Path("old"), dir.Path("talks/deep")); }, {}, {deep}, {0}},
      {"made again at once with its file",
       [&] {
         fs::remove_all(dir.Path("talks"));
         dir.Put("talks/deep/a.txt", "4");
         dir.Put("talks/b.txt", "4");
       },
       {deep, talks},
       {talks, deep},
       {0, 1}},
  };
  for (const auto& c : cases) {
    c.change();
    FolderWatcher::News news;
    std::set<int> got;
    // The kernel queues the events with the change itself; a wait that
    // brings nothing new has had them all.
    for (;;) {
      // A wait can bring news of a folder but no jobs, as when deep is moved away. An empty set
      // alone therefore does not end the loop; the number of reports must have stood still too.
      const std::size_t told = news.Lost.size() + news.Back.size();
      const std::set<int> more = watcher.Wait(100ms, news);
      if (more.empty() && news.Lost.size() + news.Back.size() == told) break;
      got.insert(more.begin(), more.end());
    }
    std::sort(news.Lost.begin(), news.Lost.end());
    std::sort(news.Back.begin(), news.Back.end());
    // The cases are const, so copies are sorted. The order in which folders are reported is not
    // part of what is checked.
    std::vector<std::string> lost = c.lost, back = c.back;
    std::sort(lost.begin(), lost.end());
    std::sort(back.begin(), back.end());
    EXPECT_EQ(news.Lost, lost) << c.what;
    EXPECT_EQ(news.Back, back) << c.what;
    EXPECT_EQ(got, c.jobs) << c.what;
  }
}

// A folder missing from the start makes the constructor throw, unlike one lost later, which is
// told through News. The message names the folder with its slash, not the file that was asked for.
TEST(FolderWatcher, AFolderThatCannotBeWatched) {
  WatchList list;
  list.Add("/nonexistent-folder/a.txt", {0});
  try {
    FolderWatcher watcher(list);
    // Reached only when nothing was thrown; without it the test would then pass having checked
    // nothing.
    ADD_FAILURE() << "watched";
  } catch (const glenvor::FileError& e) {
    EXPECT_STREQ(e.what(), "Cannot watch folder /nonexistent-folder/");
    EXPECT_EQ(e.Errno(), ENOENT);
  }
}

}  // namespace
