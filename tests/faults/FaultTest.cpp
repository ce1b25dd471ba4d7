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
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/Deck.h"
#include "support/Eventually.h"
#include "support/FolderOpen.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "util/Files.h"
#include "util/LineList.h"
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
  bool asNobody = false;                     // as a user who is not root
  bool needsRoot = false;                    // makes a device node, gives files to others
  rlim_t fileLimit = 0;                      // bytes a file may grow to; 0: no limit
  rlim_t memoryLimit = 0;                    // bytes of address space; 0: no limit
  int killWith = 0;                          // sent once the page is being written
  std::string stdoutTo = "", stderrTo = "";  // a file of the folder taking the stream
  std::vector<std::string> alongside = {};   // a second build at the same time
  int rounds = 1;
  bool shared = false;             // the folder is sticky and anyone may write it, as /tmp
  mode_t folderMode = 0;           // the folder's mode, where not the usual one
  bool lockHeld = false;           // another program holds the folder's lock throughout
  std::vector<std::string> env{};  // set for the program, such as the call-failing shim
  // What comes out.
  int status = 0;
  int signal = 0;
  std::string out = "Done : talk.htm\n";
  std::string err = "";
  bool usage = false;  // err is followed by the usage text
  std::map<std::string, std::string> changed = {};
  // The permission bits of entries where they are not what the harness
  // expects (a new file the default, a replaced page and its backup the
  // old page's); kDefaultMode for the default mode.
  std::map<std::string, unsigned> modes = {};
  bool eitherOrder = false;  // the two new pages may stand either way round
};

constexpr unsigned kDefaultMode = 01000000;

// The mode a new file gets: 0666 less the umask.
unsigned DefaultMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// What the row's program says when it waits for another's folder lock.
const std::string kWaiting =
    "glenvor-build: talk.txt: Waiting for another program writing in the current folder (at "
    "most 30 seconds)\n";

// The shim that fails system calls, with what it is to fail.
std::vector<std::string> Failing(const std::string& what) {
  return {"LD_PRELOAD="s + FAULT_CALLS, what};
}

