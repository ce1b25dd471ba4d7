#include "builder/Presentation.h"
#include "support/Deck.h"
#include "support/FileSizeLimit.h"
#include "support/FolderOpen.h"
#include "support/TempDir.h"
#include "util/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace glenvor;
using glenvor::test::kStyle;
using glenvor::test::kTemplate;
using glenvor::test::TempDir;
using glenvor::test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

const Lines& kBirds = test::kGardenTalk;

// Everything a build reports, in the order it was reported.
struct Recorder {
  std::vector<std::string> events;
  std::string answer = "10";

  BuilderCallbacks Callbacks() {
    BuilderCallbacks cb;
    cb.ShowInfo = [this](const std::string& m) { events.push_back("info " + m); };
    cb.ShowAlert = [this](const std::string& m) { events.push_back("alert " + m); };
    cb.ShowNote = [this](const std::string& m) { events.push_back("note " + m); };
    cb.PromptValue = [this](const std::string& caption, const std::string& prompt,
                            const std::string& initial) {
      events.push_back("prompt " + caption + "|" + prompt + "|" + initial);
      return answer;
    };
    cb.BusyCursor = [this](bool on) { events.push_back(on ? "busy on" : "busy off"); };
    return cb;
  }
};

struct FakeSettings : KeyValueStore {
  std::vector<std::string> calls;
  bool ReadBool(const std::string& key) override {
    calls.push_back("read bool " + key);
    return false;
  }
  std::int32_t ReadIntegerDef(const std::string& key, std::int32_t fallback) override {
    calls.push_back("read int " + key);
    return fallback;
  }
  void WriteInteger(const std::string& key, std::int32_t value) override {
    calls.push_back("int " + key + "=" + std::to_string(value));
  }
  void WriteBool(const std::string& key, bool value) override {
    calls.push_back(std::string("bool ") + key + "=" + (value ? "TRUE" : "FALSE"));
  }
};

Lines Compose(const Lines& source, const std::string& style, const std::string& templ,
              PresentationOptions options = {}) {
  Recorder r;
  return ComposePage(source, style, templ, options, r.Callbacks());
}

// The index of the first line equal to `line`.
std::size_t IndexOf(const Lines& page, const std::string& line) {
  for (std::size_t i = 0; i < page.size(); ++i)
    if (page[i] == line) return i;
  ADD_FAILURE() << "no line " << line;
  return page.size();
}

}  // namespace

TEST(ComposePage, WholePage) {
  Recorder r;
  PresentationOptions options;
  options.ShowAll = true;
  const Lines page = ComposePage(kBirds, kStyle, kTemplate, options, r.Callbacks());
  const Lines want = {
      "<html><head><title>Birds of the garden</title>",
      "<style>.t{color:#DFDFDF}",
      ".s{color:#FFFFBF}",
      "</style>",
      "<script>//start(0);</script>",
      "</head><body>",
      "<H1>Birds of the garden</H1>",
      "<p>A short talk for the club</p>",
      "<table border=0><tr><td>",
      "<div width=110 class=next onclick='bumpix()'><img src='next.jpg'></div>",
      "</td><td>",
      "<div width=110 class=next onclick='previousix()'><img src='prev.jpg'></div>",
      "</td><td>",
      "<div width=110 class=next onclick='showAllAtOnce()'><img src='showall.jpg'></div>",
      "</td></tr></table>",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      R"(<form name="tabform" method="post" action="somepage">)",
      R"(<script type="text/javascript">)",
      R"(var pane1 = "<h2>Robins</h2> Small and bold <ul><li>red breast <li>brown back </ul>They sing in winter<p> <br>Even in snow";)",
      R"(var pane2 = "<h2>What to feed</h2> <ol><li>seeds <li>fat balls </ol>never bread   as it swells <br>Say \"please\"";)",
      R"(var pane3 = "<h2>The end</h2> <ul><li>thanks</ul>";)",
      "var ts = new tabstrip();",
      R"(var t1 = new tab("1",pane1);)",
      "ts.add(t1);",
      R"(var t2 = new tab("2",pane2);)",
      "ts.add(t2);",
      R"(var t3 = new tab("3",pane3);)",
      "ts.add(t3);",
      "ts.write();",
      "</script>",
      "</form>",
  };
  EXPECT_EQ(page, want);
  // Auto off: no question, no alert; the cursor is BuildPresentation's.
  EXPECT_TRUE(r.events.empty());
}

TEST(ComposePage, NavigationWithoutShowAll) {
  const Lines page = Compose(kBirds, "", "");
  const auto top = static_cast<std::ptrdiff_t>(IndexOf(page, "<table border=0><tr><td>"));
  const Lines nav(page.begin() + top, page.begin() + top + 13);
  const Lines want = {
      "<table border=0><tr><td>",
      "<div width=110 class=next onclick='bumpix()'><img src='next.jpg'></div>",
      "</td><td>",
      "<div width=110 class=next onclick='previousix()'><img src='prev.jpg'></div>",
      "</td></tr></table>",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      R"(<form name="tabform" method="post" action="somepage">)",
  };
  EXPECT_EQ(nav, want);
  // An empty template and style: the page begins with the heading.
  EXPECT_EQ(top, 2u);
  EXPECT_EQ(page[0], kBirds[0]);
}

