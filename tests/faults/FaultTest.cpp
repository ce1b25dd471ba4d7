// The fault table: glenvor-build and its settings store under faults, odd
// files and interruptions. Each row prepares a folder (a source, `style`,
// `template`, an old page, an older backup and a settings file), runs the
// program and checks, byte for byte, every entry of the folder afterwards:
// what the row changes, and that everything else is as it was and nothing
// was added (no temporary file). The exit status or signal and what was
// printed are checked too.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/Deck.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "util/Files.h"
#include "util/Paths.h"

using namespace glenvor;
using namespace glenvor::test;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Pages of six lines: enough to be taken for a source by mistake.
const std::string kOldPage = "<html>\r\n<p>old page\r\n1\r\n2\r\n3\r\n</form>\r\n";
const std::string kOlderPage = "<html>\r\n<p>older page\r\n1\r\n2\r\n3\r\n</form>\r\n";
const std::string kNulSettings = "; my settings\r\nNote=a\0b\r\nDirectory=/talks\r\n; end\r\n"s;
const std::string kSettings = "; my settings\r\nDirectory=/talks\r\nfMainRECT=1|2|3|4\r\n; end\r\n";
const std::string kHeadingRanOut =
    "This seems to be all heading!\nExpecting six hyphens between heading and slide 1\n";
const std::string kLongName(241, 'n');  // with ".htm", 245 characters
const std::string kBrokenName = "x\nDirectory=evil\ntalk";

// A talk of `slides` slides, its page far larger than a file limit of a few
// KB.
std::string Talk(int slides) {
  std::string text = "<H1>Talk</H1>\r\n------\r\n";
  for (int i = 1; i <= slides; ++i)
    text += "Slide " + std::to_string(i) + "\r\n* a point \"quoted\"\r\nmore/\r\n\r\n";
  return text;
}

// What a file holds afterwards, where it is not a text of its own.
const std::string kNewPage = "\x01 the page of the row's build";
const std::string kAlongsidePage = "\x01 the page of the build alongside";

struct Fault {
  const char* what;
  std::function<void(const TempDir&)> prepare = {};
  std::vector<std::string> args = {"talk.txt"};
  // How it runs.
  bool asNobody = false;                    // as a user who is not root
  bool needsRoot = false;                   // makes a device node
  rlim_t fileLimit = 0;                     // bytes a file may grow to; 0: no limit
  rlim_t memoryLimit = 0;                   // bytes of address space; 0: no limit
  int killWith = 0;                         // sent once the page is being written
  std::vector<std::string> alongside = {};  // a second build at the same time
  int rounds = 1;
  // What comes out.
  int status = 0;
  int signal = 0;
  std::string out = "Done : talk.htm\n";
  std::string err = "";
  bool usage = false;  // err is followed by the usage text
  std::map<std::string, std::string> changed = {};
  bool eitherOrder = false;  // the two new pages may stand either way round
};

const std::map<std::string, std::string> kBuilt = {{"talk.htm", kNewPage}, {"talk.BAK", kOldPage}};

void Fifo(const TempDir& dir, const std::string& name) {
  fs::remove(dir.Path(name));
  ASSERT_EQ(::mkfifo(dir.Path(name).c_str(), 0666), 0);
}

// A private device node in the test's folder, never a real one: 1,3 reads
// as nothing and takes everything, 1,5 gives zeros without end.
void Device(const TempDir& dir, const std::string& name, unsigned minor) {
  fs::remove(dir.Path(name));
  ASSERT_EQ(::mknod(dir.Path(name).c_str(), S_IFCHR | 0666, makedev(1, minor)), 0);
}

