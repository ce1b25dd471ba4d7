// The window program's own command line, run as a program: what needs no
// display answers without one, and a usage error ends the start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "ui/StartFile.h"
#include "util/Version.h"

namespace glenvor {
namespace {

// glenvor with `args`, without any display in its environment.
test::ProgramRun RunWindowProgram(const std::vector<std::string>& args,
                                  const std::vector<std::string>& environment = {}) {
  test::TempDir runtime;
  std::vector<std::string> all = {"-u",
                                  "DISPLAY",
                                  "-u",
                                  "WAYLAND_DISPLAY",
                                  "-u",
                                  "QT_QPA_PLATFORM",
                                  "XDG_RUNTIME_DIR=" + runtime.Path()};
  all.insert(all.end(), environment.begin(), environment.end());
  all.push_back(GLENVOR_WINDOW);
  all.insert(all.end(), args.begin(), args.end());
  return test::RunProgram("/usr/bin/env", all, runtime.Path());
}

TEST(WindowCli, HelpAndVersionNeedNoDisplay) {
  const std::string version = std::string("glenvor ") + kVersion + "\n";
  const struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--version"}, version},
      {{"--help"}, kWindowUsage},
      {{"-h"}, kWindowUsage},
      {{"-platform", "offscreen", "--version"}, version},
      {{"talk.txt", "--help"}, kWindowUsage},
  };
  for (const auto& c : cases) {
    const test::ProgramRun run = RunWindowProgram(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

TEST(WindowCli, UsageErrorsEndTheStart) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"a.txt", "b.txt"}, "only one FILE can be given"},
      // Qt's own options are taken out first; what remains is ours.
      {{"-platform", "offscreen", "-x"}, "unknown option -x"},
  };
  for (const auto& c : cases) {
    const test::ProgramRun run = RunWindowProgram(c.args, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("glenvor: " + c.error + "\n" + kWindowUsage), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace glenvor
