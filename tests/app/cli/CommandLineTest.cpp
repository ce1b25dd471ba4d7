// glenvor-build's command line read into its parts, and where each page
// goes.

#include "app/cli/CommandLine.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "support/TempDir.h"

using namespace glenvor;
using namespace glenvor::cli;

namespace {

using Args = std::vector<std::string>;

// The parts of the command line that the new options set, as one text per
// case so a table can hold them.
std::string Describe(const CommandLine& cl) {
  // Style and template are written in each case, so the defaults are checked along with the rest.
  // The other parts come in a fixed order, whatever their order on the command line: --embed - -o
  // p.htm gives output before embed.
  std::string d = "style=" + cl.StylePath + " template=" + cl.TemplatePath;
  if (cl.Output) d += " output=" + *cl.Output;
  if (cl.OutputDir) d += " dir=" + *cl.OutputDir;
  if (cl.Watch) d += " watch";
  if (cl.Serve) d += " serve";
  // An unset port leaves no text, so --port=0 shows as port=0 and stays apart from no --port.
  if (cl.Port) d += " port=" + std::to_string(*cl.Port);
  if (cl.NoOpen) d += " no-open";
  if (cl.Open) d += " open";
  if (cl.Embed) d += " embed";
  // Pdf says that a PDF is wanted; PdfFile holds a name only when --pdf=FILE gave one. A name
  // without Pdf set would not show here.
  if (cl.Pdf) d += " pdf" + (cl.PdfFile ? "=" + *cl.PdfFile : "");
  if (cl.Browser) d += " browser=" + *cl.Browser;
  if (cl.Quiet) d += " quiet";
  if (cl.Version) d += " version";
  d += " sources:";
  for (const auto& s : cl.Sources) d += " " + s;
  return d;
}

TEST(CommandLine, ReadsTheOptions) {
  // A value may follow in the next argument or after an equals sign. Options are read after a
  // source too, until --, after which -o and - are two sources and set no output.
  const struct {
    Args args;
    std::string want;
  } cases[] = {
      {{"a.txt"}, "style=style template=template sources: a.txt"},
      {{"--style", "s/st.css", "--template=t/tpl", "a.txt"},
       "style=s/st.css template=t/tpl sources: a.txt"},
      {{"-o", "out.htm", "a.txt"}, "style=style template=template output=out.htm sources: a.txt"},
      {{"--output=-", "a.txt"}, "style=style template=template output=- sources: a.txt"},
      {{"--output-dir", "out", "a.txt", "b.txt", "-"},
       "style=style template=template dir=out sources: a.txt b.txt -"},
      {{"-"}, "style=style template=template sources: -"},
      // --pdf takes no separate value: what follows is a source.
      {{"--pdf", "a.txt"}, "style=style template=template pdf sources: a.txt"},
      {{"--pdf=x.pdf", "--browser", "/opt/b", "a.txt"},
       "style=style template=template pdf=x.pdf browser=/opt/b sources: a.txt"},
      {{"--watch", "--open", "-q", "a.txt", "b.txt"},
       "style=style template=template watch open quiet sources: a.txt b.txt"},
      {{"--embed", "-", "-o", "p.htm"},
       "style=style template=template output=p.htm embed sources: -"},
      {{"--quiet", "--", "-o", "-"}, "style=style template=template quiet sources: -o -"},
      {{"--version"}, "style=style template=template version sources:"},
      {{"--serve", "--port", "8080", "--no-open", "a.txt"},
       "style=style template=template serve port=8080 no-open sources: a.txt"},
      {{"--serve", "--port=0", "--watch", "--embed", "--output-dir", "o", "a.txt"},
       "style=style template=template dir=o watch serve port=0 embed sources: a.txt"},
      {{"--serve", "-o", "p/x.htm", "a.txt"},
       "style=style template=template output=p/x.htm serve sources: a.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(ParseCommandLine(c.args)), c.want) << c.want;
}

TEST(CommandLine, UsageErrors) {
  // The reason is the whole message, compared word for word. A fault in one argument is told
  // before a missing source: --style alone gives its own message. The word after --port is taken
  // as its value even when it begins with a hyphen, so -1 is refused as a port and not as an
  // unknown option; 65536 is one past the highest port, and 8o must not be read as 8.
  const struct {
    Args args;
    std::string reason;
  } cases[] = {
      {{}, "no SOURCE given"},
      {{"--style"}, "--style needs a value"},
      {{"--style=", "a.txt"}, "--style needs a file name"},
      {{"-o", "", "a.txt"}, "-o needs a file name"},
      {{"--pdf=", "a.txt"}, "--pdf needs a file name"},
      {{"--watch=1", "a.txt"}, "--watch takes no value"},
      {{"--embed=yes", "a.txt"}, "--embed takes no value"},
      {{"-x", "a.txt"}, "unknown option -x"},
      {{"-", "-"}, "standard input ('-') can be read only once"},
      {{"-o", "x.htm", "--output-dir", "d", "a.txt"}, "-o and --output-dir exclude each other"},
      {{"-o", "x.htm", "a.txt", "b.txt"}, "-o takes one SOURCE only"},
      {{"--pdf=x.pdf", "a.txt", "b.txt"}, "--pdf=FILE takes one SOURCE only"},
      {{"--pdf", "-o", "-", "a.txt"}, "--pdf needs the page in a file"},
      {{"--pdf", "-"}, "--pdf needs the page in a file"},
      {{"--watch", "-", "-o", "x.htm"}, "--watch cannot watch standard input"},
      {{"--watch", "-o", "-", "a.txt"}, "--watch needs the pages in files"},
      {{"--serve", "a.txt", "b.txt"}, "--serve takes one SOURCE only"},
      {{"--serve"}, "no SOURCE given"},
      {{"--serve", "-", "-o", "x.htm"}, "--serve cannot watch standard input"},
      {{"--serve", "-o", "-", "a.txt"}, "--serve needs the page in a file"},
      {{"--serve", "--pdf", "a.txt"}, "--serve and --pdf exclude each other"},
      {{"--serve", "--open", "a.txt"}, "--serve opens its own address; --open would open the file"},
      {{"--port", "80", "a.txt"}, "--port goes with --serve"},
      {{"--no-open", "a.txt"}, "--no-open goes with --serve"},
      {{"--serve=1", "a.txt"}, "--serve takes no value"},
      {{"--serve", "--port", "65536", "a.txt"}, "--port: '65536' is not a port (0 to 65535)"},
      {{"--serve", "--port", "-1", "a.txt"}, "--port: '-1' is not a port (0 to 65535)"},
      {{"--serve", "--port=", "a.txt"}, "--port: '' is not a port (0 to 65535)"},
      {{"--serve", "--port", "8o", "a.txt"}, "--port: '8o' is not a port (0 to 65535)"},
  };
  for (const auto& c : cases) {
    try {
      ParseCommandLine(c.args);
      ADD_FAILURE() << "accepted: " << c.reason;
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.reason);
    }
  }
}

TEST(PlanJobs, WhereEachPageGoes) {
  // The base name ends at the first dot, but the page drops only the last extension:
  // talks/my.talk.txt has base name my and page talks/my.talk.htm. The page lies beside its source
  // unless -o or --output-dir says otherwise, and a PDF without a name of its own takes the page's
  // with .pdf. Standard input is called stdin, and its page goes to standard output unless a place
  // is given.
  const struct {
    Args args;
    // Per source: name, base name, page ("" for standard output), PDF.
    std::vector<std::array<std::string, 4>> want;
  } cases[] = {
      {{"talks/my.talk.txt", "b"},
       {{"talks/my.talk.txt", "my", "talks/my.talk.htm", ""}, {"b", "b", "b.htm", ""}}},
      {{"-"}, {{"stdin", "stdin", "", ""}}},
      {{"-o", "-", "a.txt"}, {{"a.txt", "a", "", ""}}},
      {{"-o", "x/page", "-"}, {{"stdin", "stdin", "x/page", ""}}},
      {{"--output-dir", "out/", "t/a.txt", "-", "--pdf"},
       {{"t/a.txt", "a", "out/a.htm", "out/a.pdf"},
        {"stdin", "stdin", "out/stdin.htm", "out/stdin.pdf"}}},
      {{"--pdf=p.pdf", "-o", "x/page", "a.txt"}, {{"a.txt", "a", "x/page", "p.pdf"}}},
  };
  for (const auto& c : cases) {
    const std::vector<Job> jobs = PlanJobs(ParseCommandLine(c.args));
    // Stops here on a wrong count, since the loop takes its length from jobs and could read past
    // the end of want.
    ASSERT_EQ(jobs.size(), c.want.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      EXPECT_EQ(jobs[i].Name, c.want[i][0]);
      EXPECT_EQ(jobs[i].BaseName, c.want[i][1]);
      EXPECT_EQ(jobs[i].PagePath, c.want[i][2]);
      EXPECT_EQ(jobs[i].PdfPath, c.want[i][3]);
    }
  }
}

TEST(PlanJobs, NothingWrittenTwiceNorOverAnInput) {
  const test::TempDir dir;
  dir.Put("a/birds.txt", "");
  dir.Put("b/birds.txt", "");
  dir.Put("style", "");
  // link.htm leads to style: a page written there would go over the style, though the names
  // differ.
  std::filesystem::create_symlink(dir.Path("style"), dir.Path("link.htm"));
  std::filesystem::create_symlink(dir.Path("a/birds.txt"), dir.Path("same.txt"));
  dir.Put("a/birds.BAK", "");
  // A hard link has no target to follow, so no path leads from hard.pdf to birds.BAK.
  std::filesystem::create_hard_link(dir.Path("a/birds.BAK"), dir.Path("hard.pdf"));
  // Full paths, as PlanJobs runs in the test's own process, which does not work in this folder.
  const std::string a = dir.Path("a/birds.txt"), b = dir.Path("b/birds.txt");
  // Not created here, so the plan has to be checked with files and folders that do not exist yet.
  const std::string out = dir.Path("out");
  const std::string style = dir.Path("style");
  // Messages name the source first, then the path to be written, spelled as it was given. The old
  // page is set aside under the page's name with .BAK, which counts as written too: a/birds.htm
  // makes a/birds.BAK, so a template of that name is refused. The two birds.txt are fine with
  // their pages in a/ and b/, and meet only when --output-dir sends both to out/birds.htm.
  const struct {
    Args args;
    std::string reason;  // "" when allowed
  } cases[] = {
      {{a, b}, ""},
      {{"--output-dir", out, a, b}, a + " and " + b + " would both write " + out + "/birds.htm"},
      {{a, dir.Path("a/../a/birds.txt")},
       a + " and " + dir.Path("a/../a/birds.txt") + " would both write " +
           dir.Path("a/../a/birds.htm")},
      // A link is a source of its own with a page of its own.
      {{a, dir.Path("same.txt")}, ""},
      {{"-o", dir.Path("a/birds.txt"), a}, a + ": " + a + " would replace an input"},
      {{"--style", style, "-o", dir.Path("link.htm"), a},
       a + ": " + dir.Path("link.htm") + " would replace an input"},
      {{"--template", dir.Path("a/birds.BAK"), a},
       a + ": " + dir.Path("a/birds.BAK") + " would replace an input"},
      {{"--pdf=" + style, a, "--style", style}, a + ": " + style + " would replace an input"},
      {{dir.Path("a/page.htm")},
       dir.Path("a/page.htm") + ": " + dir.Path("a/page.htm") + " would replace an input"},
      // A page or PDF that the old page would be set aside over.
      {{"-o", dir.Path("a/page.BAK"), a},
       a + ": " + dir.Path("a/page.BAK") + " would be the backup of " + dir.Path("a/page.BAK")},
      {{"--pdf=" + dir.Path("a/birds.BAK"), a},
       a + ": " + dir.Path("a/birds.BAK") + " would be the backup of " + dir.Path("a/birds.htm")},
      // The backup by another name: its device and inode tell.
      {{"--pdf=" + dir.Path("hard.pdf"), a},
       a + ": " + dir.Path("hard.pdf") + " would be the backup of " + dir.Path("a/birds.htm")},
      {{"--output-dir", out, "--pdf=" + out + "/b.BAK", dir.Path("b.txt")},
       dir.Path("b.txt") + ": " + out + "/b.BAK would be the backup of " + out + "/b.htm"},
  };
  for (const auto& c : cases) {
    try {
      PlanJobs(ParseCommandLine(c.args));
      // No throw: right only for a case without a reason. A case that should be allowed but throws
      // fails below, where the message is compared with the empty text.
      EXPECT_EQ(c.reason, "");
    } catch (const UsageError& e) {
      EXPECT_EQ(e.what(), c.reason);
    }
  }
}

}  // namespace