// A file of `size` bytes after `head`, holding no line break (a sparse
// file: it takes no room on the disk).
void Sparse(const TempDir& dir, const std::string& name, const std::string& head, off_t size) {
  dir.Put(name, head);
  ASSERT_EQ(::truncate(dir.Path(name).c_str(), size), 0);
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  text.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

const std::vector<Fault>& Faults() {
  static const std::vector<Fault> faults = {
      // The page and its backup.
      {.what = "a disk that fills while the page is written",
       .fileLimit = 4096,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (File too large)\n"},
      {.what = "Ctrl+C while the page is written",
       .args = {"-", "-o", "talk.htm"},
       .killWith = SIGINT,
       .status = -1,
       .signal = SIGINT,
       .out = ""},
      {.what = "SIGTERM while the page is written",
       .args = {"-", "-o", "talk.htm"},
       .killWith = SIGTERM,
       .status = -1,
       .signal = SIGTERM,
       .out = ""},
      {.what = "kill -9 while the page is written",
       .args = {"-", "-o", "talk.htm"},
       .killWith = SIGKILL,
       .status = -1,
       .signal = SIGKILL,
       .out = ""},
      {.what = "a page name of 245 characters",
       .prepare =
           [](const TempDir& d) {
             d.Put(kLongName + ".txt", Talk(50));
             d.Put(kLongName + ".htm", kOldPage);
             d.Put(kLongName + ".BAK", kOlderPage);
           },
       .args = {kLongName + ".txt"},
       .out = "Done : " + kLongName + ".htm\n",
       .changed = {{kLongName + ".htm", kNewPage}, {kLongName + ".BAK", kOldPage}}},
      // Told by name before anything is read; the core's own check
      // (by device and inode) stands behind it for the window and for
      // other names of one file.
      {.what = "the source is its own page",
       .args = {"talk.htm"},
       .status = 2,
       .out = "",
       .err = "glenvor-build: talk.htm: talk.htm would replace an input\n",
       .usage = true},
      {.what = "the source is its own backup",
       .args = {"talk.BAK"},
       .status = 2,
       .out = "",
       .err = "glenvor-build: talk.BAK: talk.BAK would replace an input\n",
       .usage = true},
      {.what = "talk.* in one slip",
       .args = {"talk.BAK", "talk.htm", "talk.txt"},
       .status = 2,
       .out = "",
       .err = "glenvor-build: talk.BAK: talk.htm would replace an input\n",
       .usage = true},
      {.what = "the page is another name of the source",
       .prepare =
           [](const TempDir& d) {
             fs::remove(d.Path("talk.htm"));
             fs::create_hard_link(d.Path("talk.txt"), d.Path("talk.htm"));
           },
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (it is the source file)\n"},
      {.what = "the page is a link to the source",
       .prepare =
           [](const TempDir& d) {
             fs::remove(d.Path("talk.htm"));
             fs::create_symlink("talk.txt", d.Path("talk.htm"));
           },
       .status = 2,
       .out = "",
       .err = "glenvor-build: talk.txt: talk.htm would replace an input\n",
       .usage = true},
      {.what = "a read-only page",
       .prepare = [](const TempDir& d) { fs::permissions(d.Path("talk.htm"), fs::perms(0444)); },
       .asNobody = true,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (Permission denied)\n"},
      {.what = "a page only its owner may read keeps its mode",
       .prepare = [](const TempDir& d) { fs::permissions(d.Path("talk.htm"), fs::perms(0600)); },
       .changed = kBuilt},
      {.what = "two builds of the page at once",
       .prepare = [](const TempDir& d) { d.Put("talk.txt", Talk(20000)); },
       .alongside = {"--show-all", "talk.txt"},
       .rounds = 10,
       .changed = {{"talk.htm", kNewPage}, {"talk.BAK", kAlongsidePage}},
       .eitherOrder = true},

      // Odd files.
      {.what = "a FIFO as the source",
       .prepare = [](const TempDir& d) { Fifo(d, "talk.txt"); },
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot open file talk.txt (not a regular file)\n"},
      {.what = "a FIFO as the style",
       .prepare = [](const TempDir& d) { Fifo(d, "style"); },
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot open file style (not a regular file)\n"},
      {.what = "a FIFO as the template",
       .prepare = [](const TempDir& d) { Fifo(d, "template"); },
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot open file template (not a regular file)\n"},
      {.what = "a FIFO as the settings file",
       .prepare = [](const TempDir& d) { Fifo(d, "s.conf"); },
       .args = {"--settings", "s.conf", "talk.txt"},
       .status = 1,
       .out = "",
       .err = "glenvor-build: the settings cannot be read: Cannot open file s.conf (not a "
              "regular file)\n"},
      {.what = "a FIFO as the page",
       .prepare = [](const TempDir& d) { Fifo(d, "talk.htm"); },
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (not a regular file)\n"},
      {.what = "a device as the source",
       .prepare = [](const TempDir& d) { Device(d, "talk.txt", 5); },
       .needsRoot = true,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot open file talk.txt (not a regular file)\n"},
      {.what = "a device as the style",
       .prepare = [](const TempDir& d) { Device(d, "style", 5); },
       .needsRoot = true,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot open file style (not a regular file)\n"},
      {.what = "a device as the settings file",
       .prepare = [](const TempDir& d) { Device(d, "dev.conf", 3); },
       .args = {"--settings", "dev.conf", "talk.txt"},
       .needsRoot = true,
       .status = 1,
       .out = "",
       .err = "glenvor-build: the settings cannot be read: Cannot open file dev.conf (not a "
              "regular file)\n"},
      {.what = "a line longer than the memory",
       .prepare = [](const TempDir& d) { Sparse(d, "talk.txt", "1\n2\n3\n4\n", 1 << 30); },
       .memoryLimit = 256 << 20,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (not enough memory)\n"},
      {.what = "a deck without its separator, larger than the memory",
       .prepare =
           [](const TempDir& d) {
             d.Put("talk.txt", Repeat("a line of a long heading\r\n", 1600000) + "S\r\nT\r\n");
           },
       .memoryLimit = 32 << 20,
       .err = "glenvor-build: talk.txt: " + kHeadingRanOut,
       .changed = kBuilt},
      {.what = "a template that repeats a long style (a page of 10 GB)",
       .prepare =
           [](const TempDir& d) {
             d.Put("style", "/*" + std::string(100000, 's') + "*/\r\n");
             d.Put("template", Repeat("<style>@STYLE@</style>\r\n", 100000));
           },
       .fileLimit = 16 << 20,
       .memoryLimit = 256 << 20,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (File too large)\n"},
      {.what = "slides that repeat a long title (a page of 10 GB)",
       .prepare =
           [](const TempDir& d) {
             d.Put("talk.txt", "<H1>" + std::string(1 << 20, 't') + "</H1>\r\n------\r\nS\r\n" +
                                   Repeat("@TITLE@ ", 10000) + "\r\n\r\nT\r\nU\r\n");
           },
       .fileLimit = 16 << 20,
       .memoryLimit = 256 << 20,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (File too large)\n"},
      {.what = "a NUL byte in the settings file",
       .prepare = [](const TempDir& d) { d.Put("s.conf", kNulSettings); },
       .args = {"--settings", "s.conf", "talk.txt"},
       .changed = {{"talk.htm", kNewPage},
                   {"talk.BAK", kOldPage},
                   {"s.conf", kNulSettings +
                                  "talkShowAll=FALSE\r\ntalkAuto=FALSE\r\ntalkTabClr=14671839\r\n"
                                  "talkSlideClr=12582911\r\n"}}},
      {.what = "a source name holding line breaks",
       .prepare = [](const TempDir& d) { d.Put(kBrokenName + ".txt", Talk(50)); },
       .args = {"--settings", "s.conf", kBrokenName + ".txt"},
       .out = "Done : " + kBrokenName + ".htm\n",
       .err = "glenvor-build: " + kBrokenName +
              ".txt: its options are not remembered: its name holds a line break\n",
       .changed = {{kBrokenName + ".htm", kNewPage}}},
  };
  return faults;
}

// One entry of the folder as it stands: its kind, mode and bytes (for a
// file too large to hold, its size, time and inode).
struct Entry {
  char kind = '?';  // f file, l link, p FIFO, c device, d folder
  unsigned mode = 0;
  std::string bytes;  // a file's bytes, a link's target
  bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

Snapshot Take(const TempDir& dir) {
  Snapshot snapshot;
  for (const auto& name : dir.Names()) {
    const std::string path = dir.Path(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) continue;
    Entry e;
    e.mode = st.st_mode & 07777;
    if (S_ISREG(st.st_mode)) {
      e.kind = 'f';
      if (st.st_size <= (64 << 20))
        e.bytes = ReadFileBytes(path);
      else
        e.bytes = "size " + std::to_string(st.st_size) + ", inode " + std::to_string(st.st_ino) +
                  ", time " + std::to_string(st.st_mtim.tv_sec) + "." +
                  std::to_string(st.st_mtim.tv_nsec);
    } else if (S_ISLNK(st.st_mode)) {
      e.kind = 'l';
      e.bytes = fs::read_symlink(path).string();
    } else {
      e.kind = S_ISFIFO(st.st_mode)  ? 'p'
               : S_ISCHR(st.st_mode) ? 'c'
               : S_ISDIR(st.st_mode) ? 'd'
                                     : '?';
    }
    snapshot[name] = e;
  }
  return snapshot;
}

// What a printable line says about an entry's bytes.
std::string Shown(const std::string& bytes) {
  return bytes.size() <= 200
             ? bytes
             : bytes.substr(0, 200) + "... (" + std::to_string(bytes.size()) + " bytes)";
}

// The page the row's build makes: the same source and side files built in
// a folder of their own, with the same options.
std::string PageOf(const TempDir& dir, const std::vector<std::string>& args) {
  const TempDir ref;
  for (const char* side : {"style", "template"}) fs::copy_file(dir.Path(side), ref.Path(side));
  fs::copy_file(dir.Path(args.back()), ref.Path("ref.txt"));
  // The options that shape the page; other sources and the settings file
  // have no part in it.
  std::vector<std::string> options;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--settings")
      ++i;
    else if (args[i].rfind("--", 0) == 0)
      options.push_back(args[i]);
  }
  options.push_back("ref.txt");
  const ProgramRun r = RunProgram(GLENVOR_BUILD, options, ref.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  return ref.Get("ref.htm");
}

// Waits until the program has its page under way: an open file in the
// folder that has no name (or a hidden temporary one).
void WaitForThePage(pid_t pid, const std::string& folder) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    for (const auto& fd : fs::directory_iterator(fds, ec)) {
      const std::string target = fs::read_symlink(fd.path(), ec).string();
      if (target.rfind(folder + "/", 0) == 0 && (target.find("(deleted)") != std::string::npos ||
                                                 target.find(".tmp") != std::string::npos))
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ADD_FAILURE() << "the page was never begun";
}

struct User {
  uid_t uid;
  gid_t gid;
};

// The user a row that must not run as root runs as.
std::optional<User> Nobody() {
  const passwd* pw = ::getpwnam("nobody");
  if (!pw) return std::nullopt;
  const group* gr = ::getgrnam("nogroup");
  return User{pw->pw_uid, gr ? gr->gr_gid : pw->pw_gid};
}

void RunFault(const Fault& f) {
  const bool root = ::geteuid() == 0;
  if (f.needsRoot && !root) GTEST_SKIP() << "making a device node needs root";
  std::optional<User> user;
  if (f.asNobody && root) {
    user = Nobody();
    if (!user) GTEST_SKIP() << "no user 'nobody' to run as";
  }

  const TempDir dir;
  dir.Put("talk.txt", Talk(200));
  dir.Put("style", kStyle);
  dir.Put("template", kTemplate);
  dir.Put("talk.htm", kOldPage);
  dir.Put("talk.BAK", kOlderPage);
  dir.Put("s.conf", kSettings);
  if (user) fs::permissions(dir.Path(), fs::perms::all);
  if (f.prepare) f.prepare(dir);
  // The other user runs a copy outside the build folder, which it may not
  // be able to reach.
  const TempDir bin;
  const std::string program = user ? bin.CopyForEveryone(GLENVOR_BUILD) : GLENVOR_BUILD;
  const Snapshot before = Take(dir);

  std::map<std::string, std::string> pages;
  for (const auto& [name, bytes] : f.changed) {
    if (bytes == kNewPage && !pages.count(kNewPage)) pages[kNewPage] = PageOf(dir, f.args);
    if (bytes == kAlongsidePage && !pages.count(kAlongsidePage))
      pages[kAlongsidePage] = PageOf(dir, f.alongside);
  }

  std::function<void()> inChild = [&f, user] {
    if (f.fileLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead
      const rlimit limit{f.fileLimit, f.fileLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (f.memoryLimit) {
      const rlimit limit{f.memoryLimit, f.memoryLimit};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    for (const int s : {SIGINT, SIGTERM}) ::signal(s, SIG_DFL);
    if (user &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 || ::setuid(user->uid) != 0))
      ::_exit(126);
  };
  // A row that ends the program by a signal gives it its source through a
  // pipe, and only the first part of it: the page is begun, and the build
  // waits for the rest of the source until the signal comes.
  int feed[2] = {-1, -1};
  if (f.killWith) {
    ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);
    const std::string part = Talk(200).substr(0, 3000);
    ASSERT_EQ(::write(feed[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
    const auto limits = inChild;
    inChild = [limits, &feed] {
      ::dup2(feed[0], 0);
      limits();
    };
  }

  for (int round = 0; round < f.rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    StartedProgram run(program, f.args, dir.Path(), {}, inChild);
    std::optional<ProgramRun> alongside;
    if (f.killWith) {
      ::close(feed[0]);
      WaitForThePage(run.Pid(), dir.Path());
      ::kill(run.Pid(), f.killWith);
    } else if (!f.alongside.empty()) {
      alongside = RunProgram(program, f.alongside, dir.Path());
    }
    const ProgramRun r = run.Finish(120);
    if (feed[1] >= 0) ::close(feed[1]);
    ASSERT_FALSE(r.timedOut) << "still running after the time allowed";
    EXPECT_EQ(r.status, f.status) << r.err;
    EXPECT_EQ(r.signal, f.signal);
    EXPECT_EQ(r.out, f.out);
    if (f.usage) {
      EXPECT_EQ(r.err.substr(0, f.err.size()), f.err);
      EXPECT_EQ(r.err.find("Usage: glenvor-build"), f.err.size()) << r.err;
    } else if (!f.killWith) {
      EXPECT_EQ(r.err, f.err);
    }
    if (alongside) {
      EXPECT_EQ(alongside->status, f.status) << alongside->err;
      EXPECT_EQ(alongside->out, f.out);
      EXPECT_EQ(alongside->err, f.err);
    }

    const Snapshot after = Take(dir);
    Snapshot want = before;
    for (const auto& [name, bytes] : f.changed) {
      // A new file may have any mode; a replaced page keeps its own, and a
      // backup has the old page's.
      Entry e{'f', after.count(name) ? after.at(name).mode : 0u, ""};
      if (before.count(name)) e.mode = before.at(name).mode;
      const std::string page = ChangeFileExt(name, ".htm");
      if (name != page && before.count(page)) e.mode = before.at(page).mode;
      e.bytes = pages.count(bytes) ? pages[bytes] : bytes;
      want[name] = e;
    }
    if (f.eitherOrder && after.count("talk.htm") &&
        after.at("talk.htm").bytes == want["talk.BAK"].bytes)
      std::swap(want["talk.htm"].bytes, want["talk.BAK"].bytes);

    std::vector<std::string> wantNames, afterNames;
    for (const auto& [name, e] : want) wantNames.push_back(name);
    for (const auto& [name, e] : after) afterNames.push_back(name);
    EXPECT_EQ(afterNames, wantNames);
    for (const auto& [name, e] : want) {
      if (!after.count(name)) continue;
      const Entry& got = after.at(name);
      EXPECT_EQ(got.kind, e.kind) << name;
      EXPECT_EQ(got.mode, e.mode) << name;
      EXPECT_TRUE(got.bytes == e.bytes) << name << " holds\n"
                                        << Shown(got.bytes) << "\nnot\n"
                                        << Shown(e.bytes);
    }
  }
}

class FaultTable : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FaultTable, EveryFileAsItShouldBe) { RunFault(Faults()[GetParam()]); }

std::string RowName(const ::testing::TestParamInfo<std::size_t>& info) {
  std::string name;
  bool upper = true;
  for (const char c : std::string(Faults()[info.param].what)) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

// The rows that cap the address space stand apart (AddressSpaceCapped/,
// which scripts/check-sanitize leaves out): a sanitizer build reserves far
// more address space than any such cap for its shadow memory, so those
// programs could not start there.
std::vector<std::size_t> RowsWhere(bool capped) {
  std::vector<std::size_t> rows;
  for (std::size_t i = 0; i < Faults().size(); ++i)
    if ((Faults()[i].memoryLimit != 0) == capped) rows.push_back(i);
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultTable, ::testing::ValuesIn(RowsWhere(false)), RowName);
INSTANTIATE_TEST_SUITE_P(AddressSpaceCapped, FaultTable, ::testing::ValuesIn(RowsWhere(true)),
                         RowName);

}  // namespace