TEST(ComposePage, Placeholders) {
  struct Case {
    const char* what;
    std::string templ;
    std::string style;
    PresentationOptions options;
    std::string firstLine;
  };
  PresentationOptions autoOn;
  autoOn.Auto = true;
  PresentationOptions colours;
  colours.TabColor = 0x00FF0000;  // blue
  colours.SlideColor = 0x01204080;
  const std::vector<Case> cases = {
      {"style filled first, its placeholders too",
       "<@STYLE@>",
       "@TCLR@ @SCLR@ @DELAY@ @AUTO@ @TITLE@",
       {},
       "<DFDFDF FFFFBF 0 // Birds of the garden>"},
      {"empty style removes the placeholder", "a@STYLE@b", "", {}, "ab"},
      {"colours as RRGGBB", "@TCLR@ @SCLR@", "", colours, "0000FF 804020"},
      {"auto off: delay before auto", "@AUTO@DELAY@", "", {}, "@AUTO0"},
      {"auto on: auto before delay", "@AUTO@DELAY@", "", autoOn, "DELAY@"},
      {"auto on fills both", "@AUTO@go(@DELAY@)", "", autoOn, "go(10)"},
      {"tab colour before slide colour", "@TCLR@SCLR@", "", {}, "DFDFDFSCLR@"},
      {"placeholders are case-sensitive", "@title@ @Style@", "", {}, "@title@ @Style@"},
      {"a title holding the placeholder is not searched again",
       "@TITLE@@TITLE@",
       "",
       {},
       "Birds of the gardenBirds of the garden"},
      // Each fill works on what the fills before it left.
      {"the style completes a delay", "x@DEL@STYLE@", "AY@", {}, "x0"},
      {"the style completes the title", "@TI@STYLE@", "TLE@", {}, "Birds of the garden"},
      {"a removed auto joins a colour", "@TC@AUTO@LR@", "", autoOn, "DFDFDF"},
      {"a filled style is not filled again", "@STYLE@", "@STYLE@", {}, "@STYLE@"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines page = Compose(kBirds, c.style, c.templ, c.options);
    EXPECT_EQ(page.at(0), c.firstLine);
  }
}

TEST(ComposePage, TitleReplacedEverywhereOtherPlaceholdersOnlyInTemplate) {
  const Lines source = {"<H1>T</H1>",
                        "head @TITLE@ @STYLE@",
                        "------",
                        "S @TITLE@",
                        "x @STYLE@ @DELAY@ @TCLR@ @TITLE@",
                        "",
                        "U"};
  const Lines page = Compose(source, "css", "@TITLE@");
  EXPECT_EQ(page.at(0), "T");
  EXPECT_EQ(page.at(2), "head T @STYLE@");
  EXPECT_EQ(page.at(IndexOf(page, R"(<script type="text/javascript">)") + 1),
            R"(var pane1 = "<h2>S T</h2> x @STYLE@ @DELAY@ @TCLR@ T";)");
}

// The title stands as it is in the template and the heading; inside a pane
// string it is escaped as the slide text around it is.
TEST(ComposePage, TitleInAPaneIsEscapedAsSlideText) {
  struct Case {
    const char* what;
    std::string heading;  // the heading line giving the title
    std::string title;
    std::string inPane;
  };
  const std::vector<Case> cases = {
      {"quotes and backslashes", R"(<H1>Say "hi" \o/</H1>)", R"(Say "hi" \o/)",
       R"(Say \"hi\" \\o/)"},
      {"a script end and a comment opener", "<H1>a </Script> <!-- b</H1>", "a </Script> <!-- b",
       R"(a <\/Script> <\!-- b)"},
      {"a plain title", "<H1>Birds</H1>", "Birds", "Birds"},
      {"the first slide's heading as title", "no title", R"(S "@TITLE@" \)", R"(S \"@TITLE@\" \\)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines source = {c.heading, "head: @TITLE@",   "------", R"(S "@TITLE@" \)", "x @TITLE@",
                          "",        "T @TITLE@@TITLE@"};
    const Lines page = Compose(source, "", "<title>@TITLE@</title>");
    EXPECT_EQ(page.at(0), "<title>" + c.title + "</title>");
    EXPECT_EQ(page.at(2), "head: " + c.title);
    const std::size_t script = IndexOf(page, R"(<script type="text/javascript">)");
    EXPECT_EQ(page.at(script + 1),
              R"(var pane1 = "<h2>S \")" + c.inPane + R"(\" \\</h2> x )" + c.inPane + "\";");
    EXPECT_EQ(page.at(script + 2), "var pane2 = \"<h2>T " + c.inPane + c.inPane + "</h2>\";");
  }
}

TEST(ComposePage, NoSlidesAndNoTitle) {
  const Lines page = Compose({"a @TITLE@ b", "------", "", "", ""}, "", "");
  EXPECT_EQ(page.at(0), "a  b");
  const auto script =
      static_cast<std::ptrdiff_t>(IndexOf(page, R"(<script type="text/javascript">)"));
  const Lines tail(page.begin() + script, page.end());
  EXPECT_EQ(tail, (Lines{R"(<script type="text/javascript">)", "var ts = new tabstrip();",
                         "ts.write();", "</script>", "</form>"}));
}

TEST(ComposePage, HeadingRanOutAlertsAndGoesOn) {
  Recorder r;
  const Lines page = ComposePage({"1", "2", "3", "4", "5", "6", "7"}, "", "", {}, r.Callbacks());
  EXPECT_EQ(r.events, (std::vector<std::string>{"alert This seems to be all heading!|Expecting six "
                                                "hyphens between heading and slide 1"}));
  EXPECT_EQ(page.at(0), "1");
  EXPECT_EQ(page.at(IndexOf(page, R"(<script type="text/javascript">)") + 1),
            R"(var pane1 = "<h2>5</h2> 6 <br>7";)");
}

TEST(ComposePage, DelayPrompt) {
  struct Case {
    std::string answer;
    std::string delay;
  };
  const std::vector<Case> cases = {
      {"7", "7"},           {" 7", "7"},
      {"7 ", "10"},         {"", "10"},
      {"abc", "10"},        {"$1A", "26"},
      {"0x1a", "26"},       {"-5", "-5"},
      {"+3", "3"},          {"2147483647", "2147483647"},
      {"2147483648", "10"}, {"-2147483649", "10"},
      {"1.5", "10"},        {"\t7", "10"},
  };
  PresentationOptions options;
  options.Auto = true;
  for (const auto& c : cases) {
    Recorder r;
    r.answer = c.answer;
    const Lines page = ComposePage(kBirds, "", "@DELAY@", options, r.Callbacks());
    EXPECT_EQ(page.at(0), c.delay) << '"' << c.answer << '"';
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"prompt Delay|Delay in seconds between slides|10"}));
  }
  // Without a prompt the initial text stands.
  BuilderCallbacks none;
  EXPECT_EQ(ComposePage(kBirds, "", "@DELAY@", options, none).at(0), "10");
}

