// The embedding of a page's local files: which references are taken in,
// how each is written, and what is left with a note.

#include "builder/Embed.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

using namespace glenvor;
using namespace glenvor::test;

namespace {

TEST(Embed, Base64) {
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xff\x00\x80\xfb", 4), "/wCA+w=="},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64(c.bytes), c.text) << c.bytes;
}

TEST(Embed, TypeByExtension) {
  const struct {
    const char* name;
    const char* type;
  } cases[] = {
      {"a.png", "image/png"},
      {"pics/A.JPG", "image/jpeg"},
      {"b.jpeg", "image/jpeg"},
      {"c.svg", "image/svg+xml"},
      {"d.css", "text/css"},
      {"e.woff2", "font/woff2"},
      {"x.tar.gz", ""},
      {"id_rsa", ""},
      {".png", ""},
      {"dir.png/readme", ""},
      {"notes.txt", ""},
      {"f.webp", "image/webp"},
  };
  for (const auto& c : cases) EXPECT_EQ(EmbedType(c.name), c.type) << c.name;
}

class Embedding : public ::testing::Test {
 protected:
  void SetUp() override {
    talk_.Put("pics/a.png", kPng);
    talk_.Put("pics/a b.png", kPng);
    talk_.Put("style/s.css", "p {\n background: url(\"../pics/a.png\") }\r\n.q{}");
    talk_.Put("style/end.css", "p{}</style><script>x()</script>");
    talk_.Put(".hidden/h.png", kPng);
    talk_.Put("secret.txt", "key");
    other_.Put("out.png", kPng);
    ASSERT_EQ(::symlink(other_.Path("out.png").c_str(), talk_.Path("out.png").c_str()), 0);
    ASSERT_EQ(::symlink("pics/a.png", talk_.Path("link.png").c_str()), 0);
    // Read, it would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(talk_.Path("pics/pipe.png").c_str(), 0600), 0);
  }

  // One HTML text, taken in from the talk's folder.
  std::string Html(const std::string& text, std::vector<std::string>* notes = nullptr) {
    Embedder embed(talk_.Path());
    HtmlIn in = HtmlIn::Text;
    std::string out = embed.Html(text, in, "\n");
    if (notes) *notes = embed.Notes();
    return out;
  }

