#include "app/cli/BuildRun.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

#include "app/cli/CommandLine.h"
#include "app/cli/Interrupt.h"
#include "app/cli/PdfPrint.h"
#include "app/cli/Process.h"
#include "app/cli/Serve.h"
#include "app/cli/Watch.h"
#include "builder/LineSource.h"
#include "builder/Presentation.h"
#include "builder/PresentationOptions.h"
#include "settings/miniini.h"
#include "util/Files.h"
#include "util/KeyValueStore.h"
#include "util/Paths.h"
#include "util/TextUtil.h"

namespace glenvor {

namespace cli {
namespace {

// Several saves in quick succession (an editor writing a file and its
// backup) make one build; a build is never put off longer than kLongest.
constexpr std::chrono::milliseconds kQuiet(30);
constexpr std::chrono::milliseconds kLongest(500);

// Where the messages told also go while a served build runs (the page
// shows a failed build's), or nothing. Builds run on one thread.
std::string* toldAlsoTo = nullptr;

// A message on standard error: the program's name and what it is about
// before its first line, its '|' separators as line breaks.
void Tell(const std::string& about, const std::string& message) {
  std::string text = "glenvor-build: ";
  if (!about.empty()) text += about + ": ";
  text += MessageText(ReplaceAll(message, "|", "\n"));
  text += '\n';
  std::cerr << text << std::flush;
  if (toldAlsoTo) *toldAlsoTo += text;
}

// The options of one source: those given on the command line over `base`.
PresentationOptions ResolveOptions(const CommandLine& cl, PresentationOptions base) {
  if (cl.ShowAll) base.ShowAll = *cl.ShowAll;
  if (cl.Auto) base.Auto = *cl.Auto;
  if (cl.TabColor) base.TabColor = *cl.TabColor;
  if (cl.SlideColor) base.SlideColor = *cl.SlideColor;
  return base;
}

// The settings store takes a name without any "." for an alias; FILE is
// always a path, so such a name is given as the same path with "./" before
// its file name.
std::string SettingsPathArgument(const std::string& file) {
  if (file.find('.') != std::string::npos) return file;
  return FolderOf(file) + "./" + ExtractFileName(file);
}

// The talk's folder, which an embedding page takes its files from: the
// source's; for standard input the page's, or the current directory when
// the page goes to standard output.
std::string EmbedFolder(const Job& job) {
  if (!job.FromStdin()) return FolderOf(job.Source);
  return job.ToStdout() ? std::string() : FolderOf(job.PagePath);
}

class BuildSession {
 public:
  BuildSession(const CommandLine& cl, std::vector<Job> jobs)
      : cl_(cl), jobs_(std::move(jobs)), opened_(jobs_.size(), false) {
    for (const auto& job : jobs_)
      if (job.ToStdout()) stdoutTaken_ = true;
  }

  int Run() {
    if (cl_.SettingsFile) {
      try {
        const auto warn = [this](const std::string& m) {
          if (!cl_.Quiet) Tell("", m);
        };
        settings_ = std::make_unique<TMiniIni>(SettingsPathArgument(*cl_.SettingsFile), warn);
      } catch (const FileError& error) {
        Tell("", "the settings cannot be read: " + error.WithSystemReason());
        return 1;
      } catch (const std::exception& error) {
        Tell("", std::string("the settings cannot be read: ") + error.what());
        return 1;
      }
    }
    CatchInterrupts();
    if (cl_.Serve) return Serve();
    return cl_.Watch ? Watch() : BuildAll();
  }

 private:
  int BuildAll() {
    bool allWritten = true;
    try {
      for (const auto& job : jobs_) {
        if (InterruptRequested()) throw Interrupted{};
        if (!BuildOne(job)) allWritten = false;
      }
    } catch (const Interrupted&) {
      SaveSettings();
      DieOfInterrupt();
    }
    return SaveSettings() && allWritten ? 0 : 1;
  }

  // Builds the page, serves its folder and builds again on every change,
  // telling the server each outcome, until interrupted.
  int Serve() {
    const Job& job = jobs_.front();
    std::unique_ptr<PreviewServer> server;
    try {
      server = std::make_unique<PreviewServer>(FolderOf(job.PagePath),
                                               ExtractFileName(job.PagePath), cl_.Port.value_or(0));
    } catch (const FileError& error) {
      Tell("", error.WithSystemReason());
      return 1;
    }
    bool first = true;
    const int status = Watch([&](std::size_t, bool written, const std::string& told) {
      if (written)
        server->PageReplaced();
      else
        server->BuildFailed(told);
      if (!first) return;
      first = false;
      // The address goes out even with --quiet: it is what the run is for.
      std::cout << server->Address() << '\n' << std::flush;
      if (!cl_.NoOpen) OpenAddress(job, server->Address());
    });
    server->Stop();
    return status;
  }