// Builds run in a folder of their own that is the current directory, since
// `style` and `template` are read from there.
class BuildPresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = fs::current_path();
    fs::current_path(dir_.Path());
  }
  void TearDown() override { fs::current_path(old_); }

  static void Put(const std::string& path, const std::string& bytes) {
    WriteFileBytes(path, bytes);
  }
  static std::string Get(const std::string& path) { return ReadFileBytes(path); }

  void PutSideFiles() {
    Put("style", kStyle);
    Put("template", kTemplate);
  }

  BuildResult Build(Lines source, const std::string& output = "birds.htm",
                    PresentationOptions options = {}) {
    PresentationRequest request;
    request.SourceLines = std::make_shared<const Lines>(std::move(source));
    request.OutputPath = output;
    request.BaseName = "birds";
    request.Options = options;
    request.Settings = &settings_;
    return BuildPresentation(std::move(request), recorder_.Callbacks());
  }

  // Names in the folder other than the side files.
  static std::vector<std::string> Leftovers() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename() != "style" && e.path().filename() != "template")
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path old_;
  TempDir dir_;
  Recorder recorder_;
  FakeSettings settings_;
};

TEST_F(BuildPresentationTest, WritesThePageAndStoresTheOptions) {
  PutSideFiles();
  PresentationOptions options;
  options.ShowAll = true;
  const BuildResult result = Build(kBirds, "birds.htm", options);

  EXPECT_EQ(result.Outcome, BuildOutcome::Done);
  EXPECT_EQ(result.Status, "Done : birds.htm");
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"busy on", "busy off"}));
  EXPECT_EQ(settings_.calls,
            (std::vector<std::string>{"bool birdsShowAll=TRUE", "bool birdsAuto=FALSE",
                                      "int birdsTabClr=14671839", "int birdsSlideClr=12582911"}));
  const std::string page = Get("birds.htm");
  EXPECT_EQ(page, JoinLines(ComposePage(kBirds, kStyle, kTemplate, options, {})));
  EXPECT_EQ(page.substr(page.size() - 9), "</form>\r\n");
  EXPECT_EQ(page.find("\n\r"), page.find("\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n<form"));
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"birds.htm"}));
}

TEST_F(BuildPresentationTest, SideFilesAreReadAsLines) {
  // Lone CR, lone LF and no final break: each line gets CR LF all the same.
  Put("style", "a{}\rb{}");
  Put("template", "<style>@STYLE@</style>\n<body>");
  ASSERT_EQ(Build(kBirds).Outcome, BuildOutcome::Done);
  const std::string page = Get("birds.htm");
  const std::string want = "<style>a{}\r\nb{}\r\n</style>\r\n<body>\r\n<H1>Bir";
  EXPECT_EQ(page.substr(0, want.size()), want);
}

TEST_F(BuildPresentationTest, BytesPassThrough) {
  const std::string odd(
      "Gr\xFC\xDF"
      "e \xC3\xA9t\xC3\xA9 \x80\x9F\xFF\0end",
      19);
  Put("style", odd + "@TCLR@");
  Put("template", "<t>" + odd + "</t>@STYLE@");
  ASSERT_EQ(Build({"<H1>" + odd + "</H1>", "------", "S " + odd, "* " + odd, odd}).Outcome,
            BuildOutcome::Done);
  const Lines page = SplitLines(Get("birds.htm"));
  // The style's own final line break stands before the template's.
  EXPECT_EQ(page.at(0), "<t>" + odd + "</t>" + odd + "DFDFDF");
  EXPECT_EQ(page.at(1), "");
  EXPECT_EQ(page.at(2), "<H1>" + odd + "</H1>");
  EXPECT_EQ(page.at(IndexOf(page, R"(<script type="text/javascript">)") + 1),
            "var pane1 = \"<h2>S " + odd + "</h2> <ul><li>" + odd + " </ul>" + odd + "\";");
}

// The page is written byte for byte all the same; the result names the first
// source line that is not UTF-8 only when the template says UTF-8.
TEST_F(BuildPresentationTest, FirstLineThatIsNotUtf8) {
  const std::string says = "<meta charset=\"utf-8\">\r\n<title>@TITLE@</title>\r\n";
  const std::string latin1 = "caf\xE9";
  const std::string utf8 = "caf\xC3\xA9";
  struct Case {
    const char* what;
    std::string templ;
    Lines source;
    std::size_t line;
  };
  const std::vector<Case> cases = {
      {"all UTF-8", says, {"<H1>" + utf8 + "</H1>", "------", "S", utf8, "", "T"}, 0},
      {"in the title, among the lines looked ahead at",
       says,
       {"<H1>" + latin1 + "</H1>", "------", "S", "x", "", "T " + latin1},
       1},
      {"in the separator line", says, {"h", "------ " + latin1, "S", "x", "y"}, 2},
      {"the first of two, after empty lines",
       says,
       {"h", "------", "", "", "S", "", "T", "* " + latin1, "", latin1},
       8},
      {"cp1252 quotes in the last line", says, {"------", "S", "x", "y", "\x93z\x94"}, 5},
      {"a template without a declaration",
       "<title>@TITLE@</title>\r\n",
       {"------", latin1, "x", "y", "z"},
       0},
      {"a declaration of another charset",
       "<meta charset=\"windows-1252\">\r\n",
       {"------", latin1, "x", "y", "z"},
       0},
  };
  Put("style", "<meta charset=\"utf-8\">");  // the style is no template
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put("template", c.templ);
    recorder_.events.clear();
    const BuildResult result = Build(c.source);
    ASSERT_EQ(result.Outcome, BuildOutcome::Done);
    EXPECT_EQ(result.FirstNonUtf8Line, c.line);
    EXPECT_EQ(Get("birds.htm"),
              JoinLines(ComposePage(c.source, "<meta charset=\"utf-8\">\r\n", c.templ, {}, {})));
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"busy on", "busy off"}));
  }
}

