// The program's own settings as a user who is not root sees them (root
// ignores file permissions): a stand-in program, copied into a folder as an
// install would put it, runs as "nobody" when the test runs as root, or as
// the test's own user otherwise.

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "util/Files.h"
#include "util/TextUtil.h"

namespace glenvor {
namespace {

namespace fs = std::filesystem;

const char* const kSetpriv = "/usr/bin/setpriv";
const char* const kEnv = "/usr/bin/env";

bool AsRoot() { return ::geteuid() == 0; }

// A folder the user running the probe cannot write: root's own for
// "nobody", one without write permission for the test's own user.
const fs::perms kLocked = AsRoot() ? fs::perms(0755) : fs::perms(0555);
const fs::perms kOpen = fs::perms(0777);

struct Case {
  const char* what;
  fs::perms bin;                                            // the program's folder
  std::vector<std::pair<std::string, std::string>> before;  // file, content
  fs::perms besideMode;                                     // of bin/glenvor.conf, when given
  const char* xdg;  // XDG_CONFIG_HOME below the root; "" unset
  int status;
  std::string out;                                         // $BIN and $HOME stand for the folders
  std::vector<std::pair<std::string, std::string>> after;  // file, content
};

// The home folder and all in it belong to the user.
void GiveToNobody(const std::string& home) {
  const passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  std::vector<std::string> paths{home};
  for (const auto& entry : fs::recursive_directory_iterator(home))
    paths.push_back(entry.path().string());
  for (const std::string& path : paths)
    ASSERT_EQ(::lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << path;
}

class SettingsAsUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (AsRoot() && (::access(kSetpriv, X_OK) != 0 || ::getpwnam("nobody") == nullptr))
      GTEST_SKIP() << "running as root without setpriv or the user nobody: the permission "
                      "cases cannot be run as a user who is not root";
  }

  // Runs one case from a fresh folder; the probe writes "value".
  void Run(const Case& c) {
    SCOPED_TRACE(c.what);
    test::TempDir temp;
    const std::string root = temp.Path();
    const std::string bin = temp.Path("bin"), home = temp.Path("home");
    fs::create_directories(bin);
    fs::create_directories(home);
    fs::create_directories(temp.Path("locked"));
    fs::copy_file(GLENVOR_SETTINGS_PROBE, bin + "/glenvor");
    fs::permissions(bin + "/glenvor", fs::perms(0755));
    for (const auto& [name, content] : c.before) temp.Put(name, content);
    if (fs::exists(bin + "/glenvor.conf")) fs::permissions(bin + "/glenvor.conf", c.besideMode);
    fs::permissions(root, fs::perms(0755));
    if (AsRoot()) GiveToNobody(home);
    fs::permissions(temp.Path("locked"), kLocked);
    fs::permissions(bin, c.bin);

    std::vector<std::string> args;
    if (AsRoot()) args = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", kEnv};
    args.insert(args.end(), {"-i", "HOME=" + home});
    if (*c.xdg) args.push_back(std::string("XDG_CONFIG_HOME=") + root + "/" + c.xdg);
    args.insert(args.end(), {bin + "/glenvor", "value"});
    const test::ProgramRun run = test::RunProgram(AsRoot() ? kSetpriv : kEnv, args, root);

    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out,
              ReplaceAll(ReplaceAll(ReplaceAll(c.out, "$BIN", bin), "$HOME", home), "$ROOT", root));
    for (const auto& [name, content] : c.after) {
      if (content.empty())
        EXPECT_FALSE(fs::exists(temp.Path(name))) << name;
      else
        EXPECT_EQ(FileExists(temp.Path(name)) ? temp.Get(name) : "(none)", content) << name;
    }
    // The test's own user needs its folders back to remove them.
    fs::permissions(bin, fs::perms(0755));
    fs::permissions(temp.Path("locked"), fs::perms(0755));
  }
};

TEST_F(SettingsAsUserTest, InstalledAndPortableCopies) {
  const std::string stored = "; mine\r\nKey=old\r\nOther=1\r\n";
  const std::string saved = "; mine\r\nKey=value\r\nOther=1\r\n";
  const Case cases[] = {
      {"installed, first start: the user's file is made with its folders",
       kLocked,
       {},
       {},
       "home/cfg",
       0,
       "info: Warning|The configuration file \"$HOME/cfg/glenvor/glenvor.conf\" cannot be "
       "found\nread: $HOME/cfg/glenvor/glenvor.conf\nsave: $HOME/cfg/glenvor/glenvor.conf\nKey=\n",
       {{"home/cfg/glenvor/glenvor.conf", "Key=value\r\n"}, {"bin/glenvor.conf", ""}}},
      {"installed, XDG_CONFIG_HOME unset: ~/.config",
       kLocked,
       {},
       {},
       "",
       0,
       "info: Warning|The configuration file \"$HOME/.config/glenvor/glenvor.conf\" cannot be "
       "found\nread: $HOME/.config/glenvor/glenvor.conf\nsave: "
       "$HOME/.config/glenvor/glenvor.conf\nKey=\n",
       {{"home/.config/glenvor/glenvor.conf", "Key=value\r\n"}}},
      {"installed with a read-only file beside: it starts the user's",
       kLocked,
       {{"bin/glenvor.conf", stored}},
       fs::perms(0444),
       "home/cfg",
       0,
       "read: $BIN/glenvor.conf\nsave: $HOME/cfg/glenvor/glenvor.conf\nKey=old\n",
       {{"home/cfg/glenvor/glenvor.conf", saved}, {"bin/glenvor.conf", stored}}},
      {"installed, the user's file exists: it is read, not the one beside",
       kLocked,
       {{"bin/glenvor.conf", stored}, {"home/cfg/glenvor/glenvor.conf", "Key=mine\r\n"}},
       fs::perms(0444),
       "home/cfg",
       0,
       "read: $HOME/cfg/glenvor/glenvor.conf\nsave: $HOME/cfg/glenvor/glenvor.conf\nKey=mine\n",
       {{"home/cfg/glenvor/glenvor.conf", "Key=value\r\n"}, {"bin/glenvor.conf", stored}}},
      {"installed with a file beside that the user may write: kept there",
       kLocked,
       {{"bin/glenvor.conf", stored}},
       fs::perms(0666),
       "home/cfg",
       0,
       "read: $BIN/glenvor.conf\nsave: $BIN/glenvor.conf\nKey=old\n",
       {{"bin/glenvor.conf", saved}, {"home/cfg", ""}}},
      {"portable: the program's folder can be written",
       kOpen,
       {},
       {},
       "home/cfg",
       0,
       "info: Warning|The configuration file \"$BIN/glenvor.conf\" cannot be found\nread: "
       "$BIN/glenvor.conf\nsave: $BIN/glenvor.conf\nKey=\n",
       {{"bin/glenvor.conf", "Key=value\r\n"}, {"home/cfg", ""}}},
      {"nowhere to save: the reason is told",
       kLocked,
       {},
       {},
       "locked/cfg",
       1,
       "info: Warning|The configuration file \"$ROOT/locked/cfg/glenvor/glenvor.conf\" cannot be "
       "found\nread: $ROOT/locked/cfg/glenvor/glenvor.conf\nsave: "
       "$ROOT/locked/cfg/glenvor/glenvor.conf\nKey=\nerror: Cannot create file "
       "$ROOT/locked/cfg/glenvor/glenvor.conf (Permission denied)\n",
       {{"locked/cfg", ""}}},
  };
  for (const Case& c : cases) Run(c);
}

}  // namespace
}  // namespace glenvor
