// Runs the glenvor-build program in a folder of its own and checks what it
// prints, its exit status and the files it leaves.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/Presentation.h"
#include "support/Deck.h"
#include "support/Eventually.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "util/Version.h"

namespace fs = std::filesystem;
using namespace glenvor;
using namespace glenvor::test;

namespace {

class BuildCli : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& bytes) { dir_.Put(name, bytes); }
  std::string Get(const std::string& name) { return dir_.Get(name); }
  bool Exists(const std::string& name) { return dir_.Has(name); }
  void PutSideFiles() {
    Put("style", kStyle);
    Put("template", kTemplate);
  }
  ProgramRun Run(const std::vector<std::string>& args, const ProgramSetup& setup = {}) {
    return RunProgram(GLENVOR_BUILD, args, dir_.Path(), setup);
  }

  TempDir dir_;
};

const char* const kSource = kDeck;

// A named pipe in the test's folder that the test holds open both ways, so
// a program opens it either way without waiting, and the test waits on
// what arrives, never on a clock.
class Fifo {
 public:
  explicit Fifo(const std::string& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
    fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    EXPECT_GE(fd_, 0) << path;
  }
  ~Fifo() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  // What arrives until `most` bytes came, or the byte `stop` (or a minute
  // passed).
  std::string Read(std::size_t most, char stop = '\0') const {
    std::string got;
    const auto complete = [&] {
      return got.size() >= most || (stop && !got.empty() && got.back() == stop);
    };
    Eventually(
        [&] {
          char byte = 0;
          for (pollfd p{fd_, POLLIN, 0};
               !complete() && ::poll(&p, 1, 0) == 1 && ::read(fd_, &byte, 1) == 1;)
            got += byte;
          return complete();
        },
        std::chrono::minutes(1), {{}, {fd_}});
    return got;
  }
  // A line for each of `readers` readers that wait for one.
  void Release(std::size_t readers) const {
    const std::string lines(readers, '\n');
    EXPECT_EQ(::write(fd_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }

 private:
  int fd_ = -1;
};

// The page Create makes of `source` with `style` and `tmpl` (each read as
// lines, as the side files are).
std::string PageOf(const std::string& source, const std::string& style = kStyle,
                   const std::string& tmpl = kTemplate, glenvor::PresentationOptions options = {}) {
  using namespace glenvor;
  return JoinLines(ComposePage(SplitLines(source), JoinLines(SplitLines(style)),
                               JoinLines(SplitLines(tmpl)), options, {}));
}

}  // namespace

TEST_F(BuildCli, WritesEachPageWithBackup) {
  PutSideFiles();
  Put("birds.txt", kSource);
  Put("my.talk.txt", kSource);
  fs::create_directory(dir_.Path("sub"));
  Put("sub/deep.txt", kSource);
  Put("birds.htm", "old page");

  const ProgramRun r = Run({"birds.txt", "my.talk.txt", "sub/deep.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Done : birds.htm\nDone : my.talk.htm\nDone : sub/deep.htm\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Get("birds.BAK"), "old page");
  const std::string page = Get("birds.htm");
  const std::string top =
      "<html><head><title>Birds</title>\r\n<style>.t{color:#DFDFDF}\r\n.s{color:#FFFFBF}\r\n"
      "</style>\r\n<script>//start(0);</script>\r\n</head><body>\r\n<H1>Birds</H1>\r\n";
  EXPECT_EQ(page.substr(0, top.size()), top);
  EXPECT_EQ(page.substr(page.size() - 9), "</form>\r\n");
  EXPECT_EQ(page.find("showAllAtOnce"), std::string::npos);
  EXPECT_EQ(Get("my.talk.htm"), page);
  EXPECT_EQ(Get("sub/deep.htm"), page);
}

TEST_F(BuildCli, Options) {
  PutSideFiles();
  Put("birds.txt", kSource);
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> expected;  // texts the page must hold
  };
  const std::vector<Case> cases = {
      {{"--auto", "abc"}, {"<script>start(10);</script>"}},
      {{"--auto", " 7"}, {"<script>start(7);</script>"}},
      {{"--auto=$1A"}, {"<script>start(26);</script>"}},
      {{"--show-all"}, {"onclick='showAllAtOnce()'", "//start(0);"}},
      {{"--tab-colour", "#102030", "--slide-colour", "a0b0c0"}, {"#102030}", "#A0B0C0}"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("birds.txt");
    const ProgramRun r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string page = Get("birds.htm");
    for (const auto& text : c.expected) EXPECT_NE(page.find(text), std::string::npos) << text;
  }
}

TEST_F(BuildCli, PagesNotWrittenExitWithOne) {
  Put("short.txt", "a\nb\nc\nd\n");
  Put("birds.txt", kSource);
  Put("heading.txt", "1\n2\n3\n4\n5\n6\n7\n");

  // No side files yet: every page fails, each with its own message.
  ProgramRun r = Run({"short.txt", "missing.txt", "birds.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "glenvor-build: short.txt: Not enough text to create a presentation from\n"
            "glenvor-build: missing.txt: Cannot open file missing.txt (No such file or directory)\n"
            "glenvor-build: birds.txt: Cannot open file style (No such file or directory)\n");

  PutSideFiles();
  fs::create_directory(dir_.Path("folder.htm"));
  Put("folder.txt", kSource);
  r = Run({"folder.txt", "heading.txt", "short.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Done : heading.htm\n");
  EXPECT_EQ(r.err,
            "glenvor-build: folder.txt: Cannot create file folder.htm (Is a directory)\n"
            "glenvor-build: heading.txt: This seems to be all heading!\n"
            "Expecting six hyphens between heading and slide 1\n"
            "glenvor-build: short.txt: Not enough text to create a presentation from\n");
  EXPECT_FALSE(Exists("short.htm"));

  // A heading that runs out is only an alert: the page is written.
  r = Run({"heading.txt"});
  EXPECT_EQ(r.status, 0);

  // A '|' in a name is no line break: the name is told whole.
  fs::create_directory(dir_.Path("a|b.htm"));
  Put("a|b.txt", kSource);
  r = Run({"a|b.txt"});
  EXPECT_EQ(r.err, "glenvor-build: a|b.txt: Cannot create file a|b.htm (Is a directory)\n");
}

TEST_F(BuildCli, UsageErrors) {
  PutSideFiles();
  Put("birds.txt", kSource);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--tab-colour", "12345", "birds.txt"},
      {"--slide-colour", "GG0000", "birds.txt"},
      {"--tab-colour", "##102030", "birds.txt"},
      {"--bogus", "birds.txt"},
      {"birds.txt", "--auto"},
      {"--show-all=yes", "birds.txt"},
  };
  for (const auto& args : cases) {
    const ProgramRun r = Run(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("glenvor-build: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nUsage: glenvor-build"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(Exists("birds.htm"));

  const ProgramRun help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: glenvor-build", 0), 0u);
  EXPECT_EQ(help.err, "");
}

TEST_F(BuildCli, SourceNamedLikeAnOptionAfterDoubleDash) {
  PutSideFiles();
  Put("-odd.txt", kSource);
  const ProgramRun r = Run({"--", "-odd.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists("-odd.htm"));
}

TEST_F(BuildCli, SideFilesAndPagesAnywhere) {
  // The talk and its side files in one folder, the run started from another.
  Put("talks/style", "b{color:#@TCLR@}\n");
  Put("talks/template", "<style>@STYLE@</style><title>@TITLE@</title>\n");
  Put("talks/birds.txt", kSource);
  Put("talks/birds.htm", "old page");
  fs::create_directory(dir_.Path("out"));
  fs::create_directory(dir_.Path("run"));
  const std::string talks = dir_.Path("talks");
  const std::string page =
      PageOf(kSource, "b{color:#@TCLR@}\n", "<style>@STYLE@</style><title>@TITLE@</title>\n");
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string pageAt;  // "" : on standard output
    std::string out;     // standard output
  } cases[] = {
      {{"--style", "../talks/style", "--template", talks + "/template", "../talks/birds.txt"},
       "",
       "talks/birds.htm",
       "Done : ../talks/birds.htm\n"},
      {{"--style=../talks/style", "--template=../talks/template", "-o", "../out/x.htm",
        "../talks/birds.txt"},
       "",
       "out/x.htm",
       "Done : ../out/x.htm\n"},
      {{"--style", "../talks/style", "--template", "../talks/template", "--output-dir", "../out",
        "-", "../talks/birds.txt"},
       kSource,
       "out/stdin.htm",
       "Done : ../out/stdin.htm\nDone : ../out/birds.htm\n"},
      {{"--style", "../talks/style", "--template", "../talks/template", "-"}, kSource, "", page},
      {{"--style", "../talks/style", "--template", "../talks/template", "-o", "-",
        "../talks/birds.txt"},
       "",
       "",
       page},
  };
  for (const auto& c : cases) {
    const std::string was = c.pageAt.empty() ? "" : (Exists(c.pageAt) ? Get(c.pageAt) : "");
    const ProgramRun r = RunProgram(GLENVOR_BUILD, c.args, dir_.Path("run"), {c.input, {}});
    EXPECT_EQ(r.status, 0) << c.out << r.err;
    EXPECT_EQ(r.err, "") << c.out;
    EXPECT_EQ(r.out, c.out);
    if (!c.pageAt.empty()) {
      EXPECT_EQ(Get(c.pageAt), page) << c.pageAt;
      // The old page is kept beside the page's own place.
      if (!was.empty()) {
        EXPECT_EQ(Get(fs::path(c.pageAt).replace_extension(".BAK")), was);
      }
    }
  }
  EXPECT_EQ(Get("out/birds.htm"), page);
  // Nothing was written anywhere else.
  EXPECT_TRUE(fs::is_empty(dir_.Path("run")));
  EXPECT_EQ(Get("talks/birds.txt"), kSource);
}

TEST_F(BuildCli, StandardInputIsASourceLikeAnother) {
  PutSideFiles();
  // Bytes of every value, NUL included, on lines of their own and across.
  std::string binary;
  for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
  const std::string odd = kSource + binary + "\n" + binary + "\r\n\xFF\xFE\n";
  Put("odd.txt", odd);
  ASSERT_EQ(Run({"odd.txt"}).status, 0);
  const ProgramRun r = Run({"-"}, {odd, {}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Get("odd.htm"));
  EXPECT_EQ(r.err, "");

  // With --settings its keys take the base name "stdin".
  const ProgramRun s = Run({"--settings", "s.conf", "--show-all", "-o", "in.htm", "-"}, {odd, {}});
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_NE(Get("s.conf").find("stdinShowAll=TRUE"), std::string::npos);
}

TEST_F(BuildCli, VersionAndQuiet) {
  const ProgramRun v = Run({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, std::string("glenvor-build ") + glenvor::kVersion + "\n");

  PutSideFiles();
  Put("birds.txt", kSource);
  Put("heading.txt", "1\n2\n3\n4\n5\n6\n7\n");
  Put("short.txt", "1\n");
  // Quiet: no "Done : " lines, no warnings; errors all the same.
  const ProgramRun q = Run({"-q", "birds.txt", "heading.txt", "short.txt"});
  EXPECT_EQ(q.status, 1);
  EXPECT_EQ(q.out, "");
  EXPECT_EQ(q.err, "glenvor-build: short.txt: Not enough text to create a presentation from\n");
  EXPECT_TRUE(Exists("heading.htm"));
}

TEST_F(BuildCli, OpenHandsEachPageToTheOpenerWithoutWaiting) {
  PutSideFiles();
  Put("birds.txt", kSource);
  Put("my talk.txt", kSource);
  // An opener that tells what it was given and then waits until the test
  // lets it go (its PATH holds nothing else): the build must end while both
  // openers still wait.
  const Fifo opened(dir_.Path("opened")), go(dir_.Path("go"));
  Put("bin/xdg-open", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + dir_.Path("opened") +
                          "'\nread -r _ < '" + dir_.Path("go") + "'\n");
  ::chmod(dir_.Path("bin/xdg-open").c_str(), 0755);
  StartedProgram program(GLENVOR_BUILD, {"--open", "birds.txt", "my talk.txt"}, dir_.Path(),
                         {"", {"PATH=" + dir_.Path("bin")}});
  const ProgramRun r = program.Finish(60);
  go.Release(2);  // the openers go, whatever came of it
  EXPECT_FALSE(r.timedOut) << "waited for its openers";
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The two openers run side by side.
  const std::string got = opened.Read(22);
  EXPECT_TRUE(got == "birds.htm|my talk.htm|" || got == "my talk.htm|birds.htm|") << got;

  // No opener: told, and the page still counts as written.
  const ProgramRun none = Run({"--open", "birds.txt"}, {"", {"PATH=" + dir_.Path("empty")}});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out, "Done : birds.htm\n");
  EXPECT_EQ(none.err,
            "glenvor-build: birds.txt: cannot open birds.htm: xdg-open is not on the PATH\n");
}

// Whether the process `pid` has ended, waited for through a pidfd (it need
// not be this test's child): at most `limitMs`, 0 to look only.
bool Ended(pid_t pid, int limitMs) {
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return errno == ESRCH;
  pollfd p{fd, POLLIN, 0};
  const bool ended = ::poll(&p, 1, limitMs) == 1;
  ::close(fd);
  return ended;
}

// A signal that ends the program while the browser prints leaves neither a
// PDF nor the browser's temporary file beside it, nor anything of the
// browser in the temporary folder; the page stays written. Every such
// signal ends the browser and the helpers it started, before the program
// ends; SIGKILL, which nothing can catch, still ends the browser.
TEST_F(BuildCli, AnInterruptedPdfLeavesNoTemporaryFile) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL}) {
    SCOPED_TRACE(::strsignal(sig));
    const TempDir dir;
    dir.Put("style", kStyle);
    dir.Put("template", kTemplate);
    dir.Put("birds.txt", kSource);
    fs::create_directory(dir.Path("tmp"));
    // A browser that writes part of the PDF and a file of its own in the
    // temporary folder, starts a helper, says so (with both process ids),
    // then prints on until it is stopped.
    const Fifo printing(dir.Path("printing"));
    dir.Put("bin/chromium",
            "#!/bin/sh\n"
            "for a; do case $a in --print-to-pdf=*) printf part > \"${a#--print-to-pdf=}\";; esac; "
            "done\n"
            ": > \"${TMPDIR:-/tmp}/org.chromium.Chromium.glenvor-test\"\n"
            "/bin/sleep 600 &\n"
            "echo $$ $! > '" +
                dir.Path("printing") +
                "'\n"
                "wait\n");
    ::chmod(dir.Path("bin/chromium").c_str(), 0755);
    // As a terminal's job: every signal's default action, no core file.
    StartedProgram program(GLENVOR_BUILD, {"--pdf", "birds.txt"}, dir.Path(),
                           {"", {"PATH=" + dir.Path("bin"), "TMPDIR=" + dir.Path("tmp")}}, [] {
                             for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
                               ::signal(s, SIG_DFL);
                             const rlimit noCore{0, 0};
                             ::setrlimit(RLIMIT_CORE, &noCore);
                           });
    const std::string pids = printing.Read(64, '\n');
    ASSERT_TRUE(!pids.empty() && pids.back() == '\n') << "the browser never began";
    const pid_t browser = std::stoi(pids);
    const pid_t helper = std::stoi(pids.substr(pids.find(' ') + 1));
    ::kill(program.Pid(), sig);
    const ProgramRun r = program.Finish(60);
    EXPECT_EQ(r.signal, sig) << r.err;
    EXPECT_EQ(r.out, "Done : birds.htm\n");
    if (sig == SIGKILL) {
      // The system ends the browser; its helpers are a real browser's to
      // end, and what is left in the folders is for a later run to find.
      EXPECT_TRUE(Ended(browser, 60000));
      ::kill(helper, SIGKILL);
      ASSERT_FALSE(fs::is_empty(dir.Path("tmp"))) << "a kill -9 that left nothing tests nothing";
      // The next print, with a browser that does its work, clears it away.
      dir.Put("bin/chromium",
              "#!/bin/sh\n"
              "for a; do case $a in --print-to-pdf=*) printf '%%PDF' > \"${a#--print-to-pdf=}\";; "
              "esac; done\n");
      const ProgramRun next =
          RunProgram(GLENVOR_BUILD, {"--pdf", "birds.txt"}, dir.Path(),
                     {"", {"PATH=" + dir.Path("bin"), "TMPDIR=" + dir.Path("tmp")}});
      EXPECT_EQ(next.status, 0) << next.err;
      EXPECT_EQ(dir.Names(),
                (std::vector<std::string>{"bin", "birds.BAK", "birds.htm", "birds.pdf", "birds.txt",
                                          "printing", "style", "template", "tmp"}));
      EXPECT_TRUE(fs::is_empty(dir.Path("tmp")));
      continue;
    }
    EXPECT_TRUE(Ended(browser, 0));
    EXPECT_TRUE(Ended(helper, 0));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"bin", "birds.htm", "birds.txt", "printing",
                                                     "style", "template", "tmp"}));
    EXPECT_TRUE(fs::is_empty(dir.Path("tmp")));
    ::kill(browser, SIGKILL);
    ::kill(helper, SIGKILL);
  }
}

// Every bad input ends with a message and a documented status, and leaves
// every file that was there as it was (the page only as the case says).
TEST_F(BuildCli, BadInputLosesNothing) {
  const std::string bin = dir_.Path("nobrowser");
  fs::create_directory(bin);
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string err;                      // what standard error begins with
    bool pageWritten = false;             // birds.htm rebuilt (the old one kept as .BAK)
    std::vector<std::string> added = {};  // files made
  } cases[] = {
      {"missing --style file",
       {"--style", "nostyle", "birds.txt"},
       "",
       1,
       "glenvor-build: birds.txt: Cannot open file nostyle (No such file or directory)\n"},
      {"missing --template file",
       {"--template", "t/none", "birds.txt"},
       "",
       1,
       "glenvor-build: birds.txt: Cannot open file t/none (No such file or directory)\n"},
      {"-o with several sources",
       {"-o", "x.htm", "birds.txt", "wrens.txt"},
       "",
       2,
       "glenvor-build: -o takes one SOURCE only\n"},
      {"-o into a folder that does not exist",
       {"-o", "nowhere/x.htm", "birds.txt"},
       "",
       1,
       "glenvor-build: birds.txt: Cannot create file nowhere/x.htm (No such file or directory)\n"},
      {"--output-dir that is a file",
       {"--output-dir", "afile", "birds.txt", "wrens.txt"},
       "",
       1,
       "glenvor-build: birds.txt: Cannot create file afile/birds.htm (Not a directory)\n"
       "glenvor-build: wrens.txt: Cannot create file afile/wrens.htm (Not a directory)\n"},
      {"the same page twice",
       {"birds.txt", "./birds.txt"},
       "",
       2,
       "glenvor-build: birds.txt and ./birds.txt would both write ./birds.htm\n"},
      {"the same page from two folders",
       {"--output-dir", ".", "birds.txt", "sub/birds.txt"},
       "",
       2,
       "glenvor-build: birds.txt and sub/birds.txt would both write ./birds.htm\n"},
      {"a page over the style",
       {"-o", "style", "birds.txt"},
       "",
       2,
       "glenvor-build: birds.txt: style would replace an input\n"},
      {"a source that is its own page",
       {"birds.htm"},
       "",
       2,
       "glenvor-build: birds.htm: birds.htm would replace an input\n"},
      {"settings in the page's place",
       {"--settings", "birds.htm", "birds.txt"},
       "",
       2,
       "glenvor-build: birds.txt: birds.htm would replace an input\n"},
      {"settings in the source's place",
       {"--settings", "birds.txt", "birds.txt"},
       "",
       2,
       "glenvor-build: --settings birds.txt is also an input\n"},
      {"empty standard input",
       {"-o", "birds.htm", "-"},
       "",
       1,
       "glenvor-build: stdin: Not enough text to create a presentation from\n"},
      {"binary standard input of one line",
       {"-o", "birds.htm", "-"},
       std::string("\0\x01\xFF\x7F", 4),
       1,
       "glenvor-build: stdin: Not enough text to create a presentation from\n"},
      {"standard input twice",
       {"-", "-"},
       kSource,
       2,
       "glenvor-build: standard input ('-') can be read only once\n"},
      {"--watch on standard input",
       {"--watch", "-"},
       kSource,
       2,
       "glenvor-build: --watch cannot watch standard input\n"},
      {"--pdf with the page on standard output",
       {"--pdf", "-o", "-", "birds.txt"},
       "",
       2,
       "glenvor-build: --pdf needs the page in a file\n"},
      {"--pdf with no browser on the PATH",
       {"--pdf", "birds.txt"},
       "",
       1,
       "glenvor-build: birds.txt: Cannot create file birds.pdf (no browser: none of chromium, "
       "chromium-browser, google-chrome is on the PATH; --browser names one)\n",
       true},
      {"--browser that is not there",
       {"--pdf=x.pdf", "--browser", "./nothing", "birds.txt"},
       "",
       1,
       "glenvor-build: birds.txt: Cannot create file x.pdf (no browser ./nothing)\n",
       true},
  };
  const std::vector<std::string> before = {"afile",     "birds.BAK", "birds.htm",
                                           "birds.txt", "nobrowser", "style",
                                           "sub",       "template",  "wrens.txt"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& name : dir_.Names())
      if (name != "nobrowser") fs::remove_all(dir_.Path(name));
    PutSideFiles();
    Put("birds.txt", kSource);
    Put("wrens.txt", kSource);
    Put("sub/birds.txt", kSource);
    Put("birds.htm", "old page");
    Put("birds.BAK", "older page");
    Put("afile", "a file");

    const ProgramRun r = Run(c.args, {c.input, {"PATH=" + bin}});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    if (c.status == 2) {
      EXPECT_NE(r.err.find("\nUsage: glenvor-build"), std::string::npos);
    }
    std::vector<std::string> names = before;
    names.insert(names.end(), c.added.begin(), c.added.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir_.Names(), names);
    EXPECT_EQ(Get("birds.txt"), kSource);
    EXPECT_EQ(Get("sub/birds.txt"), kSource);
    EXPECT_EQ(Get("style"), kStyle);
    EXPECT_EQ(Get("template"), kTemplate);
    EXPECT_EQ(Get("afile"), "a file");
    EXPECT_EQ(Get("birds.htm"), c.pageWritten ? PageOf(kSource) : "old page");
    EXPECT_EQ(Get("birds.BAK"), c.pageWritten ? "old page" : "older page");
  }
}

TEST_F(BuildCli, TextThatIsNotUtf8InAPageThatSaysUtf8) {
  const std::string says = std::string("<meta charset=\"utf-8\">\r\n") + kTemplate;
  const std::string latin1 = std::string(kSource) + "Caf\xE9 au lait\r\n";
  Put("style", kStyle);
  Put("birds.txt", latin1);
  Put("my talk.txt", latin1);
  Put("plain.txt", std::string(kSource) + "Caf\xC3\xA9 au lait\r\n");
  const auto notice = [](const std::string& name, const std::string& convert) {
    return "glenvor-build: " + name +
           ": The text is not UTF-8 (first at line 9),\n"
           "but the template declares the page UTF-8, so accented letters will show wrong.\n"
           "Convert it with: iconv -f latin1 -t utf-8" +
           convert + "\n";
  };
  struct Case {
    const char* what;
    std::string templ;
    std::vector<std::string> args;
    std::string input;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"files, one of them UTF-8",
       says,
       {"birds.txt", "plain.txt", "my talk.txt"},
       "",
       notice("birds.txt", " birds.txt > new.txt") +
           notice("my talk.txt", " 'my talk.txt' > new.txt")},
      {"standard input: the bare filter", says, {"-o", "in.htm", "-"}, latin1, notice("stdin", "")},
      {"quiet", says, {"-q", "birds.txt"}, "", ""},
      {"a template that does not say UTF-8", kTemplate, {"birds.txt"}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("template", c.templ);
    const ProgramRun r = Run(c.args, {c.input, {}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, c.err);
  }
  // The page holds the bytes as they are.
  EXPECT_NE(Get("birds.htm").find("Caf\xE9 au lait"), std::string::npos);
  EXPECT_NE(Get("in.htm").find("Caf\xE9 au lait"), std::string::npos);
}
