/*
 * Turns the argument list into a CommandLine and that into a list of Jobs, refusing whatever
 * cannot run by throwing UsageError. ParseCommandLine reads the arguments from left to right and,
 * once all are read, has CheckCombinations judge them together. PlanJobs takes that result, names
 * each source's page and PDF, and compares the paths of inputs, outputs and backups through
 * FileKey. It relies on the combinations having been checked, so it does not ask again whether -o
 * came with several sources. The file system is looked at here, but nothing is written.
 */
#include "app/cli/CommandLine.h"

#include <dirent.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>

#include "builder/PresentationOptions.h"
#include "util/Files.h"
#include "util/Paths.h"
#include "util/Version.h"

namespace glenvor::cli {

const char* const kUsage =
    "Usage: glenvor-build [OPTION]... SOURCE...\n"
    "\n"
    "Builds the page of each SOURCE (its path with the extension .htm) from\n"
    "SOURCE, a style sheet and a template; an existing page is kept as .BAK\n"
    "beside it. SOURCE '-' reads standard input; without -o or --output-dir\n"
    "its page goes to standard output.\n"
    "\n"
    "The page:\n"
    "  --show-all             the page gets a Show All button\n"
    "  --no-show-all          it does not (the default)\n"
    "  --auto ANSWER          the page moves on by itself; ANSWER is the delay\n"
    "                         in seconds as typed into the prompt (not an\n"
    "                         integer: 10)\n"
    "  --no-auto              it does not (the default)\n"
    "  --tab-colour RRGGBB    colour of the inactive tabs (default DFDFDF)\n"
    "  --slide-colour RRGGBB  background of the slides (default FFFFBF)\n"
    "  --settings FILE        options not given here come from FILE's keys for\n"
    "                         the source's base name (as the window reads them;\n"
    "                         a stored automatic sequence waits 10 seconds), and\n"
    "                         each written page's options are stored there\n"
    "\n"
    "Where things come from and go:\n"
    "  --style FILE           the style sheet (default: 'style' in the current\n"
    "                         directory)\n"
    "  --template FILE        the template (default: 'template' in the current\n"
    "                         directory)\n"
    "  -o, --output FILE      the page's path (one SOURCE only); '-' writes the\n"
    "                         page to standard output, without a backup\n"
    "  --output-dir DIR       each page goes into DIR under its source's name\n"
    "                         with .htm ('stdin.htm' for standard input)\n"
    "  --embed                the page carries the pictures, style sheets and\n"
    "                         fonts it loads from the source's folder, so it\n"
    "                         works alone; what cannot be taken in is named in\n"
    "                         a warning and left as it is\n"
    "\n"
    "More:\n"
    "  --serve                a live preview (one SOURCE): build the page, serve\n"
    "                         its folder on http://127.0.0.1 (also localhost),\n"
    "                         print the page's address and open it in the\n"
    "                         default browser; build again on every change as\n"
    "                         --watch does, and every open copy of the page\n"
    "                         reloads onto the slide it showed, or shows why the\n"
    "                         build failed; until interrupted (Ctrl+C)\n"
    "  --port N               the port for --serve (default: a free one)\n"
    "  --no-open              --serve opens no browser\n"
    "  --watch                after the first build, build a page again when its\n"
    "                         source, the style or the template changes, until\n"
    "                         interrupted (Ctrl+C)\n"
    "  --open                 open each page written in the default browser\n"
    "                         (xdg-open), once\n"
    "  --pdf                  also print each page to PDF, named as the page\n"
    "                         with .pdf, through a headless Chromium-family\n"
    "                         browser; every slide is printed\n"
    "  --pdf=FILE             the same into FILE (one SOURCE only); '--pdf FILE'\n"
    "                         would read FILE as a SOURCE\n"
    "  --browser PATH         the browser for --pdf (default: the first of\n"
    "                         chromium, chromium-browser, google-chrome on PATH)\n"
    "  -q, --quiet            errors only: no 'Done : ' lines, no warnings\n"
    "  --version              the program's version\n"
    "  -h, --help             this text\n"
    "\n"
    "'Done : <file>' goes to standard output for each page and PDF written,\n"
    "unless a page goes there; messages go to standard error, each starting\n"
    "with 'glenvor-build: ' and the source it is about.\n"
    "\n"
    "Exit status: 0 every page (and PDF) written, 1 one not written, 2 usage\n"
    "error. --watch or --serve ended by Ctrl+C or SIGTERM gives 0 when the last\n"
    "build of every page wrote it, else 1.\n";

std::string VersionText() { return std::string("glenvor-build ") + kVersion; }

namespace {

// The first check that fails gives the message, so the order decides what the user reads. Help and
// Version pass without a SOURCE, but only once every argument was read: '--help --bogus' still
// stops in ParseCommandLine at the unknown option.
void CheckCombinations(const CommandLine& cl) {
  if (cl.Help || cl.Version) return;
  if (cl.Sources.empty()) throw UsageError{"no SOURCE given"};
  // A count here, then used below as a yes or no, since more than one is refused at once.
  const std::size_t fromStdin =
      static_cast<std::size_t>(std::count(cl.Sources.begin(), cl.Sources.end(), kStdinArgument));
  if (fromStdin > 1) throw UsageError{"standard input ('-') can be read only once"};
  if (cl.Output && cl.OutputDir) throw UsageError{"-o and --output-dir exclude each other"};
  if (cl.Output && cl.Sources.size() > 1) throw UsageError{"-o takes one SOURCE only"};
  if (cl.PdfFile && cl.Sources.size() > 1) throw UsageError{"--pdf=FILE takes one SOURCE only"};
  // True when a page would go to standard output: '-o -', or '-' as a source with neither -o nor
  // --output-dir. It must agree with the cases where PlanJobs leaves PagePath empty. With 'a.txt
  // -' it is true for the whole run, although the page of a.txt goes to a file.
  const bool toStdout =
      (cl.Output && *cl.Output == kStdoutArgument) || (fromStdin && !cl.Output && !cl.OutputDir);
  if (cl.Pdf && toStdout) throw UsageError{"--pdf needs the page in a file"};
  if (cl.Watch && fromStdin) throw UsageError{"--watch cannot watch standard input"};
  if (cl.Watch && toStdout) throw UsageError{"--watch needs the pages in files"};
  if (cl.Port && !cl.Serve) throw UsageError{"--port goes with --serve"};
  if (cl.NoOpen && !cl.Serve) throw UsageError{"--no-open goes with --serve"};
  // The checks from here on hold for --serve alone.
  if (!cl.Serve) return;
  if (cl.Sources.size() > 1) throw UsageError{"--serve takes one SOURCE only"};
  if (fromStdin) throw UsageError{"--serve cannot watch standard input"};
  if (toStdout) throw UsageError{"--serve needs the page in a file"};
  // A print on every save would hold every reload up by seconds.
  if (cl.Pdf) throw UsageError{"--serve and --pdf exclude each other"};
  if (cl.Open) throw UsageError{"--serve opens its own address; --open would open the file"};
}

// The options that only turn something on.
struct Switch {
  const char* name;
  // Null where the switch has no short form; the search in ParseCommandLine tests for that before
  // comparing.
  const char* shortName;
  bool CommandLine::*field;
};
constexpr Switch kSwitches[] = {
    {"--help", "-h", &CommandLine::Help},      {"--version", nullptr, &CommandLine::Version},
    {"--quiet", "-q", &CommandLine::Quiet},    {"--watch", nullptr, &CommandLine::Watch},
    {"--open", nullptr, &CommandLine::Open},   {"--embed", nullptr, &CommandLine::Embed},
    {"--serve", nullptr, &CommandLine::Serve}, {"--no-open", nullptr, &CommandLine::NoOpen},
};

// A file as it resolves now, for telling whether two names mean one file.
std::string Identity(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  // weakly_canonical follows the links in the part of the path that exists and only tidies the
  // rest, so a page not yet written can be compared too. If resolving fails, the absolute path
  // with '.' and '..' removed by text alone has to do.
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal().string() : resolved.string();
}

// A file as the checks compare it: its resolved path, and which file it is
// where it exists.
struct FileKey {
  std::string Path;
  std::optional<FileId> Id;
};

// A snapshot: a file created, moved or linked after this call is not seen in the key.
FileKey KeyOf(const std::string& path) { return {Identity(path), IdOf(path)}; }

// One file by its path; where `byIdentity`, also two spellings of one file
// (another letter case on a file system that ignores it, a hard link). A
// page that is another name of its source is the core's to refuse, with
// its own message.
bool Same(const FileKey& a, const FileKey& b, bool byIdentity = false);

// Two spellings that differ only in letter case, reaching one existing file
// on a file system that ignores case: its folder lists only one of them.
// (Through FUSE, such a file system may give each spelling an inode number
// of its own.)
bool OneFileInTwoCases(const FileKey& a, const FileKey& b) {
  // Both names must reach an existing file on the same device. The inode numbers are left out of
  // the comparison on purpose, as they may differ for one file.
  if (!a.Id || !b.Id || a.Id->Device != b.Id->Device) return false;
  const std::string folder = FolderOf(a.Path);
  const std::string nameA = ExtractFileName(a.Path), nameB = ExtractFileName(b.Path);
  if (folder != FolderOf(b.Path) || nameA == nameB || !SameTextAscii(nameA, nameB)) return false;
  bool listedA = false, listedB = false;
  // An empty folder means the current directory, which opendir needs spelt as '.'.
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      listedA = listedA || nameA == entry->d_name;
      listedB = listedB || nameB == entry->d_name;
    }
    ::closedir(dir);
  }
  // With Page.htm and page.htm both listed there are two files, and the answer is false; with only
  // one listed, both names reach it, and the answer is true. A folder that cannot be read lists
  // neither, so the names count as one file.
  return !(listedA && listedB);
}

