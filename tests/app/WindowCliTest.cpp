// The window program's own command line, run as a program: what needs no
// display answers without one, and a usage error ends the start.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Eventually.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "ui/StartFile.h"
#include "util/Version.h"

namespace glenvor {
namespace {

namespace fs = std::filesystem;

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

// Waits until the program `pid` has a handler of its own for `signal`
// (what it does about it is in place), looking at the system's view of it
// every few milliseconds. False when it ended first, or after a minute.
bool Catches(pid_t pid, int signal) {
  bool catches = false;
  test::Eventually(
      [&] {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        bool alive = false;
        while (std::getline(status, line)) {
          if (line.rfind("State:", 0) == 0) alive = line.find("zombie") == std::string::npos;
          if (line.rfind("SigCgt:", 0) == 0)
            catches = (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
        }
        return catches || !alive;
      },
      std::chrono::minutes(1));
  return catches;
}

// Every signal that ends a program by default and that a user or the
// system sends (a hangup, Ctrl+C, a quit, the terminate of a logout) ends
// the window as Quit does: its settings saved, and the program ends
// normally.
TEST(WindowCli, EndSignalsEndTheWindowAsQuitDoes) {
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(::strsignal(sig));
    const test::TempDir dir;
    // A copy of its own, whose settings file is beside it, in a folder
    // with the side files and the settings file, so that no alert waits
    // for an answer.
    const std::string program = dir.CopyForEveryone(GLENVOR_WINDOW);
    dir.Put("style", "s\n");
    dir.Put("template", "t\n");
    dir.Put("glenvor.conf", "");
    fs::create_directory(dir.Path("runtime"));
    fs::permissions(dir.Path("runtime"), fs::perms::owner_all);
    test::StartedProgram window(
        program, {"-platform", "offscreen"}, dir.Path(),
        {"", {"XDG_RUNTIME_DIR=" + dir.Path("runtime"), "HOME=" + dir.Path()}}, [] {
          // As a terminal's job: every signal's default action, no core file.
          for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) ::signal(s, SIG_DFL);
          const rlimit noCore{0, 0};
          ::setrlimit(RLIMIT_CORE, &noCore);
        });
    ASSERT_TRUE(Catches(window.Pid(), sig)) << window.ErrSoFar();
    ::kill(window.Pid(), sig);
    const test::ProgramRun run = window.Finish(60);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(dir.Has("glenvor.conf")) << run.err;
    EXPECT_NE(dir.Get("glenvor.conf").find("fMainRECT="), std::string::npos);
  }
}

}  // namespace
}  // namespace glenvor
