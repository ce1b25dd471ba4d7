#include "windowsys/qt/ModalGuard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace glenvor::qt {

namespace {

// Once the window system's own change is through: a window restored while
// it is still being minimised stays minimised.
void BringBack(QWidget* modal) {
  QTimer::singleShot(0, modal, [modal] {
    if (!modal->isVisible()) return;
    if (modal->isMinimized()) modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
    modal->show();
    modal->raise();
    modal->activateWindow();
  });
}

// Whether `modal` keeps the input from `focused`: every window but its own
// (the help viewer) when it is modal to the program, else the windows it
// was opened over.
bool Blocks(const QWidget* modal, const QWindow* focused) {
  const QWidget* top = nullptr;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == focused) top = w;
  if (!top) return false;
  for (const QWidget* w = top; w; w = w->parentWidget())
    if (w == modal) return false;
  if (modal->windowModality() == Qt::ApplicationModal) return true;
  for (const QWidget* w = modal->parentWidget(); w; w = w->parentWidget())
    if (w->window() == top) return true;
  return false;
}

class ModalGuard : public QObject {
 public:
  explicit ModalGuard(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [](QWindow* focused) {
      QWidget* modal = QApplication::activeModalWidget();
      if (focused && modal && modal->isVisible() && Blocks(modal, focused)) BringBack(modal);
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (w->isWindow() && w->isModal() && w->isVisible() && w->isMinimized()) BringBack(w);
    }
    return false;
  }
};

}  // namespace

void GuardModalWindows() {
  static QPointer<ModalGuard> guard;
  if (!guard && qApp) guard = new ModalGuard(qApp);
}

}  // namespace glenvor::qt