TEST(NotUtf8Message, NamesTheLineAndTheCommand) {
  EXPECT_EQ(NotUtf8Message("talks/birds.txt", 12),
            "The text is not UTF-8 (first at line 12),|but the template declares the page UTF-8, "
            "so accented letters will show wrong.|Convert it with: iconv -f latin1 -t utf-8 "
            "talks/birds.txt > new.txt");
  // The command stays one word per file name, whatever the name holds; a
  // text without a file (standard input) gets the bare filter.
  struct Case {
    std::string path, command;
  };
  const Case cases[] = {
      {"/home/me/My talk.txt", "iconv -f latin1 -t utf-8 '/home/me/My talk.txt' > new.txt"},
      {"it's.txt", R"(iconv -f latin1 -t utf-8 'it'\''s.txt' > new.txt)"},
      {"-odd.txt", "iconv -f latin1 -t utf-8 ./-odd.txt > new.txt"},
      {"a$b;c.txt", "iconv -f latin1 -t utf-8 'a$b;c.txt' > new.txt"},
      {"", "iconv -f latin1 -t utf-8"},
  };
  for (const auto& c : cases) {
    const std::string message = NotUtf8Message(c.path, 1);
    EXPECT_EQ(message.substr(message.rfind('|') + 1), "Convert it with: " + c.command) << c.path;
  }
}

TEST_F(BuildPresentationTest, FourLinesAreNotEnough) {
  // No side files: nothing may even be read.
  const BuildResult result = Build({"<H1>a</H1>", "------", "S", "x"});
  EXPECT_EQ(result.Outcome, BuildOutcome::NotEnoughText);
  EXPECT_EQ(result.Status, "");
  EXPECT_EQ(recorder_.events,
            (std::vector<std::string>{"info Not enough text to create a presentation from"}));
  EXPECT_TRUE(settings_.calls.empty());
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(BuildPresentationTest, SideFileMissingOrNotAFile) {
  struct Case {
    const char* what;
    bool style;     // a style file is there
    bool styleDir;  // `style` is a folder
    bool templ;     // a template file is there
    const char* error;
  };
  const Case cases[] = {
      {"neither: style is read first", false, false, false, "Cannot open file style"},
      {"no style", false, false, true, "Cannot open file style"},
      {"style is a folder", false, true, true, "Cannot open file style"},
      {"no template", true, false, false, "Cannot open file template"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("style");
    fs::remove_all("template");
    if (c.style) Put("style", kStyle);
    if (c.styleDir) fs::create_directory("style");
    if (c.templ) Put("template", kTemplate);
    Put("birds.htm", "old page");
    recorder_.events.clear();

    const BuildResult result = Build(kBirds);
    EXPECT_EQ(result.Outcome, BuildOutcome::Failure);
    EXPECT_EQ(result.Error, c.error);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"busy on", "busy off"}));
    EXPECT_TRUE(settings_.calls.empty());
    EXPECT_EQ(Get("birds.htm"), "old page");
    EXPECT_FALSE(fs::exists("birds.BAK"));
  }
}

TEST_F(BuildPresentationTest, SideFilesByPathAndThePageIntoADescriptor) {
  // Side files from another folder; the page into an open file, where the
  // old page at the output path stays as it is and no backup is made.
  Put("style", "unused");
  fs::create_directory("side");
  Put("side/st", kStyle);
  Put("side/tpl", kTemplate);
  Put("birds.htm", "old page");
  const int fd = ::open("piped", O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  PresentationRequest request;
  request.SourceLines = std::make_shared<const Lines>(kBirds);
  request.OutputPath = "birds.htm";
  request.BaseName = "birds";
  request.Settings = &settings_;
  request.StylePath = "side/st";
  request.TemplatePath = "side/tpl";
  request.OutputDescriptor = fd;
  const BuildResult result = BuildPresentation(request, recorder_.Callbacks());
  ::close(fd);
  EXPECT_EQ(result.Outcome, BuildOutcome::Done);
  EXPECT_EQ(result.Status, "Done : birds.htm");
  EXPECT_EQ(Get("piped"), JoinLines(ComposePage(kBirds, kStyle, kTemplate, {}, {})));
  EXPECT_EQ(Get("birds.htm"), "old page");
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"birds.htm", "piped", "side"}));
  EXPECT_EQ(settings_.calls.size(), 4u);

  // A descriptor that takes nothing: the first failed write is the error.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
  settings_.calls.clear();
  request.OutputPath = "standard output";
  request.OutputDescriptor = ends[1];
  const BuildResult broken = BuildPresentation(request, recorder_.Callbacks());
  std::signal(SIGPIPE, oldHandler);
  ::close(ends[1]);
  EXPECT_EQ(broken.Outcome, BuildOutcome::Failure);
  EXPECT_EQ(broken.Error, "Cannot create file standard output");
  EXPECT_EQ(broken.ErrorNumber, EPIPE);
  EXPECT_TRUE(settings_.calls.empty());

  // A missing side file by path: the reason rides along.
  request.StylePath = "side/none";
  const BuildResult missing = BuildPresentation(request, recorder_.Callbacks());
  EXPECT_EQ(missing.Error, "Cannot open file side/none");
  EXPECT_EQ(missing.ErrorNumber, ENOENT);
}