  // Called after each build with the job's index, whether it wrote its
  // page, and what it told.
  using AfterBuild = std::function<void(std::size_t, bool, const std::string&)>;

  int Watch(const AfterBuild& after = {}) {
    WatchList list;
    std::vector<int> all;
    for (std::size_t i = 0; i < jobs_.size(); ++i) {
      WatchFile(list, jobs_[i].Source, {static_cast<int>(i)});
      all.push_back(static_cast<int>(i));
    }
    WatchFile(list, cl_.StylePath, all);
    WatchFile(list, cl_.TemplatePath, all);
    std::unique_ptr<FolderWatcher> watcher;
    try {
      watcher = std::make_unique<FolderWatcher>(list);
    } catch (const FileError& error) {
      Tell("", error.WithSystemReason());
      return 1;
    }

    // Watched from before the first build, so no change is missed.
    std::vector<bool> written(jobs_.size(), false);
    std::set<int> due(all.begin(), all.end());
    Debounce debounce(kQuiet, kLongest);
    try {
      while (!InterruptRequested()) {
        for (const int i : due) {
          if (InterruptRequested()) throw Interrupted{};
          const auto job = static_cast<std::size_t>(i);
          std::string told;
          toldAlsoTo = after ? &told : nullptr;
          written[job] = BuildOne(jobs_[job]);
          toldAlsoTo = nullptr;
          if (after) after(job, written[job], told);
        }
        if (!due.empty()) SaveSettings();
        due.clear();
        ReapPrograms();
        while (due.empty() && !InterruptRequested()) {
          FolderWatcher::News news;
          const std::set<int> changed = watcher->Wait(debounce.Wait(WatchClock::now()), news);
          for (const auto& folder : news.Lost)
            Tell(folder, "the folder is gone; its files are watched again when it comes back");
          for (const auto& folder : news.Back)
            Tell(folder, "the folder is back; its files are watched again");
          debounce.Add(WatchClock::now(), changed);
          if (debounce.Due(WatchClock::now())) due = debounce.Take();
        }
      }
    } catch (const Interrupted&) {
    }
    const bool saved = SaveSettings();
    for (const bool w : written)
      if (!w) return 1;
    return saved ? 0 : 1;
  }

  // A file and, when it is a link, the file it names.
  static void WatchFile(WatchList& list, const std::string& path, const std::vector<int>& jobs) {
    list.Add(path, jobs);
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
      const auto target = std::filesystem::canonical(path, ec);
      if (!ec) list.Add(target.string(), jobs);
    }
  }

  // The page of one source, then its PDF; true when everything asked for
  // was written.
  bool BuildOne(const Job& job) {
    // A read that waits (a stalled mount) or a long file gives way to a
    // stop; the settings saved after it read as usual.
    const StopReadsWhen stop(InterruptRequested);
    std::unique_ptr<FileLineSource> lines;
    try {
      lines = job.FromStdin() ? std::make_unique<FileLineSource>(STDIN_FILENO, job.Name)
                              : std::make_unique<FileLineSource>(job.Source);
    } catch (const FileError& error) {
      if (InterruptRequested()) throw Interrupted{};
      Tell(job.Name, error.WithSystemReason());
      return false;
    }

    PresentationRequest request;
    request.OutputPath = job.ToStdout() ? kStdoutName : job.PagePath;
    request.OutputDescriptor = job.ToStdout() ? STDOUT_FILENO : -1;
    request.BaseName = job.BaseName;
    // Options not given on the command line are those the window would show.
    request.Options = ResolveOptions(
        cl_, settings_ ? ReadFileOptions(*settings_, job.BaseName) : PresentationOptions{});
    request.Settings = settings_.get();
    request.StylePath = cl_.StylePath;
    request.TemplatePath = cl_.TemplatePath;
    if (cl_.Embed) request.EmbedFrom = EmbedFolder(job);

    BuilderCallbacks callbacks;
    const auto tell = [&job](const std::string& m) { Tell(job.Name, m); };
    callbacks.ShowInfo = tell;
    callbacks.ShowNote = tell;
    callbacks.ShowAlert = [&](const std::string& m) {
      if (!cl_.Quiet) tell(m);
    };
    callbacks.PromptValue = [this](const std::string&, const std::string&,
                                   const std::string& initial) {
      return cl_.DelayAnswer.value_or(initial);
    };
    callbacks.ProcessMessages = [] {
      if (InterruptRequested()) throw Interrupted{};
    };
    callbacks.Waiting = [&](const std::string& m) {
      if (!cl_.Quiet) tell(m);
    };

    const BuildResult result = BuildPresentation(*lines, request, callbacks);
    if (InterruptRequested()) throw Interrupted{};
    switch (result.Outcome) {
      case BuildOutcome::Done:
        Done(result.Status);
        if (result.FirstNonUtf8Line && !cl_.Quiet)
          tell(NotUtf8Message(job.FromStdin() ? "" : job.Source, result.FirstNonUtf8Line));
        if (result.OptionsNotRemembered && !cl_.Quiet)
          tell(std::string("its options are not remembered: its name holds ") +
               (HoldsLineBreak(job.BaseName) ? "a line break" : "\"=\""));
        break;
      case BuildOutcome::Failure:
        tell(WithSystemReason(result.Error, result.ErrorNumber));
        return false;
      case BuildOutcome::NotEnoughText:
        return false;
    }
    if (job.ToStdout()) return true;
    if (cl_.Open) Open(job);
    return job.PdfPath.empty() || Print(job);
  }