  static constexpr std::string_view kPng{"\x89PNG\r\n\x1a\n\0x", 10};
  const std::string pngData = "data:image/png;base64," + Base64(kPng);
  TempDir talk_;
  TempDir other_;
};

TEST_F(Embedding, TakesInWhatThePageLoads) {
  const std::string& d = pngData;
  const struct {
    std::string in, out;
  } cases[] = {
      {R"(<img src="pics/a.png">)", R"(<img src=")" + d + R"(">)"},
      {"<P>x<IMG alt='a b' SRC=pics/a.png>y", "<P>x<IMG alt='a b' SRC=" + d + ">y"},
      {"<img src='pics/a%20b.png?v=2#top'/>", "<img src='" + d + "'/>"},
      {R"(<img src="link.png">)", R"(<img src=")" + d + R"(">)"},
      {R"(<img src="./pics/../pics/a.png">)", R"(<img src=")" + d + R"(">)"},
      {R"(<div style="background:url('pics/a.png') no-repeat">)",
       R"(<div style="background:url()" + d + R"() no-repeat">)"},
      {"<style>p{background:URL( pics/a.png )}</style>url(pics/a.png)",
       "<style>p{background:url(" + d + ")}</style>url(pics/a.png)"},
      {R"(<link rel="Stylesheet alternate" href="style/s.css" media="print">)",
       "<style media=\"print\">p {\n background: url(" + d + ") }\n.q{}</style>"},
      // Not loaded by the page, or not a file: left alone, without a note.
      {R"(<link rel=icon href="pics/a.png">)", R"(<link rel=icon href="pics/a.png">)"},
      {R"(<a href="pics/a.png">a</a>)", R"(<a href="pics/a.png">a</a>)"},
      {R"(<img src="data:image/gif;base64,R0lG">)", R"(<img src="data:image/gif;base64,R0lG">)"},
      {R"(<img src="">)", R"(<img src="">)"},
      {"p{x:myurl(pics/a.png)}", "p{x:myurl(pics/a.png)}"},
      // A script's text and a comment are no page content.
      {R"(<script>s = "<img src='pics/a.png'>";</script>)",
       R"(<script>s = "<img src='pics/a.png'>";</script>)"},
      {R"(<!-- <img src="pics/a.png"> -->)", R"(<!-- <img src="pics/a.png"> -->)"},
      // A tag that does not end in the text is passed on as it is.
      {R"(<img src="pics/a.png")", R"(<img src="pics/a.png")"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> notes;
    EXPECT_EQ(Html(c.in, &notes), c.out) << c.in;
    EXPECT_TRUE(notes.empty()) << c.in << ": " << (notes.empty() ? "" : notes[0]);
  }
}

TEST_F(Embedding, LeavesWhatItCannotTakeInWithANote) {
  const struct {
    const char* ref;
    const char* why;
  } cases[] = {
      {"pics/missing.png", "No such file or directory"},
      {"https://example.org/a.png", "nothing is fetched"},
      {"//example.org/a.png", "nothing is fetched"},
      {"file:///etc/a.png", "nothing is fetched"},
      {"out.png", "outside the talk's folder"},
      {"../x.png", ""},
      {".hidden/h.png", "a hidden file"},
      {"secret.txt", "not a picture, style sheet or font"},
      {"pics", "not a picture, style sheet or font"},
      {"pics/pipe.png", "not a regular file"},
  };
  for (const auto& c : cases) {
    const std::string tag = std::string("<img src=\"") + c.ref + "\">";
    std::vector<std::string> notes;
    EXPECT_EQ(Html(tag + tag, &notes), tag + tag) << c.ref;
    ASSERT_EQ(notes.size(), 1U) << c.ref;  // once for each reference
    EXPECT_NE(notes[0].find(std::string("cannot embed ") + c.ref + " ("), std::string::npos)
        << notes[0];
    EXPECT_NE(notes[0].find(c.why), std::string::npos) << notes[0];
  }
  // A style sheet link that cannot be taken in stays a link.
  const struct {
    const char* tag;
    const char* why;
  } links[] = {
      {R"(<link rel="stylesheet" href="style/end.css">)", "would end the style element"},
      {R"(<link rel="stylesheet" href="pics/a.png">)", "not a style sheet"},
      {R"(<link rel="stylesheet" href="style/none.css">)", "No such file"},
  };
  for (const auto& l : links) {
    std::vector<std::string> notes;
    EXPECT_EQ(Html(l.tag, &notes), l.tag);
    ASSERT_EQ(notes.size(), 1U) << l.tag;
    EXPECT_NE(notes[0].find(l.why), std::string::npos) << notes[0];
  }
}

// A style element or a script may run over several lines of the heading or
// the slides.
TEST_F(Embedding, KnowsWhereALineStartsFromTheLinesBefore) {
  Embedder embed(talk_.Path());
  HtmlIn in = HtmlIn::Text;
  EXPECT_EQ(embed.Html("<style>", in, "\n"), "<style>");
  EXPECT_EQ(in, HtmlIn::Style);
  EXPECT_EQ(embed.Html("p{background:url(pics/a.png)}", in, "\n"),
            "p{background:url(" + pngData + ")}");
  EXPECT_EQ(embed.Html("</style><script>", in, "\n"), "</style><script>");
  EXPECT_EQ(in, HtmlIn::Script);
  EXPECT_EQ(embed.Html("a = '<img src=pics/a.png>'", in, "\n"), "a = '<img src=pics/a.png>'");
  EXPECT_EQ(embed.Html("</script><img src=pics/a.png>", in, "\n"),
            "</script><img src=" + pngData + ">");
  EXPECT_EQ(in, HtmlIn::Text);
  EXPECT_TRUE(embed.Notes().empty());
}

// The style text's references and a linked sheet's are resolved from their
// own folders; a sheet's lines are joined as asked (a slide is one line).
TEST_F(Embedding, ResolvesFromTheSheetsFolder) {
  Embedder embed(talk_.Path());
  EXPECT_EQ(embed.Css("b{x:url(a.png)}", talk_.Path("pics")), "b{x:url(" + pngData + ")}");
  HtmlIn in = HtmlIn::Text;
  EXPECT_EQ(embed.Html(R"(<link rel=stylesheet href=style/s.css>)", in, " "),
            "<style>p {  background: url(" + pngData + ") } .q{}</style>");
  EXPECT_TRUE(embed.Notes().empty());
}

TEST(Embed, LargePageNote) {
  EXPECT_EQ(LargePageWarning(kLargeEmbeddedPage + 1),
            "the page is 21 MB with what it embeds (more than 20 MB): browsers are slow to "
            "open it and mail may refuse it");
}

}  // namespace