bool Same(const FileKey& a, const FileKey& b, bool byIdentity) {
  // Equal resolved paths are enough on their own and need no existing file; the folder is read
  // only when the cheaper comparisons have failed.
  return a.Path == b.Path ||
         (byIdentity && ((a.Id && b.Id && *a.Id == *b.Id) || OneFileInTwoCases(a, b)));
}

// Compares by path only, since Same is called without byIdentity. The index is that of the first
// match, which PlanJobs also uses to look up the writer.
std::optional<std::size_t> IndexOf(const std::vector<FileKey>& keys, const FileKey& key) {
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (Same(keys[i], key)) return i;
  return std::nullopt;
}

}  // namespace

// Options and sources may be mixed in any order, and a repeated option replaces the earlier value:
// '--no-show-all --show-all' leaves ShowAll true.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // A lone '-' is shorter than two characters and so becomes a source, as does an empty
    // argument.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      cl.Sources.push_back(arg);
      continue;
    }
    if (arg == "--") {
      // Only the first '--' is swallowed; a second one is taken as a source, like everything after
      // the first.
      optionsEnded = true;
      continue;
    }
    // "--name=value" and "--name value" mean the same, except for --pdf,
    // whose file is given only with "=".
    std::optional<std::string> inlineValue;
    // Cut at the first '=', so '--output=a=b.htm' gives the value 'a=b.htm'. From here on arg is
    // the bare option name, which the comparisons and messages below use.
    if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.erase(eq);
    }
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      // Moves the loop's own index on, so the value is not read again as an argument. It is taken
      // even when it starts with '-', which is what makes '-o -' work. Call this at most once for
      // each option.
      return args[++i];
    };
    const auto name = [&]() -> std::string {
      std::string text = value();
      // An empty name, as in '--output=', must not get through: an empty PagePath in a Job means
      // standard output.
      if (text.empty()) throw UsageError{arg + " needs a file name"};
      return text;
    };
    const auto flag = [&]() {
      // Refuses '--watch=no', which would otherwise turn watching on.
      if (inlineValue) throw UsageError{arg + " takes no value"};
    };
    const auto colour = [&]() -> Color {
      const std::string text = value();
      const auto c = ParseHtmlColour(text);
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, to stop
      if (!c) throw UsageError{arg + ": '" + text + "' is not a colour RRGGBB"};
      return *c;
    };

    const auto on = std::find_if(std::begin(kSwitches), std::end(kSwitches), [&](const Switch& s) {
      return arg == s.name || (s.shortName && arg == s.shortName);
    });
    if (on != std::end(kSwitches)) {
      flag();
      cl.*(on->field) = true;
    } else if (arg == "--show-all") {
      flag();
      cl.ShowAll = true;
    } else if (arg == "--no-show-all") {
      flag();
      cl.ShowAll = false;
    } else if (arg == "--auto") {
      // Kept as typed; it is not checked or turned into a number here.
      cl.DelayAnswer = value();
      cl.Auto = true;
    } else if (arg == "--no-auto") {
      flag();
      // After '--auto 5 --no-auto' no answer is left behind. Auto becomes false rather than unset,
      // so it still counts as given and is not filled from the settings.
      cl.DelayAnswer.reset();
      cl.Auto = false;
    } else if (arg == "--settings") {
      cl.SettingsFile = name();
    } else if (arg == "--tab-colour") {
      cl.TabColor = colour();
    } else if (arg == "--slide-colour") {
      cl.SlideColor = colour();
    } else if (arg == "--style") {
      cl.StylePath = name();
    } else if (arg == "--template") {
      cl.TemplatePath = name();
    } else if (arg == "--output" || arg == "-o") {
      cl.Output = name();
    } else if (arg == "--output-dir") {
      cl.OutputDir = name();
    } else if (arg == "--pdf") {
      cl.Pdf = true;
      // name() is called only for the form with '='; without that test it would take the next
      // argument, which is a SOURCE here.
      if (inlineValue) cl.PdfFile = name();
    } else if (arg == "--port") {
      const std::string text = value();
      int port = -1;
      // At most five digits reach stoi, so it can neither overflow nor meet a sign or a space.
      // '70000' is converted and then fails the range check; '123456' and '-1' leave port at -1
      // and fail there too.
      if (!text.empty() && text.size() <= 5 &&
          text.find_first_not_of("0123456789") == std::string::npos)
        port = std::stoi(text);
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, to stop
      if (port < 0 || port > 65535)
        throw UsageError{"--port: '" + text + "' is not a port (0 to 65535)"};
      cl.Port = port;
    } else if (arg == "--browser") {
      cl.Browser = name();
    } else {
      throw UsageError{"unknown option " + arg};
    }
  }
  // Runs after the loop because the rules concern pairs of options: '--port 80 --serve' is as good
  // as the other order.
  CheckCombinations(cl);
  return cl;
}

