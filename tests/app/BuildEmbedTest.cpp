// glenvor-build --embed run as a program: the page carries the talk's files,
// tells what it could not take in, and is unchanged without the option.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder/Embed.h"
#include "support/Deck.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

using namespace glenvor;
using namespace glenvor::test;

namespace {

// Builds a small talk in a temporary folder, runs glenvor-build on it as a separate program, and
// compares the status, the messages and the page written with what --embed should give. The
// fixture puts style and template in the folder the program runs in, and the talk, its pictures
// and its sheets in talk/ below it. A test that needs other files writes them over the fixture's
// before it calls Run, and reads the page back only after Run has returned.
const std::string kJpeg("\xff\xd8\xff\xe0jpeg", 8);
const std::string kPng("\x89PNG\r\n\x1a\n", 8);

std::string Data(const char* type, const std::string& bytes) {
  return std::string("data:") + type + ";base64," + Base64(bytes);
}

// Moves on by one character after each hit, so overlapping ones count too: "aa" is found twice in
// "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

class BuildEmbed : public ::testing::Test {
 protected:
  void SetUp() override {
    // The style lies above talk/, yet pics/bg.png is put under talk/: references in the style
    // count from the folder of the page they end up in, not from the style's own.
    dir_.Put("style", "body{background:url(pics/bg.png)}\r\n");
    dir_.Put("template", kTemplate);
    // All three get the same bytes, so a single address counted three times covers them.
    for (const char* button : {"next.jpg", "prev.jpg", "showall.jpg"})
      dir_.Put(std::string("talk/") + button, kJpeg);
    dir_.Put("talk/pics/bg.png", kPng);
    dir_.Put("talk/pics/a.png", kPng + "a");
    // The sheet's reference counts from css/, so ../pics/a.png leads to talk/pics/a.png.
    dir_.Put("talk/css/deck.css", "h1{background:url(../pics/a.png)}\n");
    // A sheet taken into a slide goes through the slide's escaping.
    dir_.Put("talk/css/quote.css", "p::before{content:\"a\\\\b\"}\n");
    dir_.Put("talk/talk.txt",
             "<H1>Birds</H1>\r\n"
             "<link rel=stylesheet href=css/deck.css>\r\n"
             "------\r\n"
             "Robins\r\n"
             "<img src=\"pics/a.png\"> red\r\n"
             "<link rel=stylesheet href=\"css/quote.css\">\r\n"
             "\r\n"
             "Wrens\r\n"
             "Tiny\r\n");
  }
  ProgramRun Run(const std::vector<std::string>& args, const ProgramSetup& setup = {}) {
    return RunProgram(GLENVOR_BUILD, args, dir_.Path(), setup);
  }

  TempDir dir_;
};

TEST_F(BuildEmbed, ThePageCarriesTheTalksFiles) {
  const ProgramRun run = Run({"--embed", "--show-all", "talk/talk.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string page = dir_.Get("talk/talk.htm");
  const std::string jpeg = Data("image/jpeg", kJpeg);
  EXPECT_EQ(Count(page, "<img src='" + jpeg + "'>"), 3U) << page;
  EXPECT_NE(page.find("body{background:url(" + Data("image/png", kPng) + ")}"), std::string::npos);
  const std::string a = Data("image/png", kPng + "a");
  EXPECT_NE(page.find("<style>h1{background:url(" + a + ")}</style>\r\n<table"), std::string::npos)
      << "a heading line";
  EXPECT_NE(page.find("<img src=\\\"" + a + "\\\"> red"), std::string::npos) << "a slide";
  // The sheet has two backslashes between a and b; the slide's escaping doubles them to four and
  // puts one before each quote.
  EXPECT_NE(page.find(R"(<style>p::before{content:\"a\\\\b\"}</style>)"), std::string::npos)
      << "escaped in its slide";
  for (const char* ref : {".jpg", "pics/", ".css"})
    EXPECT_EQ(page.find(ref), std::string::npos) << ref;
}

TEST_F(BuildEmbed, WithoutTheOptionNothingChanges) {
  const ProgramRun run = Run({"--show-all", "talk/talk.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = dir_.Get("talk/talk.htm");
  EXPECT_EQ(page.find("data:"), std::string::npos);
  EXPECT_NE(page.find("<img src='next.jpg'>"), std::string::npos);
  EXPECT_NE(page.find("<link rel=stylesheet href=css/deck.css>\r\n"), std::string::npos);
  EXPECT_NE(page.find("body{background:url(pics/bg.png)}"), std::string::npos);
}

TEST_F(BuildEmbed, WhatCannotBeTakenInIsNamedAndLeft) {
  // This file exists, so it is refused for its place and not because it is missing.
  dir_.Put("outside.png", kPng);
  // gone.png stands first and last but is named once in the messages, which follow the order of
  // first appearance.
  dir_.Put("talk/talk.txt",
           "<H1>Birds</H1>\r\n"
           "------\r\n"
           "Robins\r\n"
           "<img src=\"pics/gone.png\"><img src=\"https://example.org/r.png\">\r\n"
           "<img src=\"../outside.png\"><img src=\"pics/gone.png\">\r\n");
  const ProgramRun run = Run({"--embed", "talk/talk.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "glenvor-build: talk/talk.txt: cannot embed pics/gone.png (No such file or "
            "directory); the page still refers to it\n"
            "glenvor-build: talk/talk.txt: cannot embed https://example.org/r.png (not a file "
            "of the talk's folder; nothing is fetched); the page still refers to it\n"
            "glenvor-build: talk/talk.txt: cannot embed ../outside.png (outside the talk's "
            "folder); the page still refers to it\n");
  const std::string page = dir_.Get("talk/talk.htm");
  EXPECT_NE(page.find(R"(<img src=\"../outside.png\">)"), std::string::npos);

  const ProgramRun quiet = Run({"--embed", "--quiet", "talk/talk.txt"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
}

// The picture has four fifths of kLargeEmbeddedPage, and base64 makes three bytes into four
// characters: 4/5 * 4/3 = 16/15, so the page goes just past that size although the file alone
// stays below it.
TEST_F(BuildEmbed, ALargePageIsTold) {
  // Once in the page, as a third more in base64: 22 MB.
  dir_.Put("talk/pics/bg.png", std::string(kLargeEmbeddedPage / 5 * 4, 'x'));
  const ProgramRun run = Run({"--embed", "talk/talk.txt"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("talk/talk.txt: the page is 22 MB with what it embeds"), std::string::npos)
      << run.err;
}

// Standard input has no folder of its own: the page's is the talk's.
TEST_F(BuildEmbed, StandardInputTakesFromThePagesFolder) {
  const ProgramSetup setup{dir_.Get("talk/talk.txt"), {}};
  const ProgramRun run = Run({"--embed", "-o", "talk/out.htm", "-"}, setup);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Would fail if pics/a.png were looked for in the folder the program runs in, which has no
  // pics/.
  EXPECT_EQ(dir_.Get("talk/out.htm").find("pics/"), std::string::npos);
}

}  // namespace
