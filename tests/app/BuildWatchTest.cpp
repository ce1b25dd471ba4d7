// glenvor-build --watch run as a program: the page follows every change of
// its source and side files until Ctrl+C, which leaves nothing half done.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "builder/Presentation.h"
#include "support/Deck.h"
#include "support/Eventually.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

using namespace glenvor;
using namespace glenvor::test;
namespace fs = std::filesystem;

namespace {

// Runs glenvor-build --watch as a separate program, changes the files it watches, and compares the
// page on disk with the one PageOf composes in this process from the same source and style. PageOf
// passes no options, so the program must be started without any that alter the page. A page not
// yet there or not yet rebuilt just compares unequal, and Heard asks again. Each test puts its
// files in place before the start, waits for the first result before it changes or ends anything,
// and ends the program by a signal.
std::string PageOf(const std::string& source, const std::string& style) {
  return JoinLines(
      ComposePage(SplitLines(source), style, JoinLines(SplitLines(kTemplate)), {}, {}));
}

// Waits until `done` holds, asked again whenever `watch` prints (a page
// written, a message); generous, since other builds share the machine.
bool Heard(const StartedProgram& watch, const std::function<bool()>& done) {
  return Eventually(done, std::chrono::seconds(20), watch.Output());
}

TEST(BuildWatch, FollowsEveryChangeAndEndsCleanly) {
  const TempDir dir;
  dir.Put("style", kStyle);
  dir.Put("template", kTemplate);
  dir.Put("birds.txt", kDeck);
  StartedProgram watch(GLENVOR_BUILD, {"--watch", "birds.txt"}, dir.Path());
  std::string style = kStyle;
  // The check returned keeps a copy of source, which is gone once pageIs returns, but refers to
  // style, so that the step that changes the style changes what is expected too.
  const auto pageIs = [&](const std::string& source) {
    return [&dir, &style, source] {
      return dir.Has("birds.htm") && dir.Get("birds.htm") == PageOf(source, style);
    };
  };
  ASSERT_TRUE(Heard(watch, pageIs(kDeck))) << watch.ErrSoFar();

  const std::string second = std::string(kDeck) + "\r\nThrushes\r\nLoud\r\n";
  const std::string third = std::string(kDeck) + "\r\nSparrows\r\n";
  const struct {
    const char* what;
    std::function<void()> change;
    std::string source;  // the page's source afterwards
  } steps[] = {
      {"a new file renamed over the source",
       [&] {
         // A rename puts another file under the old name, so a watch tied to the file and not to
         // the name would miss it and what follows.
         dir.Put("birds.new", second);
         std::rename(dir.Path("birds.new").c_str(), dir.Path("birds.txt").c_str());
       },
       second},
      {"the source deleted: a message, the page stays",
       [&] {
         std::remove(dir.Path("birds.txt").c_str());
         // The page stays the same here, so the check after the step would hold at once; only the
         // message shows that the deletion was noticed. A failed ASSERT leaves just this lambda,
         // and the loop goes on.
         ASSERT_TRUE(Heard(watch, [&] {
           return watch.ErrSoFar().find(
                      "glenvor-build: birds.txt: Cannot open file birds.txt (No "
                      "such file or directory)\n") != std::string::npos;
         }));
       },
       second},
      {"and back", [&] { dir.Put("birds.txt", third); }, third},
      {"the style changed",
       [&] {
         style = ".t{}\r\n";
         dir.Put("style", style);
       },
       third},
      {"quick saves: the last one stands",
       [&] {
         for (const char* end : {"1", "2", "3"}) dir.Put("birds.txt", kDeck + std::string(end));
       },
       kDeck + std::string("3")},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_TRUE(Heard(watch, pageIs(step.source))) << step.what << "\n" << watch.ErrSoFar();
  }

  ::kill(watch.Pid(), SIGINT);
  const ProgramRun r = watch.Finish();
  EXPECT_EQ(r.status, 0) << r.err;
  // birds.BAK is an older page set aside; birds.new went with the rename, and no other file may be
  // left.
  EXPECT_EQ(dir.Names(),
            (std::vector<std::string>{"birds.BAK", "birds.htm", "birds.txt", "style", "template"}));
}

// A folder removed and made again (a checkout, an archive unpacked): told
// when it goes and when it comes back, and its page is built again; also
// when the program was started in it.
TEST(BuildWatch, AFolderThatComesBackIsWatchedAndBuiltAgain) {
  const struct {
    const char* what;
    std::string folder;  // where it runs, "" for the one above the talks
    std::string source;
  } cases[] = {
      {"the folder in the source's name", "", "talks/birds.txt"},
      {"the folder it works in", "talks", "birds.txt"},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    const auto putAll = [&](const std::string& deck) {
      // Style and template lie where the program runs: in the second case that is talks/, so they
      // go with the folder and must be put back with it.
      dir.Put(c.folder.empty() ? "style" : c.folder + "/style", kStyle);
      dir.Put(c.folder.empty() ? "template" : c.folder + "/template", kTemplate);
      dir.Put("talks/birds.txt", deck);
    };
    putAll(kDeck);
    StartedProgram watch(GLENVOR_BUILD, {"--watch", c.source}, dir.Path(c.folder));
    const auto pageIs = [&](const std::string& source) {
      return [&dir, source] {
        return dir.Has("talks/birds.htm") && dir.Get("talks/birds.htm") == PageOf(source, kStyle);
      };
    };
    ASSERT_TRUE(Heard(watch, pageIs(kDeck))) << c.what << "\n" << watch.ErrSoFar();

    // Messages name the folder as the source does, or by its full path when the source names none.
    // canonical needs the folder to exist, so this comes before remove_all.
    const std::string shown =
        c.folder.empty() ? "talks/" : fs::canonical(dir.Path("talks")).string();
    const auto told = [&](const std::string& what) {
      return [&watch, what] { return watch.ErrSoFar().find(what) != std::string::npos; };
    };
    fs::remove_all(dir.Path("talks"));
    EXPECT_TRUE(Heard(watch, told("glenvor-build: " + shown +
                                  ": the folder is gone; its files are watched again when it "
                                  "comes back\n")))
        << c.what << "\n"
        << watch.ErrSoFar();
    // A longer deck, so that the page waited for cannot be taken for the one built before.
    const std::string again = std::string(kDeck) + "\r\nThrushes\r\n";
    putAll(again);
    EXPECT_TRUE(Heard(watch, pageIs(again))) << c.what << "\n" << watch.ErrSoFar();
    EXPECT_TRUE(Heard(watch, told("glenvor-build: " + shown +
                                  ": the folder is back; its files are watched "
                                  "again\n")))
        << c.what << "\n"
        << watch.ErrSoFar();

    ::kill(watch.Pid(), SIGINT);
    const ProgramRun r = watch.Finish();
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
  }
}

TEST(BuildWatch, EndsWithOneWhenAPageWasNotWrittenAtTheEnd) {
  const TempDir dir;
  dir.Put("style", kStyle);
  dir.Put("template", kTemplate);
  dir.Put("short.txt", "1\n");
  StartedProgram watch(GLENVOR_BUILD, {"--watch", "short.txt"}, dir.Path());
  ASSERT_TRUE(Heard(watch, [&] {
    return watch.ErrSoFar() ==
           "glenvor-build: short.txt: Not enough text to create a presentation from\n";
  }));
  ::kill(watch.Pid(), SIGTERM);
  const ProgramRun r = watch.Finish();
  // The last build failed, hence 1; in the first test the source's failure was followed by a good
  // build, and the status was 0.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"short.txt", "style", "template"}));
}

}  // namespace
