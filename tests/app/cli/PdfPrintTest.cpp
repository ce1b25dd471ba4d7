// Finding the browser and the command line it prints a page with (the
// printing itself is checked on the real browser in BuildPdfTest).

#include "app/cli/PdfPrint.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/cli/Process.h"
#include "support/TempDir.h"

using namespace glenvor::cli;

namespace {

TEST(PdfPrint, FileUrlEncodesEveryByteButTheSafeOnes) {
  EXPECT_EQ(FileUrl("/talks/a-b_c.d~/Page1.htm"), "file:///talks/a-b_c.d~/Page1.htm");
  EXPECT_EQ(FileUrl("/my talks/50%#?;\xC3\xA9\xFF.htm"),
            "file:///my%20talks/50%25%23%3F%3B%C3%A9%FF.htm");
}

TEST(PdfPrint, BrowserCommandOwnProfileAndSandboxOffOnlyForRoot) {
  const std::vector<std::string> common = {"--disable-gpu",
                                           "--no-first-run",
                                           "--disable-background-networking",
                                           "--disable-component-update",
                                           "--disable-sync",
                                           "--no-pdf-header-footer",
                                           "--user-data-dir=/tmp/p",
                                           "--print-to-pdf=/o/a.pdf",
                                           "file:///o/a.htm"};
  std::vector<std::string> user = {"/usr/bin/chromium", "--headless"};
  user.insert(user.end(), common.begin(), common.end());
  std::vector<std::string> root = {"/usr/bin/chromium", "--headless", "--no-sandbox"};
  root.insert(root.end(), common.begin(), common.end());
  EXPECT_EQ(BrowserCommand("/usr/bin/chromium", "file:///o/a.htm", "/o/a.pdf", "/tmp/p", false),
            user);
  EXPECT_EQ(BrowserCommand("/usr/bin/chromium", "file:///o/a.htm", "/o/a.pdf", "/tmp/p", true),
            root);
}

TEST(PdfPrint, FindsTheBrowserOnThePath) {
  const glenvor::test::TempDir dir;
  const auto program = [&](const std::string& name, mode_t mode) {
    dir.Put(name, "#!/bin/sh\n");
    ::chmod(dir.Path(name).c_str(), mode);
  };
  program("one/google-chrome", 0755);
  program("two/chromium-browser", 0755);
  program("two/chromium", 0644);  // not executable
  program("one/mybrowser", 0755);
  const std::string path = dir.Path("none") + ":" + dir.Path("one") + ":" + dir.Path("two");
  const struct {
    std::optional<std::string> chosen;
    std::string pathList;
    std::optional<std::string> want;
  } cases[] = {
      // chromium-browser comes before google-chrome, wherever they lie.
      {std::nullopt, path, dir.Path("two") + "/chromium-browser"},
      {std::nullopt, dir.Path("one"), dir.Path("one") + "/google-chrome"},
      {std::nullopt, dir.Path("none"), std::nullopt},
      {std::nullopt, "", std::nullopt},
      {"mybrowser", path, dir.Path("one") + "/mybrowser"},
      {dir.Path("one/mybrowser"), "", dir.Path("one/mybrowser")},
      {dir.Path("two/chromium"), path, std::nullopt},
      {"absent", path, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindBrowser(c.chosen, c.pathList), c.want) << c.chosen.value_or("(none)");
}

TEST(PdfPrint, ABrowserThatWritesNothingLeavesThePdfAsItWas) {
  const glenvor::test::TempDir dir;
  dir.Put("fails", "#!/bin/sh\necho 'no display here' >&2\nexit 3\n");
  dir.Put("silent", "#!/bin/sh\nexit 0\n");
  ::chmod(dir.Path("fails").c_str(), 0755);
  ::chmod(dir.Path("silent").c_str(), 0755);
  dir.Put("a.htm", "<p>page</p>");
  dir.Put("a.pdf", "old pdf");
  const struct {
    std::string browser, reason;
  } cases[] = {
      {dir.Path("fails"), dir.Path("fails") + " ended with status 3: no display here"},
      {dir.Path("silent"), dir.Path("silent") + " wrote no PDF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintToPdf(c.browser, dir.Path("a.htm"), dir.Path("a.pdf")), c.reason);
    EXPECT_EQ(dir.Get("a.pdf"), "old pdf");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.htm", "a.pdf", "fails", "silent"}));
  }
}

}  // namespace
