// The program: the application titled "Glenvor", its one window, the event
// loop. glenvor [FILE] picks FILE at the start; --new-folder copies the
// sample into a folder of the user's and opens the window there; --help and
// --version are answered before the window system is asked for, so they
// need no display. Qt takes its own platform arguments (-platform, ...) out
// first. Before the application object exists the window system's steps
// settle what Qt reads only then (windowsys/qt/Startup.h).

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "ui/StartFile.h"
#include "ui/qt/main.h"
#include "util/Files.h"
#include "util/Folders.h"
#include "util/Paths.h"
#include "util/Version.h"
#include "util/qt/QtConvert.h"
#include "windowsys/qt/ModalGuard.h"
#include "windowsys/qt/Startup.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// The application's id: the desktop entry's and the metainfo's name.
constexpr const char* kApplicationId = "io.github.glenvor.Glenvor";

std::vector<std::string> Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The signals that end a program by default and that a user or the system
// sends on purpose: a hangup, Ctrl+C, a quit and a terminate (a logout).
constexpr int kEndSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
int endPipe[2] = {-1, -1};
bool endAsked = false;  // one of them came: the window was asked to quit

void OnEndSignal(int) {
  const int saved = errno;
  const char byte = 1;
  if (::write(endPipe[1], &byte, 1) < 0) {
    // Full: a byte is waiting already.
  }
  errno = saved;
}

// Each of those signals ends the window as Quit does, through the event
// loop: a build under way stops, and the settings are saved. The handler
// only writes to a pipe that the loop watches. Installed before anything
// registers a temporary file, so that no handler of those ends the program
// first.
void QuitOnEndSignals(glenvor::TfMain& window) {
  if (::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char bytes[16];
    while (::read(endPipe[0], bytes, sizeof bytes) > 0) {
    }
    endAsked = true;
    window.bucancelClick();
  });
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kEndSignals) ::sigaction(signal, &action, nullptr);
}

// --new-folder: the sample copied into the folder (relative to the start
// folder; ~/Glenvor when none is given) and opened in the window.
bool OpenNewFolder(glenvor::TfMain& window, const std::string& given) {
  const std::string start = glenvor::CurrentDirectory();
  const std::string home = Variable("HOME").empty() ? start : Variable("HOME");
  const std::string folder =
      glenvor::StartFilePath(given.empty() ? home + "/Glenvor" : given, start);
  const std::optional<std::string> sample = glenvor::SampleFolder(
      QCoreApplication::applicationDirPath().toStdString(), GLENVOR_BUILD_EXAMPLES);
  std::string problem = sample ? "" : "The sample folder is not installed";
  try {
    if (sample) glenvor::CopySampleFolder(*sample, folder);
  } catch (const glenvor::FileError& error) {
    problem = error.what();
  }
  if (!problem.empty() || !window.SetDirectory(folder)) {
    QMessageBox::critical(
        nullptr, QApplication::applicationName(),
        glenvor::qt::ShowBytes(problem.empty() ? "Cannot open " + folder : problem));
    return false;
  }
  // The sample talk picked, so Create can run at once.
  const std::string example = glenvor::JoinPath(window.Directory(), "Example.txt");
  if (glenvor::FileExists(example)) window.OpenStartFile(example);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const glenvor::WindowArguments early = glenvor::ParseWindowArguments(Arguments(argc, argv));
  if (early.Help) {
    std::fputs(glenvor::kWindowUsage, stdout);
    return 0;
  }
  if (early.Version) {
    std::printf("glenvor %s\n", glenvor::kVersion);
    return 0;
  }

  // A page larger than the file size limit is a failed write, told as
  // any other, not the end of the program.
  std::signal(SIGXFSZ, SIG_IGN);
  glenvor::qt::PreparedStart start = glenvor::qt::PrepareWindowSystem(argc, argv);
  QApplication app(start.Count, start.Arguments.data());
  glenvor::qt::RestoreEnvironment(start);
  // The name alone, no display name: on X11 Qt would append that to every
  // window's title, and each dialog's caption must stand alone.
  QApplication::setApplicationName("Glenvor");
  QApplication::setApplicationVersion(glenvor::kVersion);
  QApplication::setDesktopFileName(kApplicationId);
  QIcon icon;
  for (const char* size : {"48", "128", "256"})
    icon.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(size)));
  QApplication::setWindowIcon(icon);
  // The colour dialog and the stock message boxes too.
  glenvor::qt::GuardModalWindows();

  const glenvor::WindowArguments args =
      glenvor::ParseWindowArguments(Arguments(start.Count, start.Arguments.data()));
  if (!args.Error.empty()) {
    std::fprintf(stderr, "glenvor: %s\n%s", args.Error.c_str(), glenvor::kWindowUsage);
    return 2;
  }
  // Taken from the folder the program was started in, before the window
  // opens its stored folder.
  const std::string startFile =
      args.File ? glenvor::StartFilePath(*args.File, glenvor::CurrentDirectory()) : "";

  std::unique_ptr<glenvor::TfMain> fMain;
  try {
    fMain = std::make_unique<glenvor::TfMain>();
  } catch (const std::bad_alloc&) {
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                          "Not enough memory to start");
    return 1;
  } catch (const std::exception& e) {
    // A settings file that exists but cannot be read stops the start.
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                          glenvor::qt::ShowBytes(e.what()));
    return 1;
  }
  QuitOnEndSignals(*fMain);
  if (args.File) fMain->OpenStartFile(startFile);
  if (args.NewFolder && !OpenNewFolder(*fMain, *args.NewFolder)) return 1;
  fMain->show();
  // Showing lets events run (the skin): a signal handled then closed the
  // window before the loop that would end with it.
  if (endAsked && (!fMain->isVisible() || fMain->close())) return 0;
  return QApplication::exec();
}
