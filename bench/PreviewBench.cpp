// Picks a large source text in the real main window (offscreen) and prints
// what a user would feel: the time from the pick to the first preview text
// on the screen, the longest time the window went without handling events
// while the file was read, the time until Create could run, and the peak
// memory of the process against the file's size.
//   glenvor-preview-bench FOLDER FILE   (bench/preview-bench makes both)

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "ui/qt/main.h"

namespace {

// The process's peak resident memory in kilobytes (VmHWM).
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: glenvor-preview-bench FOLDER FILE\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string folder = argv[1];
  const std::string file = argv[2];
  std::ifstream in(folder + "/" + file, std::ios::binary | std::ios::ate);
  const double megabytes = static_cast<double>(in.tellg()) / 1e6;

  QTemporaryDir settings;
  glenvor::qt::MainServices services;
  const auto quiet = [](const std::string&) {};
  services.ShowInfo = services.ShowAlert = services.ShowNote = services.ShowError = quiet;
  services.SettingsPath = settings.path().toStdString() + "/glenvor.conf";
  glenvor::TfMain window(services);
  window.show();
  QApplication::processEvents();
  if (!window.SetDirectory(folder)) {
    std::fprintf(stderr, "cannot open %s\n", folder.c_str());
    return 1;
  }
  QApplication::processEvents();
  const long before = PeakKilobytes();

  // A timer that fires whenever the event loop gets a turn: the longest
  // time between two of its ticks is the longest the window was deaf.
  QElapsedTimer clock;
  qint64 lastTick = 0, longestGap = 0;
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longestGap = std::max(longestGap, now - lastTick);
    lastTick = now;
  });
  clock.start();
  ticker.start();
  QApplication::processEvents();

  const qint64 pickedAt = clock.nsecsElapsed();
  lastTick = pickedAt;
  if (!window.SelectFile(file)) {
    std::fprintf(stderr, "no %s in %s\n", file.c_str(), folder.c_str());
    return 1;
  }
  window.m->viewport()->repaint();
  const qint64 shownAt = clock.nsecsElapsed();
  const bool previewShown = !window.m->toPlainText().isEmpty();
  while (window.Loading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const qint64 readyAt = clock.nsecsElapsed();
  ticker.stop();

  const long peak = PeakKilobytes();
  std::printf("talk                          %.1f MB, %zu lines\n", megabytes,
              window.SourceLines().size());
  std::printf("pick to first preview text    %.1f ms%s\n",
              static_cast<double>(shownAt - pickedAt) / 1e6, previewShown ? "" : " (NO TEXT)");
  std::printf("pick to Create enabled        %.1f ms (%s)\n",
              static_cast<double>(readyAt - pickedAt) / 1e6,
              window.buCreate->isEnabled() ? "enabled" : "NOT ENABLED");
  std::printf("longest gap between events    %.1f ms\n", static_cast<double>(longestGap) / 1e6);
  std::printf("peak memory (VmHWM)           %.1f MB (%.1f MB before the pick)\n",
              static_cast<double>(peak) / 1024.0, static_cast<double>(before) / 1024.0);
  std::printf("peak memory / talk size       %.2f (aim: under 3)\n",
              static_cast<double>(peak) * 1024.0 / (megabytes * 1e6));
  return 0;
}
