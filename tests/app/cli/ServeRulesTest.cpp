// --serve's rules without a socket: the Host check, which paths may name a
// file, what a file is served as, and the served page's added script.

#include "app/cli/ServeRules.h"

#include <gtest/gtest.h>

using namespace glenvor::cli;

namespace {

TEST(ServeRules, OnlyThisServersOwnNamesAreLetIn) {
  const struct {
    const char* host;
    bool allowed;
  } cases[] = {
      {"127.0.0.1:8123", true},
      {"localhost:8123", true},
      {"LocalHost:8123", true},
      {"127.0.0.1", false},  // no port: not as a browser reaching us sends it
      {"localhost:8124", false},
      {"127.0.0.1:81230", false},
      {"evil.example:8123", false},  // DNS rebinding: the site's own name
      {"localhost.evil.example:8123", false},
      {"127.0.0.1.evil.example:8123", false},
      {"x127.0.0.1:8123", false},
      {":8123", false},
      {"", false},
      {"[::1]:8123", false},  // not listened on
  };
  for (const auto& c : cases) EXPECT_EQ(HostAllowed(c.host, 8123), c.allowed) << c.host;
}

// An empty string names the folder itself, while nullopt refuses the path. Repeated and trailing
// slashes vanish, so "//pics///a.jpg" becomes "pics/a.jpg". Dot segments are not resolved but
// refused, even in "/pics/..", which would not leave the folder.
TEST(ServeRules, RequestPathsInsideTheFolderOnly) {
  const struct {
    // A std::string because one case holds a NUL byte: its length of 4 keeps the "b" after the
    // NUL, where a C string would end at "/a" and look like a good path.
    std::string path;
    std::optional<std::string> relative;
  } cases[] = {
      {"/", ""},
      {"/talk.htm", "talk.htm"},
      {"/pics/a b.jpg", "pics/a b.jpg"},
      {"//pics///a.jpg", "pics/a.jpg"},
      {"/pics/", "pics"},
      {"/../etc/passwd", std::nullopt},
      {"/pics/../../x", std::nullopt},
      {"/pics/..", std::nullopt},
      {"/./talk.htm", std::nullopt},
      {"/.git/config", std::nullopt},
      {"/pics/.hidden.jpg", std::nullopt},
      {"/.glenvor-live", std::nullopt},
      {"/a..b.jpg", "a..b.jpg"},  // dots inside a name are no step up
      {std::string("/a\0b", 4), std::nullopt},
      {"talk.htm", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RelativeRequestPath(c.path), c.relative) << c.path;
}

// The folder is passed without a trailing slash. Matching its 12 characters is not enough, as
// "/home/u/talkother/a.jpg" has them too: a slash and a name must follow.
TEST(ServeRules, ResolvedFilesStayInsideAndVisible) {
  const struct {
    const char* real;
    bool servable;
  } cases[] = {
      {"/home/u/talk/talk.htm", true},
      {"/home/u/talk/pics/a.jpg", true},
      {"/home/u/talk", false},  // the folder itself
      {"/home/u/talk/", false},
      {"/home/u/talkother/a.jpg", false},  // a neighbour sharing the prefix
      {"/home/u/secret.txt", false},
      {"/etc/passwd", false},
      {"/home/u/talk/.ssh/id", false},
      {"/home/u/talk/pics/.x.jpg", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ServableRealPath("/home/u/talk", c.real), c.servable) << c.real;
}

// The extension is matched without regard to case and only in the last path component: the dot in
// "dir.d/noext" belongs to the folder, so that file counts as having none.
TEST(ServeRules, ContentTypes) {
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"a.jpg", "image/jpeg"},
      {"pics/A.JPEG", "image/jpeg"},
      {"b.svg", "image/svg+xml"},
      {"s.css", "text/css"},
      {"f.woff2", "font/woff2"},
      {"t.htm", "text/html"},
      {"noext", "application/octet-stream"},
      {"dir.d/noext", "application/octet-stream"},
      {"x.exe", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(ContentTypeOf(c.name), c.type) << c.name;
}

// Browsers let a charset in the HTTP header override the page's meta tag, so a wrong one here
// would garble the text. A UTF-8 byte order mark counts as a declaration; a missing or unknown
// charset leaves the header without one.
TEST(ServeRules, ThePageIsServedInTheCharsetItDeclares) {
  const struct {
    std::string page;
    const char* type;
  } cases[] = {
      {"<html><head><meta charset=\"utf-8\">", "text/html; charset=utf-8"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">",
       "text/html; charset=shift_jis"},
      {"<meta charset=windows-1252>", "text/html; charset=windows-1252"},
      {"\xEF\xBB\xBF<html>", "text/html; charset=utf-8"},
      {"<html><head><title>none</title>", "text/html"},
      {"<meta charset=\"no-such-thing\">", "text/html"},
  };
  for (const auto& c : cases) EXPECT_EQ(PageContentType(c.page), c.type) << c.page;
}

TEST(ServeRules, TheServedPageIsThePageWithTheScriptAfterIt) {
  const std::string page = "<html><body>\r\n<p>x</p>\r\n</body></html>\r\n";
  const std::string served = WithReloadScript(page, 42);
  ASSERT_GT(served.size(), page.size());
  EXPECT_EQ(served.substr(0, page.size()), page);
  const std::string added = served.substr(page.size());
  EXPECT_NE(added.find("var built = 42;"), std::string::npos);
  EXPECT_NE(added.find(std::string("new EventSource(\"") + kLivePath + "\")"), std::string::npos);
  // One script element, closed once, and nothing that polls.
  EXPECT_EQ(added.find("</script>"), added.rfind("</script>"));
  EXPECT_EQ(added.find("setInterval"), std::string::npos);
  // UTF-16 would read the script's bytes as something else: left alone.
  const std::string utf16("\xFF\xFE<\0h\0", 6);
  EXPECT_EQ(WithReloadScript(utf16, 1), utf16);
  EXPECT_NE(PlaceholderPage(7).find("var built = 7;"), std::string::npos);
}

TEST(ServeRules, AnEventCarriesAnyMessageOnOneDataLine) {
  // The failure is the second argument and the frame key the third, but the JSON has them the
  // other way round.
  EXPECT_EQ(StateEvent(3, "", "00ff"),
            "event: state\ndata: {\"built\":3,\"frame\":\"00ff\",\"failure\":\"\"}\n\n");
  // In an event stream a line feed or carriage return ends the field, so a raw one in the message
  // would cut the JSON apart. Both come out escaped, as does "<".
  const std::string event =
      StateEvent(4, "glenvor-build: a.txt: \"x\"\\y\nline two\r\x01</script>", "");
  EXPECT_EQ(event,
            "event: state\ndata: {\"built\":4,\"frame\":\"\",\"failure\":\"glenvor-build: a.txt: "
            "\\\"x\\\"\\\\y\\nline two\\u000d\\u0001\\u003c/script>\"}\n\n");
}

TEST(ServeRules, TheFrameKeyTellsPagesThatDifferInSlidesOnly) {
  const auto page = [](const std::string& head, const std::string& slides) {
    return "<html><head>" + head + "</head><body>\r\n<form name=\"tabform\">\r\n<script>\r\n" +
           slides + "var ts = new tabstrip();\r\nts.add(t1);\r\nts.write();\r\n</script>\r\n";
  };
  const std::string one = "var pane1 = \"<h2>A</h2>\";\r\n";
  const std::string two = "var pane1 = \"<h2>A!</h2>\";\r\nvar pane2 = \"<h2>B</h2>\";\r\n";
  const std::string key = FrameKey(page("<title>T</title>", one));
  // Stops here on an empty key, since two empty keys would pass the equality check below without
  // telling anything.
  ASSERT_EQ(key.size(), 16U);
  EXPECT_EQ(FrameKey(page("<title>T</title>", two)), key);
  EXPECT_NE(FrameKey(page("<title>U</title>", one)), key);
  // Bytes moved from the heading into the slide lines are no slide change.
  EXPECT_NE(FrameKey(page("<title>T</title>\r\n", one)), key);
  EXPECT_EQ(FrameKey("<html><body>no slides</body></html>"), "");
  // The key written into the served page is the one FrameKey gives for the page before the script
  // is added.
  EXPECT_NE(WithReloadScript(page("", one), 1).find("var frame = \"" + FrameKey(page("", one))),
            std::string::npos);
}

}  // namespace
