// Times the skin's composition of the main window (460 x 667): the tiled
// bitmap, the edge shading with profile 1 and the bevels of every control,
// first on the core's pixel buffer alone, then as the real window does it
// (offscreen), with its snapshots, repaints and event passes.
//   glenvor-skin-bench [RUNS]   (default 200)

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "skin/qt/SkinBitmaps.h"
#include "skin/qt/SkinQt.h"
#include "skin/shades.h"
#include "ui/qt/main.h"

namespace {

using namespace glenvor;

struct Stats {
  double best, median;
};

template <class F>
Stats Time(int runs, F&& once) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    once();
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

// The visible controls of the window, in bevel order.
std::vector<ControlBounds> VisibleControls(QWidget& window) {
  std::vector<ControlBounds> bounds;
  for (QWidget* child : qt::ChildControls(window))
    if (!child->isHidden())
      bounds.push_back({child->x(), child->y(), child->width(), child->height()});
  return bounds;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);

  BuildShadeProfiles();
  BuildBevelTable(1);
  QImage tile = qt::LoadSkinBitmap(8);
  if (tile.isNull()) {
    std::fprintf(stderr, "skin-bench: no skin bitmap 8 among the resources\n");
    return 1;
  }

  QTemporaryDir conf;
  qt::MainServices services;
  services.ShowInfo = [](const std::string&) {};
  services.ShowAlert = [](const std::string&) {};
  services.SettingsPath = conf.path().toStdString() + "/bench.conf";
  TfMain window(services);
  window.show();
  QApplication::processEvents();
  const std::vector<ControlBounds> controls = VisibleControls(window);

  QImage picture(460, 667, QImage::Format_RGBX8888);
  picture.fill(Qt::white);
  const Stats core = Time(runs, [&] {
    PixelView b = qt::ViewOf(picture);
    TileBitmap(qt::ViewOf(tile), b);
    ShadeEdges(b, ShadeProfiles[1]);
    BevelAll(b, controls);
  });
  std::printf(
      "composition on the pixel buffer (tile, profile 1, %zu bevels): best %.3f ms, median %.3f "
      "ms\n",
      controls.size(), core.best, core.median);

  // The window's whole refresh: plain repaint, snapshots, drawing, events.
  const int windowRuns = std::max(1, runs / 4);
  const Stats refresh = Time(windowRuns, [&] {
    window.ShadeNo = 0;
    window.SpeedButton2Click();  // to profile 1
  });
  std::printf("window refresh on \"E\" to profile 1 (%s, %d runs): best %.3f ms, median %.3f ms\n",
              qPrintable(QGuiApplication::platformName()), windowRuns, refresh.best,
              refresh.median);
  std::printf("aim for the composition: under 5 ms\n");
  return 0;
}