// A file only its owner, root, may read, and `name` as a link to it that
// belongs to another user.
void PlantedLink(const TempDir& d, const std::string& name) {
  d.Put("secret", "root's own\n");
  fs::permissions(d.Path("secret"), fs::perms(0600));
  fs::remove(d.Path(name));
  fs::create_symlink("secret", d.Path(name));
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(::lchown(d.Path(name).c_str(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
}

void GiveAway(const TempDir& d, const std::string& name, mode_t mode) {
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  ASSERT_EQ(::chown(d.Path(name).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(::chmod(d.Path(name).c_str(), mode), 0);
}

// The row's build when its backup cannot be made: the old page is kept
// beside the new one.
const std::string kKeptAside =
    "glenvor-build: talk.txt: Trouble making a backup for talk.htm\nThe old page is kept as "
    "talk.htm.1\n";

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
      // A signal at the worst moment: the new page is in, and the old one
      // is not yet the backup. The build finishes first.
      {.what = "SIGHUP right after the new page goes in",
       .env = Failing("SIGNAL_AFTER_RENAME_TO=talk.htm:1"),
       .status = -1,
       .signal = SIGHUP,
       .out = "",
       .changed = kBuilt},
      {.what = "SIGINT right after the new page goes in",
       .env = Failing("SIGNAL_AFTER_RENAME_TO=talk.htm:2"),
       .status = -1,
       .signal = SIGINT,
       .out = "",
       .changed = kBuilt},
      {.what = "SIGQUIT right after the new page goes in",
       .env = Failing("SIGNAL_AFTER_RENAME_TO=talk.htm:3"),
       .status = -1,
       .signal = SIGQUIT,
       .out = "",
       .changed = kBuilt},
      {.what = "SIGTERM right after the new page goes in",
       .env = Failing("SIGNAL_AFTER_RENAME_TO=talk.htm:15"),
       .status = -1,
       .signal = SIGTERM,
       .out = "",
       .changed = kBuilt},
      {.what = "SIGHUP just before the new page goes in",
       .env = Failing("SIGNAL_BEFORE_RENAME_TO=talk.htm:1"),
       .status = -1,
       .signal = SIGHUP,
       .out = "",
       .changed = kBuilt},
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

      // A shared folder.
      {.what = "a link of another user as the page in a shared folder",
       .prepare = [](const TempDir& d) { PlantedLink(d, "talk.htm"); },
       .needsRoot = true,
       .shared = true,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (a link of another user in "
              "a shared folder)\n"},
      {.what = "a link of another user as the backup in a shared folder",
       .prepare = [](const TempDir& d) { PlantedLink(d, "talk.BAK"); },
       .needsRoot = true,
       .shared = true,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (its backup talk.BAK is a "
              "link of another user in a shared folder)\n"},
      {.what = "a link of another user as the settings file in a shared folder",
       .prepare = [](const TempDir& d) { PlantedLink(d, "s.conf"); },
       .args = {"--settings", "s.conf", "talk.txt"},
       .needsRoot = true,
       .shared = true,
       .status = 1,
       .err = "glenvor-build: the settings cannot be written: Cannot create file s.conf (a link "
              "of another user in a shared folder)\n",
       .changed = kBuilt},
      // A folder a group shares, without the sticky bit: any member may
      // put a link in place of the page.
      {.what = "a link of another user as the page in a group's folder",
       .prepare = [](const TempDir& d) { PlantedLink(d, "talk.htm"); },
       .needsRoot = true,
       .folderMode = 0770,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (a link of another user in "
              "a shared folder)\n"},
      {.what = "a link of another user as the backup in a group's folder",
       .prepare = [](const TempDir& d) { PlantedLink(d, "talk.BAK"); },
       .needsRoot = true,
       .folderMode = 0770,
       .status = 1,
       .out = "",
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (its backup talk.BAK is a "
              "link of another user in a shared folder)\n"},
      {.what = "a link of another user as the settings file in a group's folder",
       .prepare = [](const TempDir& d) { PlantedLink(d, "s.conf"); },
       .args = {"--settings", "s.conf", "talk.txt"},
       .needsRoot = true,
       .folderMode = 0770,
       .status = 1,
       .err = "glenvor-build: the settings cannot be written: Cannot create file s.conf (a link "
              "of another user in a shared folder)\n",
       .changed = kBuilt},
      {.what = "the user's own link in a group's folder is followed",
       .prepare =
           [](const TempDir& d) {
             fs::rename(d.Path("talk.htm"), d.Path("real.htm"));
             fs::create_symlink("real.htm", d.Path("talk.htm"));
           },
       .folderMode = 0770,
       .changed = {{"real.htm", kNewPage}, {"talk.BAK", kOldPage}},
       .modes = {{"talk.BAK", kDefaultMode}}},
      {.what = "a link of the folder's owner in a shared folder is followed",
       .prepare =
           [](const TempDir& d) {
             fs::rename(d.Path("talk.htm"), d.Path("real.htm"));
             fs::create_symlink("real.htm", d.Path("talk.htm"));
           },
       .shared = true,
       .changed = {{"real.htm", kNewPage}, {"talk.BAK", kOldPage}},
       .modes = {{"talk.BAK", kDefaultMode}}},
      {.what = "a set-user-ID page passes on only its permission bits",
       .prepare = [](const TempDir& d) { fs::permissions(d.Path("talk.htm"), fs::perms(06777)); },
       .changed = kBuilt,
       .modes = {{"talk.htm", 0777}}},
      {.what = "another user's page passes on no mode",
       .prepare = [](const TempDir& d) { GiveAway(d, "talk.htm", 0666); },
       .needsRoot = true,
       .changed = kBuilt,
       .modes = {{"talk.htm", kDefaultMode}}},
      {.what = "the folder locked by another program for longer than the wait",
       .lockHeld = true,
       .status = 1,
       .out = "",
       .err = kWaiting +
              "glenvor-build: talk.txt: Cannot create file talk.htm (another program kept its "
              "folder busy for 30 seconds)\n"},
      {.what = "Ctrl+C while waiting for the folder",
       .killWith = SIGINT,
       .lockHeld = true,
       .status = -1,
       .signal = SIGINT,
       .out = ""},
      {.what = "SIGTERM while waiting for the folder",
       .killWith = SIGTERM,
       .lockHeld = true,
       .status = -1,
       .signal = SIGTERM,
       .out = ""},

      // A backup that cannot be made: the build goes on, and the old page
      // is kept under a name the note gives.
      {.what = "a folder in the backup's place",
       .prepare =
           [](const TempDir& d) {
             fs::remove(d.Path("talk.BAK"));
             fs::create_directory(d.Path("talk.BAK"));
           },
       .err = kKeptAside,
       .changed = {{"talk.htm", kNewPage}, {"talk.htm.1", kOldPage}}},
      {.what = "an I/O error making the backup",
       .env = Failing("FAIL_RENAME_TO=talk.BAK:" + std::to_string(EIO)),
       .err = kKeptAside,
       .changed = {{"talk.htm", kNewPage}, {"talk.htm.1", kOldPage}}},
      {.what = "a full disk making the backup",
       .env = Failing("FAIL_RENAME_TO=talk.BAK:" + std::to_string(ENOSPC)),
       .err = kKeptAside,
       .changed = {{"talk.htm", kNewPage}, {"talk.htm.1", kOldPage}}},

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
      // A line is held once: neither the reading nor the slide's script
      // line holds a second copy of it.
      {.what = "a slide line of 48 MB in 128 MB of memory",
       .prepare =
           [](const TempDir& d) {
             d.Put("talk.txt", "<H1>T</H1>\r\n------\r\nS\r\n" + std::string(48 << 20, 'x') +
                                   "\r\n\r\nT\r\nU\r\n");
           },
       .memoryLimit = 128 << 20,
       .changed = kBuilt},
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
      {.what = "the settings file a link to nothing",
       .prepare = [](const TempDir& d) { fs::create_symlink("missing.conf", d.Path("link.conf")); },
       .args = {"--settings", "link.conf", "talk.txt"},
       .status = 1,
       .err = "glenvor-build: Warning\nThe configuration file \"link.conf\" cannot be found\n"
              "glenvor-build: the settings cannot be written: Cannot create file link.conf (a "
              "link to a file that does not exist)\n",
       .changed = kBuilt},

      // Standard output and error on a full disk (a private node like
      // /dev/full): what could not be told fails the run.
      {.what = "Done told to a full disk",
       .prepare = [](const TempDir& d) { Device(d, "full", 7); },
       .needsRoot = true,
       .stdoutTo = "full",
       .status = 1,
       .out = "",
       .err = "glenvor-build: standard output cannot be written\n",
       .changed = kBuilt},
      {.what = "the help told to a full disk",
       .prepare = [](const TempDir& d) { Device(d, "full", 7); },
       .args = {"--help"},
       .needsRoot = true,
       .stdoutTo = "full",
       .status = 1,
       .out = "",
       .err = "glenvor-build: standard output cannot be written\n"},
      {.what = "an alert told to a full disk",
       .prepare =
           [](const TempDir& d) {
             Device(d, "full", 7);
             d.Put("talk.txt", Repeat("a line of a heading\r\n", 10) + "S\r\nT\r\n");
           },
       .needsRoot = true,
       .stderrTo = "full",
       .status = 1,
       .changed = kBuilt},

      {.what = "a source name holding an equals sign",
       .prepare = [](const TempDir& d) { d.Put("a=b.txt", Talk(50)); },
       .args = {"--settings", "s.conf", "a=b.txt"},
       .out = "Done : a=b.htm\n",
       .err = "glenvor-build: a=b.txt: its options are not remembered: its name holds \"=\"\n",
       .changed = {{"a=b.htm", kNewPage}}},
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

Snapshot Take(const std::string& folder) {
  Snapshot snapshot;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    const std::string path = entry.path().string();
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
std::string PageOf(const std::string& folder, const std::vector<std::string>& args) {
  const TempDir ref;
  for (const char* side : {"style", "template"}) fs::copy_file(folder + "/" + side, ref.Path(side));
  fs::copy_file(folder + "/" + args.back(), ref.Path("ref.txt"));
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
  const bool begun = Eventually(
      [&] {
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator(fds, ec)) {
          const std::string target = fs::read_symlink(fd.path(), ec).string();
          if (target.rfind(folder + "/", 0) == 0 &&
              (target.find("(deleted)") != std::string::npos ||
               target.find(".tmp") != std::string::npos))
            return true;
        }
        return false;
      },
      std::chrono::minutes(1));
  if (!begun) ADD_FAILURE() << "the page was never begun";
}

// Waits until the program has written `text` to its standard error (woken
// by each write there).
void WaitForErr(StartedProgram& program, const std::string& text) {
  if (!Eventually([&] { return program.ErrSoFar().find(text) != std::string::npos; },
                  std::chrono::minutes(1), program.Output()))
    ADD_FAILURE() << "never said: " << text << "but: " << program.ErrSoFar();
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
  if (f.needsRoot && !root) GTEST_SKIP() << "a device node or another user's file needs root";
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
  if (f.shared) fs::permissions(dir.Path(), fs::perms::all | fs::perms::sticky_bit);
  if (f.folderMode) {
    ASSERT_EQ(::chmod(dir.Path().c_str(), f.folderMode), 0);
  }
  if (f.prepare) f.prepare(dir);
  // The other user runs a copy outside the build folder, which it may not
  // be able to reach.
  const TempDir bin;
  const std::string programPath = user ? bin.CopyForEveryone(GLENVOR_BUILD) : GLENVOR_BUILD;
  const Snapshot before = Take(dir.Path());

  std::map<std::string, std::string> pages;
  for (const auto& [name, bytes] : f.changed) {
    if (bytes == kNewPage && !pages.count(kNewPage)) pages[kNewPage] = PageOf(dir.Path(), f.args);
    if (bytes == kAlongsidePage && !pages.count(kAlongsidePage))
      pages[kAlongsidePage] = PageOf(dir.Path(), f.alongside);
  }

  // Opened before the fork: the child only puts them in place.
  std::map<int, int> streams;
  for (const auto& [fd, name] : {std::pair{1, f.stdoutTo}, std::pair{2, f.stderrTo}}) {
    if (name.empty()) continue;
    streams[fd] = ::open(dir.Path(name).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(streams[fd], 0) << name;
  }
  std::function<void()> inChild = [&f, user, &streams] {
    for (const auto& [fd, file] : streams) ::dup2(file, fd);
    if (f.fileLimit) {
      ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead
      const rlimit limit{f.fileLimit, f.fileLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (f.memoryLimit) {
      const rlimit limit{f.memoryLimit, f.memoryLimit};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) ::signal(s, SIG_DFL);
    const rlimit noCore{0, 0};  // SIGQUIT's core would be a file of the folder
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (user &&
        (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 || ::setuid(user->uid) != 0))
      ::_exit(126);
  };
  // A row that ends the program by a signal gives it its source through a
  // pipe, and only the first part of it: the page is begun, and the build
  // waits for the rest of the source until the signal comes.
  int feed[2] = {-1, -1};
  if (f.killWith && !f.lockHeld) {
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
    // Another program's lock on the folder, as flock gives it.
    const int lock =
        f.lockHeld ? ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (f.lockHeld) {
      ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    }
    StartedProgram program(programPath, f.args, dir.Path(), {.input = "", .env = f.env}, inChild);
    std::optional<ProgramRun> alongside;
    if (f.killWith && f.lockHeld) {
      WaitForErr(program, kWaiting);
      ::kill(program.Pid(), f.killWith);
    } else if (f.killWith) {
      ::close(feed[0]);
      WaitForThePage(program.Pid(), dir.Path());
      ::kill(program.Pid(), f.killWith);
    } else if (!f.alongside.empty()) {
      alongside = RunProgram(programPath, f.alongside, dir.Path());
    }
    const ProgramRun r = program.Finish(120);
    if (lock >= 0) ::close(lock);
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

    const Snapshot after = Take(dir.Path());
    Snapshot want = before;
    for (const auto& [name, bytes] : f.changed) {
      // A new file may have any mode; a replaced page keeps its own, and a
      // backup has the old page's.
      Entry e{'f', after.count(name) ? after.at(name).mode : 0u, ""};
      if (before.count(name)) e.mode = before.at(name).mode;
      const std::string page = ChangeFileExt(name, ".htm");
      if (name != page && before.count(page)) e.mode = before.at(page).mode;
      if (f.modes.count(name))
        e.mode = f.modes.at(name) == kDefaultMode ? DefaultMode() : f.modes.at(name);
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
  for (const auto& [fd, file] : streams) ::close(file);
}

class FaultTable : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FaultTable, EveryFileAsItShouldBe) { RunFault(Faults()[GetParam()]); }

// A row's text as a test name: its words run together, each capitalised.
std::string CamelCase(const std::string& what) {
  std::string name;
  bool upper = true;
  for (const char c : what) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

std::string RowName(const ::testing::TestParamInfo<std::size_t>& info) {
  return CamelCase(Faults()[info.param].what);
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

namespace {

// A file system without hard links (exFAT, FAT: USB sticks, some network
// and FUSE file systems): the old page and the older backup stay until the
// new page is complete, a page stands at every moment, and a failed build
// leaves every file as it was. Each case runs with the links failed by the
// shim on the ordinary disk, and on a real exFAT file system where the
// machine allows mounting one.
enum class Without { Shim, ExFat };

// An exFAT image mounted through FUSE inside a test's folder, unmounted at
// the end. Problem() tells why there is none.
class ExFatMount {
 public:
  explicit ExFatMount(const TempDir& dir) : image_(dir.Path("exfat.img")), at_(dir.Path("mnt")) {
    if (::geteuid() != 0) {
      problem_ = "mounting needs root";
      return;
    }
    fs::create_directory(at_);
    { std::ofstream(image_).flush(); }
    fs::resize_file(image_, 32 << 20);
    if (!Ran("/usr/sbin/mkfs.exfat", {image_})) return;
    const ProgramRun loop = RunProgram("/usr/sbin/losetup", {"-f", "--show", image_}, "/");
    if (loop.status != 0) {
      problem_ = "no loop device: " + loop.err;
      return;
    }
    loop_ = loop.out.substr(0, loop.out.find('\n'));
    if (!Ran("/usr/sbin/mount.exfat-fuse", {loop_, at_})) return;
    mounted_ = true;
    // Nothing is put there unless it is the FUSE file system: else the
    // files would land on the disk the test runs on.
    const ProgramRun type = RunProgram("/usr/bin/stat", {"-f", "-c", "%T", at_}, "/");
    if (type.out != "fuseblk\n") problem_ = "the mount is " + type.out;
  }
  ~ExFatMount() {
    if (mounted_) RunProgram("/usr/bin/umount", {at_}, "/");
    if (!loop_.empty()) RunProgram("/usr/sbin/losetup", {"-d", loop_}, "/");
  }
  ExFatMount(const ExFatMount&) = delete;
  ExFatMount& operator=(const ExFatMount&) = delete;

  const std::string& Problem() const { return problem_; }
  const std::string& Path() const { return at_; }

 private:
  bool Ran(const std::string& program, const std::vector<std::string>& args) {
    const ProgramRun r = RunProgram(program, args, "/");
    if (r.status != 0) problem_ = program + ": " + r.err;
    return r.status == 0;
  }

  std::string image_, at_, loop_, problem_;
  bool mounted_ = false;
};

struct NoLinkCase {
  const char* what;
  std::vector<std::string> env = {};  // more for the shim
  rlim_t fileLimit = 0;
  bool killAtCommit = false;  // kill -9 just as the new page goes in
  int status = 0;
  std::string err = "";
  std::map<std::string, std::string> changed = {};
};

const NoLinkCase kNoLinkCases[] = {
    {.what = "a build", .changed = {{"talk.htm", kNewPage}, {"talk.BAK", kOldPage}}},
    {.what = "a disk that fills while the page is written",
     .fileLimit = 4096,
     .status = 1,
     .err = "glenvor-build: talk.txt: Cannot create file talk.htm (File too large)\n"},
    {.what = "kill -9 as the new page goes in",
     .env = {"STOP_RENAME_TO=talk.htm"},
     .killAtCommit = true,
     .status = -1},
    {.what = "a backup that cannot be made",
     .env = {"FAIL_RENAME_TO=talk.BAK:" + std::to_string(EIO)},
     .err = kKeptAside,
     .changed = {{"talk.htm", kNewPage}, {"talk.htm.1", kOldPage}}},
};

class WithoutLinks : public ::testing::TestWithParam<std::tuple<Without, std::size_t>> {};

TEST_P(WithoutLinks, OldFilesStayUntilTheNewPageIsComplete) {
  const auto [without, index] = GetParam();
  const NoLinkCase& c = kNoLinkCases[index];
  const TempDir dir;
  std::optional<ExFatMount> mount;
  std::string folder = dir.Path();
  std::vector<std::string> env = {"LD_PRELOAD="s + FAULT_CALLS};
  if (without == Without::ExFat) {
    mount.emplace(dir);
    if (!mount->Problem().empty()) GTEST_SKIP() << "no exFAT here: " << mount->Problem();
    folder = mount->Path();
  } else {
    env.push_back("FAIL_LINKS=1");
  }
  env.insert(env.end(), c.env.begin(), c.env.end());
  for (const auto& [name, bytes] : std::map<std::string, std::string>{{"talk.txt", Talk(200)},
                                                                      {"style", kStyle},
                                                                      {"template", kTemplate},
                                                                      {"talk.htm", kOldPage},
                                                                      {"talk.BAK", kOlderPage}})
    WriteFileBytes(folder + "/" + name, bytes);
  const Snapshot before = Take(folder);

  const auto limit = [&c] {
    if (!c.fileLimit) return;
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit l{c.fileLimit, c.fileLimit};
    ::setrlimit(RLIMIT_FSIZE, &l);
  };
  StartedProgram program(GLENVOR_BUILD, {"talk.txt"}, folder, {.input = "", .env = env}, limit);
  if (c.killAtCommit) {
    int st = 0;
    ASSERT_EQ(::waitpid(program.Pid(), &st, WUNTRACED), program.Pid());
    ASSERT_TRUE(WIFSTOPPED(st));
    // The moment before the new page goes in: the old files stand.
    const Snapshot now = Take(folder);
    ASSERT_TRUE(now.count("talk.htm")) << "no page at this moment";
    EXPECT_EQ(now.at("talk.htm").bytes, kOldPage);
    EXPECT_EQ(now.at("talk.BAK").bytes, kOlderPage);
    ::kill(program.Pid(), SIGKILL);
  }
  const ProgramRun r = program.Finish(120);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (!c.killAtCommit) {
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, c.status == 0 ? "Done : talk.htm\n" : "");
  }

  Snapshot want = before;
  for (const auto& [name, bytes] : c.changed)
    want[name] = {'f', 0, bytes == kNewPage ? PageOf(folder, {"talk.txt"}) : bytes};
  Snapshot after = Take(folder);
  // A kill -9 gives no chance to remove a named temporary file.
  if (c.killAtCommit)
    std::erase_if(after,
                  [](const auto& e) { return e.first[0] == '.' && e.first.ends_with(".tmp"); });
  std::vector<std::string> wantNames, afterNames;
  for (const auto& [name, e] : want) wantNames.push_back(name);
  for (const auto& [name, e] : after) afterNames.push_back(name);
  EXPECT_EQ(afterNames, wantNames);
  for (const auto& [name, e] : want)
    if (after.count(name)) {
      EXPECT_TRUE(after.at(name).bytes == e.bytes) << name << " holds\n"
                                                   << Shown(after.at(name).bytes);
    }
}

// On a file system that ignores letter case, x.bak and its backup x.BAK
// are one file: the old page would be set aside over itself.
TEST(CaseBlindFolder, APageThatIsItsOwnBackupIsRefused) {
  const TempDir dir;
  const ExFatMount mount(dir);
  if (!mount.Problem().empty()) GTEST_SKIP() << "no exFAT here: " << mount.Problem();
  const std::string folder = mount.Path();
  for (const auto& [name, bytes] : std::map<std::string, std::string>{
           {"talk.txt", Talk(20)}, {"style", kStyle}, {"template", kTemplate}, {"x.bak", kOldPage}})
    WriteFileBytes(folder + "/" + name, bytes);
  const Snapshot before = Take(folder);
  const ProgramRun r = RunProgram(GLENVOR_BUILD, {"-o", "x.bak", "talk.txt"}, folder);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "glenvor-build: talk.txt: x.bak would be the backup of x.bak\n");
  EXPECT_TRUE(Take(folder) == before) << "a file changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutLinks,
                         ::testing::Combine(::testing::Values(Without::Shim, Without::ExFat),
                                            ::testing::Range<std::size_t>(0,
                                                                          std::size(kNoLinkCases))),
                         [](const ::testing::TestParamInfo<WithoutLinks::ParamType>& c) {
                           return (std::get<0>(c.param) == Without::Shim ? "Shim_" : "ExFat_") +
                                  CamelCase(kNoLinkCases[std::get<1>(c.param)].what);
                         });

// kill -9 at either side of the moment the new page goes in leaves hidden
// files behind; the next build in the folder finds them by their unheld
// locks, puts the old page where it belongs and says so.
struct KillCase {
  const char* what;
  std::string rule;      // when the first build sends itself SIGKILL
  std::string pageLeft;  // talk.htm after the kill
  std::string backupMended;
  std::vector<std::string> told;  // what the second build says, in part
};

TEST(KilledCommit, TheNextBuildMendsWhatItLeft) {
  const KillCase cases[] = {
      {"after the new page went in",
       "SIGNAL_AFTER_RENAME_TO=talk.htm:9",
       kNewPage,
       kOldPage,
       {"The old page that an interrupted build left as .talk.htm.", ".old.tmp is now talk.BAK"}},
      {"before the new page went in",
       "SIGNAL_BEFORE_RENAME_TO=talk.htm:9",
       kOldPage,
       kOlderPage,
       {".old.tmp, left by an interrupted build (talk.htm is unchanged)",
        ".tmp, the unfinished page of an interrupted build"}},
  };
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    dir.Put("talk.txt", Talk(200));
    dir.Put("style", kStyle);
    dir.Put("template", kTemplate);
    dir.Put("talk.htm", kOldPage);
    dir.Put("talk.BAK", kOlderPage);
    const std::string page = PageOf(dir.Path(), {"talk.txt"});
    const auto bytes = [&](const std::string& b) { return b == kNewPage ? page : b; };
    const auto hidden = [&dir] {
      std::vector<std::string> names;
      for (const std::string& name : dir.Names())
        if (name[0] == '.') names.push_back(name);
      return names;
    };

    const ProgramRun killed =
        RunProgram(GLENVOR_BUILD, {"talk.txt"}, dir.Path(),
                   {.input = "", .env = {"LD_PRELOAD="s + FAULT_CALLS, c.rule}});
    ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    EXPECT_EQ(dir.Get("talk.htm"), bytes(c.pageLeft));
    EXPECT_EQ(dir.Get("talk.BAK"), kOlderPage);
    const std::vector<std::string> left = hidden();
    ASSERT_FALSE(left.empty()) << "a kill -9 that left nothing tests nothing";

    // The next build, looked at just before its own page goes in.
    StartedProgram next(
        GLENVOR_BUILD, {"talk.txt"}, dir.Path(),
        {.input = "", .env = {"LD_PRELOAD="s + FAULT_CALLS, "STOP_RENAME_TO=talk.htm"}});
    int st = 0;
    ASSERT_EQ(::waitpid(next.Pid(), &st, WUNTRACED), next.Pid());
    ASSERT_TRUE(WIFSTOPPED(st));
    EXPECT_EQ(dir.Get("talk.htm"), bytes(c.pageLeft));
    EXPECT_EQ(dir.Get("talk.BAK"), c.backupMended);
    for (const std::string& name : hidden())
      EXPECT_EQ(std::find(left.begin(), left.end(), name), left.end()) << name << " is still there";
    ::kill(next.Pid(), SIGCONT);
    const ProgramRun r = next.Finish(120);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Done : talk.htm\n");
    for (const std::string& part : c.told) EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
    EXPECT_EQ(hidden(), std::vector<std::string>{});
    EXPECT_EQ(dir.Get("talk.htm"), page);
    EXPECT_EQ(dir.Get("talk.BAK"), bytes(c.pageLeft));
  }
}

// A hangup, Ctrl+C, a quit or a terminate signal at a moment chosen at
// random: the build either stopped with every file as it was, or finished,
// and nothing else is left in the folder. The fixed cases above hit the
// worst moment; this loop finds what they miss.
TEST(RandomSignals, EndABuildBeforeOrAfterButNeverBetween) {
  const std::string source = Talk(3000);
  const TempDir ref;
  ref.Put("talk.txt", source);
  ref.Put("style", kStyle);
  ref.Put("template", kTemplate);
  const std::string page = PageOf(ref.Path(), {"talk.txt"});
  // How long a build takes here: the signals fall within it.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(RunProgram(GLENVOR_BUILD, {"talk.txt"}, ref.Path()).status, 0);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const int signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
  for (int round = 0; round < 60; ++round) {
    const TempDir dir;
    dir.Put("talk.txt", source);
    dir.Put("style", kStyle);
    dir.Put("template", kTemplate);
    dir.Put("talk.htm", kOldPage);
    dir.Put("talk.BAK", kOlderPage);
    const int signal = signals[random() % std::size(signals)];
    const auto at = std::chrono::microseconds(
        std::uniform_int_distribution<std::chrono::microseconds::rep>(0, took.count())(random));
    StartedProgram program(GLENVOR_BUILD, {"talk.txt"}, dir.Path(), {}, [] {
      for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) ::signal(s, SIG_DFL);
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
    });
    // Not a wait for anything: the moment of the signal is the test's input.
    std::this_thread::sleep_for(at);
    ::kill(program.Pid(), signal);
    const ProgramRun r = program.Finish(120);
    SCOPED_TRACE("round " + std::to_string(round) + ", signal " + std::to_string(signal) +
                 " after " + std::to_string(at.count()) + " us");
    ASSERT_FALSE(r.timedOut);
    EXPECT_TRUE(r.status == 0 || r.signal == signal) << r.status << " " << r.signal << r.err;
    const bool finished = dir.Get("talk.htm") == page;
    EXPECT_EQ(dir.Get("talk.htm"), finished ? page : kOldPage);
    EXPECT_EQ(dir.Get("talk.BAK"), finished ? kOldPage : kOlderPage);
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"style", "talk.BAK", "talk.htm", "talk.txt", "template"}));
  }
}

// A build under way keeps its hidden file: another build in the folder
// finds its lock held and leaves it alone.
TEST(KilledCommit, ARunningBuildsFileIsLeftAlone) {
  const TempDir dir;
  dir.Put("talk.txt", Talk(200));
  dir.Put("style", kStyle);
  dir.Put("template", kTemplate);
  dir.Put("talk.htm", kOldPage);
  int feed[2] = {-1, -1};
  ASSERT_EQ(::pipe2(feed, O_CLOEXEC), 0);
  const std::string source = Talk(200);
  const std::string part = source.substr(0, 3000);
  ASSERT_EQ(::write(feed[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
  // Without files that have no name, its page is a named file at once.
  StartedProgram first(GLENVOR_BUILD, {"-", "-o", "talk.htm"}, dir.Path(),
                       {.input = "", .env = {"LD_PRELOAD="s + FAULT_CALLS, "FAIL_LINKS=1"}},
                       [&feed] { ::dup2(feed[0], 0); });
  ::close(feed[0]);
  WaitForThePage(first.Pid(), dir.Path());
  std::string temp;
  for (const std::string& name : dir.Names())
    if (name[0] == '.') temp = name;
  ASSERT_FALSE(temp.empty());

  const ProgramRun second = RunProgram(GLENVOR_BUILD, {"talk.txt"}, dir.Path());
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(dir.Has(temp)) << "the running build's " << temp << " was taken";
  EXPECT_EQ(second.err, "");

  const std::string rest = source.substr(3000);
  ASSERT_EQ(::write(feed[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  ::close(feed[1]);
  const ProgramRun r = first.Finish(120);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(dir.Has(temp));
}

}  // namespace

// Two programs, one settings file: each save keeps what the other stored.
namespace {

std::string OptionsOf(const std::string& base, bool showAll, bool autoOn) {
  return base + "ShowAll=" + (showAll ? "TRUE" : "FALSE") + "\r\n" + base +
         "Auto=" + (autoOn ? "TRUE" : "FALSE") + "\r\n" + base + "TabClr=14671839\r\n" + base +
         "SlideClr=12582911\r\n";
}

// Waits until the program `pid` waits for the lock of `folder` (which this
// test holds): it then has the folder open. False when it has ended.
bool WaitsForALock(pid_t pid, const fs::path& folder) {
  const fs::path canonical = fs::canonical(folder);
  bool waits = false;
  Eventually(
      [&] {
        waits = test::FolderOpenings(canonical, std::to_string(pid)) > 0;
        return waits || !fs::exists("/proc/" + std::to_string(pid) + "/fd");
      },
      std::chrono::minutes(1));
  return waits;
}

TEST(SharedSettings, ASaveStoppedBetweenReadingAndWritingKeepsTheOthersKeys) {
  const TempDir dir;
  dir.Put("talk.txt", Talk(20));
  dir.Put("style", kStyle);
  dir.Put("template", kTemplate);
  // In a folder of its own, so that only the settings save waits for the
  // lock held here, not the page.
  dir.Put("conf/s.conf", kSettings);
  std::optional<FolderLock> held(std::in_place, dir.Path("conf"));
  StartedProgram build(GLENVOR_BUILD, {"--settings", "conf/s.conf", "talk.txt"}, dir.Path());
  EXPECT_TRUE(WaitsForALock(build.Pid(), dir.Path("conf"))) << build.ErrSoFar();
  // Another program's save while this one waits: a key and a comment.
  const std::string theirs = kSettings + "; theirs\r\n" + OptionsOf("other", true, true);
  dir.Put("conf/s.conf", theirs);
  held.reset();
  const ProgramRun r = build.Finish(120);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Get("conf/s.conf"), theirs + OptionsOf("talk", false, false));
}

TEST(SharedSettings, TwoHundredPairsOfSavesAtOnceLoseNothing) {
  const TempDir dir;
  dir.Put("a.txt", Talk(20));
  dir.Put("b.txt", Talk(20));
  dir.Put("style", kStyle);
  dir.Put("template", kTemplate);
  const std::string a = OptionsOf("a", true, false), b = OptionsOf("b", false, true);
  int lost = 0;
  for (int pair = 0; pair < 200; ++pair) {
    dir.Put("s.conf", kSettings);
    StartedProgram first(GLENVOR_BUILD, {"--settings", "s.conf", "--show-all", "a.txt"},
                         dir.Path());
    StartedProgram second(GLENVOR_BUILD, {"--settings", "s.conf", "--auto", "5", "b.txt"},
                          dir.Path());
    const ProgramRun r1 = first.Finish(120), r2 = second.Finish(120);
    ASSERT_EQ(r1.status, 0) << r1.err;
    ASSERT_EQ(r2.status, 0) << r2.err;
    const std::string got = dir.Get("s.conf");
    if (got != kSettings + a + b && got != kSettings + b + a) {
      ++lost;
      ADD_FAILURE() << "pair " << pair << ":\n" << got;
    }
    if (lost > 3) break;
  }
}

}  // namespace

// Stops: every signal that ends a program by default, sent while a read
// stalls (as on a hung network mount, made by the shim) in each step of a
// build, ends glenvor-build by that signal with every file as it was, or as
// the builds finished before it left them (their options saved); a source
// that grows while it is read still has an end; and the limits of the
// system are told as failures.
namespace {

const std::string kStalled = "read stalled\n";
// What the row's folder holds after a.txt's page: its options stored.
const std::string kSettingsWithA = kSettings + OptionsOf("a", false, false);
// Stands for a.txt's page in `changed`.
const std::string kAPage = "\x01 the page of a.txt";

struct StopRow {
  const char* what;
  std::vector<std::string> args = {"talk.txt"};
  std::vector<std::string> env = {};  // for the shim
  int sendAtStall = 0;                // sent once the program's read stalled
  rlim_t fileLimit = 0;               // with SIGXFSZ's default action in place
  // What comes out.
  int status = -1;
  int signal = 0;
  std::string out = "";
  std::string err = "";  // checked where no signal is sent
  std::map<std::string, std::string> changed = {};
  bool sourceGrows = false;  // talk.txt begins as it was and is longer
};

// Two sources with the settings stored: a.txt's page is made, talk.txt's
// read stalls when `signal` comes.
StopRow SecondSourceStalls(const char* what, int signal) {
  return {.what = what,
          .args = {"--settings", "s.conf", "a.txt", "talk.txt"},
          .env = Failing("STALL_READ=talk.txt:1"),
          .sendAtStall = signal,
          .signal = signal,
          .out = "Done : a.htm\n",
          .changed = {{"a.htm", kAPage}, {"s.conf", kSettingsWithA}}};
}

const std::vector<StopRow>& StopRows() {
  static const std::vector<StopRow> rows = {
      SecondSourceStalls("a hangup while a read of the source stalls", SIGHUP),
      SecondSourceStalls("Ctrl+C while a read of the source stalls", SIGINT),
      SecondSourceStalls("a quit signal while a read of the source stalls", SIGQUIT),
      SecondSourceStalls("SIGTERM while a read of the source stalls", SIGTERM),
      {.what = "Ctrl+C while a read of the style stalls",
       .env = Failing("STALL_READ=style:1"),
       .sendAtStall = SIGINT,
       .signal = SIGINT},
      {.what = "SIGTERM while a read of the template stalls",
       .env = Failing("STALL_READ=template:1"),
       .sendAtStall = SIGTERM,
       .signal = SIGTERM},
      // The first reading took the whole source: the second, which writes
      // the page, stalls.
      {.what = "Ctrl+C while the page is written and its source stalls",
       .env = Failing("STALL_READ=talk.txt:2"),
       .sendAtStall = SIGINT,
       .signal = SIGINT},
      // --watch ends on a hangup or a quit as on Ctrl+C: its status tells
      // whether every page was written.
      {.what = "a hangup while a read of --watch's first build stalls",
       .args = {"--watch", "talk.txt"},
       .env = Failing("STALL_READ=talk.txt:1"),
       .sendAtStall = SIGHUP,
       .status = 1},
      {.what = "a quit signal while a read of --watch's first build stalls",
       .args = {"--watch", "talk.txt"},
       .env = Failing("STALL_READ=talk.txt:1"),
       .sendAtStall = SIGQUIT,
       .status = 1},
      // Written to as it is read, the source is read as far as it went when
      // the build began: the page is that text's.
      {.what = "a source that grows while it is read",
       .env = Failing("GROW_ON_READ=talk.txt"),
       .status = 0,
       .out = "Done : talk.htm\n",
       .changed = {{"talk.htm", kNewPage}, {"talk.BAK", kOldPage}},
       .sourceGrows = true},
      {.what = "a file size limit below the page's size",
       .fileLimit = 4096,
       .status = 1,
       .err = "glenvor-build: talk.txt: Cannot create file talk.htm (File too large)\n"},
      {.what = "the system's limit of watched folders reached",
       .args = {"--watch", "talk.txt"},
       .env = Failing("FAIL_INOTIFY_WATCH=" + std::to_string(ENOSPC)),
       .status = 1,
       .err = "glenvor-build: Cannot watch folder . (the system's limit of watched folders is "
              "reached: fs.inotify.max_user_watches)\n"},
  };
  return rows;
}

void RunStop(const StopRow& row) {
  const TempDir dir;
  const std::string talk = Talk(200);
  dir.Put("talk.txt", talk);
  dir.Put("a.txt", Talk(20));
  dir.Put("style", kStyle);
  dir.Put("template", kTemplate);
  dir.Put("talk.htm", kOldPage);
  dir.Put("talk.BAK", kOlderPage);
  dir.Put("s.conf", kSettings);
  const Snapshot before = Take(dir.Path());
  std::map<std::string, std::string> pages = {{kNewPage, PageOf(dir.Path(), {"talk.txt"})},
                                              {kAPage, PageOf(dir.Path(), {"a.txt"})}};

  const rlim_t fileLimit = row.fileLimit;
  StartedProgram program(GLENVOR_BUILD, row.args, dir.Path(), {.input = "", .env = row.env},
                         [fileLimit] {
                           // As a terminal's job: every signal's default
                           // action; no core file for a quit.
                           for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ})
                             ::signal(s, SIG_DFL);
                           const rlimit noCore{0, 0};
                           ::setrlimit(RLIMIT_CORE, &noCore);
                           if (fileLimit) {
                             const rlimit limit{fileLimit, fileLimit};
                             ::setrlimit(RLIMIT_FSIZE, &limit);
                           }
                         });
  if (row.sendAtStall) {
    WaitForErr(program, kStalled);
    ::kill(program.Pid(), row.sendAtStall);
  }
  const ProgramRun r = program.Finish(120);
  ASSERT_FALSE(r.timedOut) << "still running after the time allowed: " << r.err;
  EXPECT_EQ(r.status, row.status) << r.err;
  EXPECT_EQ(r.signal, row.signal) << r.err;
  EXPECT_EQ(r.out, row.out);
  if (!row.sendAtStall) {
    EXPECT_EQ(r.err, row.err);
  }

  Snapshot after = Take(dir.Path());
  Snapshot want = before;
  for (const auto& [name, bytes] : row.changed)
    want[name] = Entry{'f', 0, pages.count(bytes) ? pages[bytes] : bytes};
  if (row.sourceGrows) {
    ASSERT_TRUE(after.count("talk.txt"));
    const std::string& grown = after["talk.txt"].bytes;
    EXPECT_GT(grown.size(), talk.size());
    EXPECT_EQ(grown.substr(0, talk.size()), talk);
    after["talk.txt"] = want["talk.txt"];
  }
  std::vector<std::string> wantNames, afterNames;
  for (const auto& [name, e] : want) wantNames.push_back(name);
  for (const auto& [name, e] : after) afterNames.push_back(name);
  EXPECT_EQ(afterNames, wantNames);
  for (const auto& [name, e] : want) {
    if (!after.count(name)) continue;
    EXPECT_TRUE(after[name].bytes == e.bytes) << name << " holds\n"
                                              << Shown(after[name].bytes) << "\nnot\n"
                                              << Shown(e.bytes);
  }
}

std::string StopRowName(const ::testing::TestParamInfo<std::size_t>& row) {
  return CamelCase(StopRows()[row.param].what);
}

class Stops : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Stops, EndAsTheyShould) { RunStop(StopRows()[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Rows, Stops, ::testing::Range(std::size_t{0}, StopRows().size()),
                         StopRowName);

}  // namespace