std::vector<Job> PlanJobs(const CommandLine& cl) {
  std::vector<Job> jobs;
  for (const auto& source : cl.Sources) {
    Job job;
    job.Source = source;
    const bool fromStdin = job.FromStdin();
    job.Name = fromStdin ? kStdinName : source;
    job.BaseName = fromStdin ? kStdinName : BaseNameOf(source);
    // For docs/a.txt this is docs/a.htm, and --output-dir out makes it out/a.htm. The name made
    // from kStdinName is used only with --output-dir.
    const std::string ownPage = PagePath(fromStdin ? kStdinName : source);
    if (cl.Output)
      job.PagePath = *cl.Output == kStdoutArgument ? "" : *cl.Output;
    else if (cl.OutputDir)
      job.PagePath = JoinPath(*cl.OutputDir, ExtractFileName(ownPage));
    else if (!fromStdin)
      job.PagePath = ownPage;
    // PagePath is not empty here for a command line that passed CheckCombinations, which refuses
    // --pdf with a page on standard output.
    if (cl.Pdf) job.PdfPath = cl.PdfFile ? *cl.PdfFile : ChangeFileExt(job.PagePath, ".pdf");
    jobs.push_back(job);
  }

  // Nothing written may fall on an input or on another thing written.
  // The old page's backup counts as written too: it would take an input's
  // place just the same, and a page or PDF that is a backup of the run would
  // be set aside, or put back, over itself.
  std::vector<FileKey> inputs = {KeyOf(cl.StylePath), KeyOf(cl.TemplatePath)};
  // Standard input is skipped, as '-' would otherwise be resolved as a file of that name in the
  // current directory.
  for (const auto& job : jobs)
    if (!job.FromStdin()) inputs.push_back(KeyOf(job.Source));
  // The settings file is read and written back: it may be none of the
  // inputs, and nothing written may fall on it.
  if (cl.SettingsFile) {
    const FileKey settings = KeyOf(*cl.SettingsFile);
    // Looked up before it is added, or it would find itself.
    if (IndexOf(inputs, settings))
      throw UsageError{"--settings " + *cl.SettingsFile + " is also an input"};
    inputs.push_back(settings);
  }
  std::vector<FileKey> written;
  // Grows in step with written, so an index found in one is good for the other.
  std::vector<std::string> writer;  // the source writing each
  for (const auto& job : jobs) {
    for (const std::string* out : {&job.PagePath, &job.PdfPath}) {
      // Empty stands for standard output or for no PDF, neither of which can fall on a file.
      if (out->empty()) continue;
      const FileKey key = KeyOf(*out);
      if (IndexOf(inputs, key))
        throw UsageError{job.Name + ": " + *out + " would replace an input"};
      // With --output-dir out, a/x.txt and b/x.txt both lead to out/x.htm, and the second is
      // refused. A page and a PDF of the same job that share a path are caught here as well.
      if (const auto at = IndexOf(written, key))
        throw UsageError{writer[*at] + " and " + job.Name + " would both write " + *out};
      written.push_back(key);
      writer.push_back(job.Name);
    }
  }
  for (const auto& job : jobs) {
    if (job.ToStdout()) continue;
    const std::string backup = ChangeFileExt(job.PagePath, ".BAK");
    const FileKey key = KeyOf(backup);
    // A source talk.BAK shows the need: its page is talk.htm, whose backup would be talk.BAK, the
    // source itself.
    if (IndexOf(inputs, key))
      throw UsageError{job.Name + ": " + backup + " would replace an input"};
    for (const auto& other : jobs)
      for (const std::string* out : {&other.PagePath, &other.PdfPath})
        if (!out->empty() && Same(KeyOf(*out), key, true))
          throw UsageError{other.Name + ": " + *out + " would be the backup of " + job.PagePath};
  }
  return jobs;
}

}  // namespace glenvor::cli