TEST_F(BuildPresentationTest, BackupRotation) {
  PutSideFiles();
  // No page yet: no backup and no note.
  ASSERT_EQ(Build(kBirds).Outcome, BuildOutcome::Done);
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"birds.htm"}));

  Put("birds.htm", "old page");
  Put("birds.BAK", "older page");
  recorder_.events.clear();
  ASSERT_EQ(Build(kBirds).Outcome, BuildOutcome::Done);
  EXPECT_EQ(Get("birds.BAK"), "old page");
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"busy on", "busy off"}));
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"birds.BAK", "birds.htm"}));
}

TEST_F(BuildPresentationTest, BackupOfAPageThatHasOtherNames) {
  PutSideFiles();
  const std::string page = JoinLines(ComposePage(kBirds, kStyle, kTemplate, {}, {}));
  // A page that is a link stays one: the file it names takes the new page,
  // the backup the old one.
  Put("real.htm", "old page");
  fs::create_symlink("real.htm", "birds.htm");
  ASSERT_EQ(Build(kBirds).Outcome, BuildOutcome::Done);
  EXPECT_TRUE(fs::is_symlink("birds.htm"));
  EXPECT_EQ(Get("real.htm"), page);
  EXPECT_FALSE(fs::is_symlink("birds.BAK"));
  EXPECT_EQ(Get("birds.BAK"), "old page");
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"birds.BAK", "birds.htm", "real.htm"}));

  // A backup that already is another name of the old page.
  for (const char* name : {"birds.htm", "birds.BAK", "real.htm"}) fs::remove(name);
  Put("birds.htm", "old page");
  fs::create_hard_link("birds.htm", "birds.BAK");
  ASSERT_EQ(Build(kBirds).Outcome, BuildOutcome::Done);
  EXPECT_EQ(Get("birds.htm"), page);
  EXPECT_EQ(Get("birds.BAK"), "old page");
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"birds.BAK", "birds.htm"}));
  EXPECT_EQ(recorder_.events,
            (std::vector<std::string>{"busy on", "busy off", "busy on", "busy off"}));
}

TEST_F(BuildPresentationTest, BackupTroubleIsANoteAndThePageIsStillWritten) {
  PutSideFiles();
  Put("birds.htm", "old page");
  // A folder in the backup's place can be neither removed nor replaced.
  fs::create_directories("birds.BAK/inside");
  // The first numbered name is taken: the next one keeps the old page.
  Put("birds.htm.1", "someone's file");
  const BuildResult result = Build(kBirds);
  EXPECT_EQ(result.Outcome, BuildOutcome::Done);
  EXPECT_EQ(recorder_.events,
            (std::vector<std::string>{"busy on",
                                      "note Trouble making a backup for birds.htm|The old page "
                                      "is kept as birds.htm.2",
                                      "busy off"}));
  EXPECT_NE(Get("birds.htm"), "old page");
  EXPECT_EQ(Get("birds.htm.1"), "someone's file");
  EXPECT_EQ(Get("birds.htm.2"), "old page");
  EXPECT_TRUE(fs::is_directory("birds.BAK/inside"));
  EXPECT_EQ(settings_.calls.size(), 4u);
  EXPECT_EQ(Leftovers(),
            (std::vector<std::string>{"birds.BAK", "birds.htm", "birds.htm.1", "birds.htm.2"}));
}

// Another program holds the folder's lock (flock conflicts between two
// opens of the folder, also within one process).
TEST_F(BuildPresentationTest, WaitForTheFolderIsBoundedAndCanBeStopped) {
  PutSideFiles();
  Put("birds.htm", "old page");
  const auto build = [this](std::chrono::milliseconds limit, std::function<void()> tick) {
    PresentationRequest request;
    request.SourceLines = std::make_shared<const Lines>(kBirds);
    request.OutputPath = "birds.htm";
    request.FolderWait = limit;
    BuilderCallbacks callbacks = recorder_.Callbacks();
    callbacks.ProcessMessages = std::move(tick);
    callbacks.Waiting = [this](const std::string& m) { recorder_.events.push_back("wait " + m); };
    return BuildPresentation(std::move(request), callbacks);
  };
  int holder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  // Held throughout: told after a second, then given up, nothing changed.
  BuildResult result = build(std::chrono::milliseconds(1200), [] {});
  EXPECT_EQ(result.Outcome, BuildOutcome::Failure);
  EXPECT_EQ(result.Error,
            "Cannot create file birds.htm (another program kept its folder busy for 2 seconds)");
  EXPECT_EQ(recorder_.events,
            (std::vector<std::string>{
                "busy on",
                "wait Waiting for another program writing in the current folder (at most 2 "
                "seconds)",
                "busy off"}));
  EXPECT_EQ(Get("birds.htm"), "old page");
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"birds.htm"}));

  // A caller that gives up while waiting (Quit, Ctrl+C): its exception goes
  // on, and nothing changed. The wait is known by the folder it has open.
  const fs::path folder = fs::canonical(".");
  // The lock held here is one opening, the waiting build the second.
  const auto waitsOnTheFolder = [&] { return test::FolderOpenings(folder) >= 2; };
  struct Stop {};
  recorder_.events.clear();
  EXPECT_THROW(build(std::chrono::seconds(30),
                     [&] {
                       if (waitsOnTheFolder()) throw Stop{};
                     }),
               Stop);
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"busy on", "busy off"}));
  EXPECT_EQ(Get("birds.htm"), "old page");
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"birds.htm"}));

  // Let go while waiting: the build goes on.
  result = build(std::chrono::seconds(30), [&] {
    if (holder >= 0) ::close(holder);
    holder = -1;
  });
  EXPECT_EQ(result.Outcome, BuildOutcome::Done);
  EXPECT_EQ(Get("birds.BAK"), "old page");
  if (holder >= 0) ::close(holder);
}