  bool Print(const Job& job) {
    const std::optional<std::string> browser = FindBrowser(cl_.Browser, PathList());
    if (!browser) {
      Tell(job.Name, FileError::CannotCreate(
                         job.PdfPath, cl_.Browser ? "no browser " + *cl_.Browser
                                                  : std::string("no browser: none of chromium, "
                                                                "chromium-browser, google-chrome "
                                                                "is on the PATH; --browser names "
                                                                "one"))
                         .what());
      return false;
    }
    try {
      PrintToPdf(*browser, job.PagePath, job.PdfPath);
    } catch (const FileError& e) {
      if (InterruptRequested()) throw Interrupted{};
      Tell(job.Name, e.what());
      return false;
    }
    Done("Done : " + job.PdfPath);
    return true;
  }

  // Opens a page in the default browser the first time it is written; the
  // opener is not waited for.
  void Open(const Job& job) {
    const auto at = static_cast<std::size_t>(&job - jobs_.data());
    if (opened_[at]) return;
    opened_[at] = true;
    const std::optional<std::string> opener = FindProgram("xdg-open", PathList());
    if (!opener) {
      Tell(job.Name,
           "cannot open " + NameInMessage(job.PagePath) + ": xdg-open is not on the PATH");
      return;
    }
    if (StartProgram({*opener, job.PagePath}) < 0)
      Tell(job.Name,
           "cannot open " + NameInMessage(job.PagePath) + ": " + WithSystemReason(*opener, errno));
  }

  // Opens the served page in the default browser. The opener gets no
  // terminal and a session of its own, so neither its words nor a Ctrl+C
  // meant for this program reach the browser it starts.
  static void OpenAddress(const Job& job, const std::string& address) {
    const std::optional<std::string> opener = FindProgram("xdg-open", PathList());
    if (!opener) {
      Tell(job.Name, "cannot open " + address + ": xdg-open is not on the PATH");
      return;
    }
    if (StartProgram({*opener, address}, -1, -1, true) < 0)
      Tell(job.Name, "cannot open " + address + ": " + WithSystemReason(*opener, errno));
  }

  void Done(const std::string& status) {
    // Standard output carries a page when one goes there.
    if (!cl_.Quiet && !stdoutTaken_) std::cout << status << '\n' << std::flush;
  }

  // True unless the settings could not be written.
  bool SaveSettings() {
    if (!settings_) return true;
    try {
      settings_->Save();  // only when a stored option changed
      return true;
    } catch (const FileError& error) {
      return NotSaved(error.WithSystemReason());
    } catch (const std::exception& error) {
      return NotSaved(error.what());
    }
  }

  bool NotSaved(const std::string& why) {
    settings_->Changed = false;  // told here, not again on release
    Tell("", "the settings cannot be written: " + why);
    return false;
  }

  const CommandLine& cl_;
  const std::vector<Job> jobs_;
  std::vector<bool> opened_;
  std::unique_ptr<TMiniIni> settings_;
  bool stdoutTaken_ = false;
};

}  // namespace
}  // namespace cli

int Run(const std::vector<std::string>& args) {
  using namespace cli;
  CommandLine cl;
  std::vector<Job> jobs;
  try {
    cl = ParseCommandLine(args);
    if (!cl.Help && !cl.Version) jobs = PlanJobs(cl);
  } catch (const UsageError& error) {
    std::cerr << "glenvor-build: " << error.what() << '\n' << kUsage << std::flush;
    return 2;
  }
  if (cl.Help) {
    std::cout << kUsage << std::flush;
    return 0;
  }
  if (cl.Version) {
    std::cout << VersionText() << '\n' << std::flush;
    return 0;
  }
  return BuildSession(cl, std::move(jobs)).Run();
}

}  // namespace glenvor
