#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include "windowsys/qt/ModalGuard.h"

using namespace glenvor;

namespace {

// The modal windows the program shows besides its own message dialogs
// (which the message dialog tests cover): the colour dialog and a stock
// message box.
const std::function<std::unique_ptr<QDialog>(QWidget*)> kModalWindows[] = {
    [](QWidget* owner) {
      auto d = std::make_unique<QColorDialog>(Qt::yellow, owner);
      d->setOption(QColorDialog::DontUseNativeDialog);
      return std::unique_ptr<QDialog>(std::move(d));
    },
    [](QWidget* owner) {
      return std::unique_ptr<QDialog>(std::make_unique<QMessageBox>(
          QMessageBox::Warning, "Note", "The settings file is read-only", QMessageBox::Ok, owner));
    },
};

class ModalGuardGui : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    qt::GuardModalWindows();
    owner_.resize(300, 200);
    owner_.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner_));
    modal_ = kModalWindows[GetParam()](&owner_);
    modal_->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(modal_.get()));
  }
  void TearDown() override {
    if (modal_) modal_->reject();
  }

  QWidget owner_;
  std::unique_ptr<QDialog> modal_;
};

// A window manager that offers minimise on every window (openbox) would
// otherwise leave the program blocked with nothing on the screen.
TEST_P(ModalGuardGui, MinimisedItComesStraightBack) {
  modal_->setWindowState(modal_->windowState() | Qt::WindowMinimized);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !modal_->isMinimized() && modal_->isVisible() && modal_->isActiveWindow(); }));
}

// A compositor may hide it without telling: when the window it blocks
// takes the focus, it comes back on top.
TEST_P(ModalGuardGui, TheWindowItBlocksTakingTheFocusBringsItBack) {
  bool ownerHadFocus = false;
  const auto watch =
      QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged,
                       [&](QWindow* w) { ownerHadFocus |= w == owner_.windowHandle(); });
  owner_.activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ownerHadFocus && modal_->isActiveWindow(); }));
  QObject::disconnect(watch);
}

// Opened over one window (modal to it alone), it leaves another window the
// focus that window is given.
TEST_P(ModalGuardGui, AWindowItDoesNotBlockKeepsTheFocus) {
  ASSERT_EQ(modal_->windowModality(), Qt::WindowModal);
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  // Let a wrongly queued return run, then look again.
  QCoreApplication::processEvents();
  EXPECT_TRUE(other.isActiveWindow());
}

INSTANTIATE_TEST_SUITE_P(ColourDialogAndMessageBox, ModalGuardGui, ::testing::Values(0, 1));

// A window that blocks nothing may be minimised like any other.
TEST(ModalGuardGuiPlain, AWindowThatIsNotModalStaysMinimised) {
  qt::GuardModalWindows();
  QDialog plain;
  plain.resize(200, 100);
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  plain.setWindowState(plain.windowState() | Qt::WindowMinimized);
  // Let a wrongly queued return run, then look.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_TRUE(plain.isMinimized());
}

}  // namespace