TEST_F(BuildPresentationTest, PageThatCannotBeCreated) {
  PutSideFiles();
  fs::create_directory("folder.htm");
  struct Case {
    const char* what;
    std::string output;
    std::string reason;
  };
  const Case cases[] = {
      {"the output path is a folder", "folder.htm", "Is a directory"},
      {"the output folder is missing", "nowhere/birds.htm", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    recorder_.events.clear();
    const BuildResult result = Build(kBirds, c.output);
    EXPECT_EQ(result.Outcome, BuildOutcome::Failure);
    EXPECT_EQ(result.Error, "Cannot create file " + c.output + " (" + c.reason + ")");
    EXPECT_EQ(result.Status, "");
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"busy on", "busy off"}));
    EXPECT_TRUE(settings_.calls.empty());
    EXPECT_EQ(Leftovers(), (std::vector<std::string>{"folder.htm"}));
  }
}

TEST_F(BuildPresentationTest, AFailedWriteLeavesEveryFileAsItWas) {
  PutSideFiles();
  Put("birds.htm", "old page");
  Put("birds.BAK", "older page");
  // A text far longer than the file size limit set below.
  Lines source = kBirds;
  for (int i = 0; i < 2000; ++i) source.push_back("line " + std::to_string(i));

  const BuildResult result = [&] {
    const test::FileSizeLimit limit(4096);
    return Build(source);
  }();

  EXPECT_EQ(result.Outcome, BuildOutcome::Failure);
  EXPECT_EQ(result.Error, "Cannot create file birds.htm (File too large)");
  EXPECT_TRUE(settings_.calls.empty());
  // The new page is written whole before the old one or the backup is
  // touched: both stay, and no cut-off page or temporary file is left.
  EXPECT_EQ(Get("birds.htm"), "old page");
  EXPECT_EQ(Get("birds.BAK"), "older page");
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"birds.BAK", "birds.htm"}));
}

// A page would overwrite the text it is made from, or its backup would
// replace it: refused, whatever name the source goes by, and nothing is
// touched.
TEST_F(BuildPresentationTest, APageOrBackupThatIsTheSourceIsRefused) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string source;
    std::string error;
  };
  const std::string samePage = "Cannot create file birds.htm (it is the source file)";
  const std::string sameBackup =
      "Cannot create file birds.htm (its backup birds.BAK is the source file)";
  const Case cases[] = {
      {"the page", [] {}, "birds.htm", samePage},
      {"the backup", [] {}, "birds.BAK", sameBackup},
      {"the page under another name",
       [] {
         fs::remove("birds.htm");
         fs::create_hard_link("notes.txt", "birds.htm");
       },
       "notes.txt", samePage},
      {"the page through a link",
       [] {
         fs::remove("birds.htm");
         fs::create_symlink("notes.txt", "birds.htm");
       },
       "notes.txt", samePage},
      {"the backup through a link",
       [] {
         fs::remove("birds.BAK");
         fs::create_symlink("notes.txt", "birds.BAK");
       },
       "./notes.txt", sameBackup},
  };
  PutSideFiles();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"birds.htm", "birds.BAK", "notes.txt"}) fs::remove(name);
    Put("birds.htm", "old page");
    Put("birds.BAK", "older page");
    Put("notes.txt", JoinLines(kBirds));
    c.prepare();
    const std::vector<std::string> before = Leftovers();
    const std::string page = Get("birds.htm");
    const std::string backup = Get("birds.BAK");
    recorder_.events.clear();

    PresentationRequest request;
    request.SourceLines = std::make_shared<const Lines>(kBirds);
    request.SourcePath = c.source;
    request.OutputPath = "birds.htm";
    request.BaseName = "birds";
    request.Settings = &settings_;
    const BuildResult result = BuildPresentation(std::move(request), recorder_.Callbacks());
    EXPECT_EQ(result.Outcome, BuildOutcome::Failure);
    EXPECT_EQ(result.Error, c.error);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"busy on", "busy off"}));
    EXPECT_TRUE(settings_.calls.empty());
    EXPECT_EQ(Leftovers(), before);
    EXPECT_EQ(Get("birds.htm"), page);
    EXPECT_EQ(Get("birds.BAK"), backup);
  }
}

// The first reading of a file source finds where the heading ends and the
// title; the second writes the page. Whatever the deck, the page is the one
// the lines give.
TEST_F(BuildPresentationTest, AFileSourceReadTwiceGivesThePageOfItsLines) {
  PutSideFiles();
  const std::string decks[] = {
      JoinLines(kBirds),
      "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",  // no separator
      "a\nb\n<H1>Late</H1>\nc\nd\ne\nf\n",    // the title at the end
      "h\n------\n\n\n\nFirst\n* one\n",      // from the first slide
      "a\nb\nc\n------\nx\ny\n",              // the separator too late
      "------\rS\r* a\r\r\rT\r+ b",           // lone CRs, no final break
      "<H1>" + std::string(5000, 't') + "</H1>\n------\nS\n@TITLE@\n\nT\n",  // a long title
  };
  for (const auto& deck : decks) {
    Put("deck.txt", deck);
    Recorder lines;
    const Lines want = ComposePage(SplitLines(deck), kStyle, kTemplate, {}, lines.Callbacks());
    std::vector<std::string> events = {"busy on"};
    events.insert(events.end(), lines.events.begin(), lines.events.end());
    events.push_back("busy off");
    // A file is read again; a pipe, which cannot be, keeps what the first
    // reading took.
    for (const bool pipe : {false, true}) {
      SCOPED_TRACE((pipe ? "pipe: " : "file: ") + deck.substr(0, 40));
      int ends[2] = {-1, -1};
      std::unique_ptr<FileLineSource> source;
      if (pipe) {
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], deck.data(), deck.size()), static_cast<ssize_t>(deck.size()));
        ::close(ends[1]);
        source = std::make_unique<FileLineSource>(ends[0], "stdin", 3);
      } else {
        source = std::make_unique<FileLineSource>("deck.txt", 3);
      }
      recorder_.events.clear();
      PresentationRequest request;
      request.OutputPath = "deck.htm";
      const BuildResult result = BuildPresentation(*source, request, recorder_.Callbacks());
      if (pipe) ::close(ends[0]);
      ASSERT_EQ(result.Outcome, BuildOutcome::Done);
      EXPECT_EQ(Get("deck.htm"), JoinLines(want));
      EXPECT_EQ(recorder_.events, events);
    }
  }
}

