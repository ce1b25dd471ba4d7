/*
 * Keeps an open modal dialog from staying minimised or losing the focus to the program's other
 * windows. A filter on the application catches the minimising, a focus signal catches the other
 * window, and both end in BringBack.
 */
#include "dialogs/qt/ModalGuard.h"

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
  // With the dialog as context, the call is dropped if it is destroyed first.
  QTimer::singleShot(0, modal, [modal] {
    if (!modal->isVisible()) return;
    if (modal->isMinimized()) modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
    modal->show();
    modal->raise();
    modal->activateWindow();
  });
}

// Whether `focused` is the modal's window or one of its own.
bool BelongsTo(const QWindow* focused, const QWidget* modal) {
  if (focused == modal->windowHandle()) return true;
  // Parents are followed across windows, so a help window owned by the dialog may keep the focus.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->windowHandle() == focused)
      for (const QWidget* w = top; w; w = w->parentWidget())
        if (w == modal) return true;
  return false;
}

class ModalGuard : public QObject {
 public:
  explicit ModalGuard(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [](QWindow* focused) {
      QWidget* modal = QApplication::activeModalWidget();
      // A null focus window means no window of the program has the focus; another program in front
      // is left alone.
      if (!focused || !modal || !modal->isVisible() || BelongsTo(focused, modal)) return;
      BringBack(modal);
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
  // Clears itself when the application deletes the guard, so a later application gets a new one.
  static QPointer<ModalGuard> guard;
  if (!guard && qApp) guard = new ModalGuard(qApp);
}

}  // namespace glenvor::qt