// An editor that saves in place while the source is read (between the
// reading that finds the heading and the one that writes the page): the page
// is that of the new text, never a mix of the two; a source that changes at
// every reading ends the build with a message, the old page kept.
TEST_F(BuildPresentationTest, ASourceThatChangesWhileItIsRead) {
  PutSideFiles();
  const std::string before = "<H1>Old</H1>\n------\nS\nx\n\nT\ny\n";
  // One heading line more: read with the old heading's length, the
  // separator would turn into a slide and a heading line be lost.
  const std::string after = "<H1>New</H1>\nby me\n------\nS\nx\n\nT\ny\nz\n";
  struct Case {
    const char* what;
    int changes;  // how many readings see a new text
    bool done;
  };
  for (const Case c : {Case{"once", 1, true}, Case{"at every reading", 100, false}}) {
    SCOPED_TRACE(c.what);
    Put("deck.txt", before);
    Put("deck.htm", "old page");
    fs::remove("deck.BAK");
    int changes = 0;
    BuilderCallbacks callbacks = recorder_.Callbacks();
    // Called at each slide line of the reading that writes the page.
    callbacks.ProcessMessages = [&] {
      if (changes < c.changes) Put("deck.txt", ++changes % 2 ? after : before);
    };
    FileLineSource source("deck.txt", 4);  // a small chunk: the reading is under way
    PresentationRequest request;
    request.OutputPath = "deck.htm";
    const BuildResult result = BuildPresentation(source, request, callbacks);
    if (c.done) {
      ASSERT_EQ(result.Outcome, BuildOutcome::Done);
      EXPECT_EQ(Get("deck.htm"), JoinLines(Compose(SplitLines(after), kStyle, kTemplate)));
    } else {
      EXPECT_EQ(result.Outcome, BuildOutcome::Failure);
      EXPECT_EQ(result.Error, "Cannot open file deck.txt (it changed while it was read)");
      EXPECT_EQ(Get("deck.htm"), "old page");
      EXPECT_EQ(Leftovers(), (std::vector<std::string>{"deck.htm", "deck.txt"}));
    }
  }
}

// A source that is all heading (no separator line) is looked at for a stop
// at each line from the first, as the slides are: a stop asked for at once
// ends the build before it has read on, and no page is written.
TEST_F(BuildPresentationTest, AStopIsLookedForInTheHeadingToo) {
  PutSideFiles();
  Lines heading;
  for (int i = 0; i < 1000; ++i) heading.push_back("a heading line " + std::to_string(i));
  // Counts the lines handed out.
  class Counted final : public LineSource {
   public:
    explicit Counted(const Lines& lines) : in_(lines) {}
    bool Next(std::string_view& line) override {
      if (!in_.Next(line)) return false;
      ++count;
      return true;
    }
    void Rewind() override { in_.Rewind(); }
    std::size_t count = 0;

   private:
    LinesSource in_;
  };
  struct Stopped {};
  Counted source(heading);
  std::size_t readWhenAsked = 0;
  BuilderCallbacks callbacks = recorder_.Callbacks();
  callbacks.ProcessMessages = [&] {
    readWhenAsked = source.count;
    throw Stopped{};
  };
  PresentationRequest request;
  request.OutputPath = "deck.htm";
  EXPECT_THROW(BuildPresentation(source, request, callbacks), Stopped);
  // The lookahead of a few lines only.
  EXPECT_LT(readWhenAsked, 10u);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(BuildPresentationTest, ANameWithALineBreakBuildsButIsNotRemembered) {
  PutSideFiles();
  PresentationRequest request;
  request.SourceLines = std::make_shared<const Lines>(kBirds);
  request.OutputPath = "x\nDirectory=evil\ntalk.htm";
  request.BaseName = "x\nDirectory=evil\ntalk";
  request.Settings = &settings_;
  const BuildResult result = BuildPresentation(std::move(request), recorder_.Callbacks());
  EXPECT_EQ(result.Outcome, BuildOutcome::Done);
  EXPECT_TRUE(result.OptionsNotRemembered);
  EXPECT_TRUE(FileExists("x\nDirectory=evil\ntalk.htm"));
  EXPECT_TRUE(settings_.calls.empty());
  // Nothing is shown for it: the window keeps quiet.
  EXPECT_EQ(recorder_.events, (std::vector<std::string>{"busy on", "busy off"}));
  EXPECT_FALSE(Build(kBirds).OptionsNotRemembered);
}

TEST(BackupFile, NameOfTheBackup) {
  const TempDir temp;
  const std::string& dir = temp.Path();
  std::vector<std::string> notes;
  const auto note = [&](const std::string& m) { notes.push_back(m); };

  WriteFileBytes(dir + "/page", "no extension");
  BackupFile(dir + "/page", note);
  EXPECT_EQ(ReadFileBytes(dir + "/page.BAK"), "no extension");

  WriteFileBytes(dir + "/my.talk.htm", "two dots");
  WriteFileBytes(dir + "/my.talk.BAK", "older");
  BackupFile(dir + "/my.talk.htm", note);
  EXPECT_EQ(ReadFileBytes(dir + "/my.talk.BAK"), "two dots");
  // A link: the file stays where it is until a new one replaces it.
  EXPECT_EQ(ReadFileBytes(dir + "/my.talk.htm"), "two dots");
  EXPECT_EQ(temp.Names(),
            (std::vector<std::string>{"my.talk.BAK", "my.talk.htm", "page", "page.BAK"}));

  BackupFile(dir + "/absent.htm", note);
  EXPECT_FALSE(FileExists(dir + "/absent.BAK"));
  EXPECT_TRUE(notes.empty());
}

TEST_F(BuildPresentationTest, EmptyCallbacksAreSkipped) {
  PutSideFiles();
  Put("birds.htm", "old page");
  fs::create_directories("birds.BAK/inside");  // backup trouble: a note
  PresentationRequest request;
  request.SourceLines =
      std::make_shared<const Lines>(Lines{"1", "2", "3", "4", "5", "6", "7"});  // an alert
  request.OutputPath = "birds.htm";
  request.Options.Auto = true;  // a prompt
  const BuildResult result = BuildPresentation(std::move(request), BuilderCallbacks{});
  EXPECT_EQ(result.Outcome, BuildOutcome::Done);
  EXPECT_NE(Get("birds.htm").find("<script>start(10);</script>"), std::string::npos);

  PresentationRequest few;
  few.SourceLines = std::make_shared<const Lines>(Lines{"1", "2"});  // information
  few.OutputPath = "birds.htm";
  EXPECT_EQ(BuildPresentation(std::move(few), BuilderCallbacks{}).Outcome,
            BuildOutcome::NotEnoughText);
}

// "</title" in the title would end the title element early, so outside the
// pane strings it is written "&lt;/title"; inside them the title is script
// text as before, and a title without it keeps its bytes.
TEST(ComposePage, TitleEndInTheTitle) {
  struct Case {
    const char* what;
    std::string heading;  // the heading line giving the title
    std::string asHtml;   // in the template and the heading lines
    std::string inPane;
  };
  const std::vector<Case> cases = {
      {"from the first slide", "no title", "S&lt;/TITLE><script>x()</script>",
       R"(S</TITLE><script>x()<\/script>)"},
      {"from the heading", "<H1>a </title> b </Title</H1>", "a &lt;/title> b &lt;/Title",
       "a </title> b </Title"},
      {"close to it", "<H1>a </titl <title> </ title</H1>", "a </titl <title> </ title",
       "a </titl <title> </ title"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines source = {
        c.heading, "head: @TITLE@", "------", "S</TITLE><script>x()</script>", "x @TITLE@", "",
        "T"};
    const Lines page = Compose(source, "", "<title>@TITLE@</title>");
    EXPECT_EQ(page.at(0), "<title>" + c.asHtml + "</title>");
    EXPECT_EQ(page.at(2), "head: " + c.asHtml);
    const std::size_t script = IndexOf(page, R"(<script type="text/javascript">)");
    EXPECT_EQ(page.at(script + 1),
              R"(var pane1 = "<h2>S</TITLE><script>x()<\/script></h2> x )" + c.inPane + "\";");
  }
}

// In a double-byte page the title goes into a slide escaped by the page's
// characters: a lead byte left open at its end, or standing alone before
// "@TITLE@", cannot take the first byte of what follows it.
TEST(ComposePage, TitleInADoubleBytePane) {
  const std::string sjis = "<meta charset=\"shift_jis\">";
  const Lines source = {"<H1>\"q\" \x95</H1>", "------", "S", "\x82@TITLE@\"",
                        "\x95@TITLE@",         "",       "T"};
  const Lines page = Compose(source, "", sjis + "<title>@TITLE@</title>");
  EXPECT_EQ(page.at(0), sjis + "<title>\"q\" \x95</title>");
  const std::size_t script = IndexOf(page, R"(<script type="text/javascript">)");
  EXPECT_EQ(page.at(script + 1), R"(var pane1 = "<h2>S</h2> \uFFFD\"q\" \uFFFD\" <br>)"
                                 "\x95@\\x54ITLE@\";");
}

// A page whose charset is not known gets a warning when a double-byte
// charset could read its slide text otherwise than it was escaped; one
// that declares a stateful charset always.
TEST(ComposePage, CharsetInDoubtIsWarnedOf) {
  const std::string noCharset =
      "The template declares no charset;|slide text is escaped byte by byte, which a double-byte "
      "charset such as Shift_JIS may read wrong.|Declare the page's charset in the template, e.g. "
      "<meta charset=\"utf-8\">";
  struct Case {
    std::string templ;
    std::string slide;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"", "ASCII \"only\" \\", {}},
      {"", "caf\xE9 na\xEFve", {}},
      {"", "\x95\\", {"alert " + noCharset}},
      {"<meta charset=utf-8>", "\x95\\", {}},
      {"<meta charset=shift_jis>", "\x95\"", {}},
      {"<meta charset=latin1>", "\xE9\"", {}},
      {"<meta charset=klingon>",
       "\x95\"",
       {"alert The template declares the charset klingon, which browsers do not know;|slide text "
        "is escaped byte by byte, which a double-byte charset such as Shift_JIS may read "
        "wrong.|Declare the page's charset in the template, e.g. <meta charset=\"utf-8\">"}},
      {"<meta charset=ISO-2022-JP>",
       "ASCII",
       {"alert The template declares the charset iso-2022-jp, whose text cannot be escaped "
        "safely;|slide text is escaped byte by byte"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.templ + " " + c.slide);
    Recorder r;
    ComposePage({"<H1>T</H1>", "------", "S", c.slide, ""}, "", c.templ, {}, r.Callbacks());
    EXPECT_EQ(r.events, c.events);
  }
}
