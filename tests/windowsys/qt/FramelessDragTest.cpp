// The one frameless drag on a plain window. With no window manager
// (offscreen) the window system moves nothing, so past the drag distance
// the window follows the pointer, holding it until the button goes up.

#include "windowsys/qt/FramelessDrag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace glenvor::qt {
namespace {

using Moved = FramelessDrag::Moved;

// The window's corner, so the press below falls at (50, 10) inside the window.
constexpr QPoint kStart(100, 100);
constexpr QPoint kPress(150, 110);  // on the screen

// Mouse events are built by hand and passed straight to the drag, so the tests do not depend on
// the real pointer.
class FramelessDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.setGeometry(QRect(kStart, QSize(200, 100)));
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }
  void TearDown() override {
    // A test that stops early may still hold the pointer, which would carry over into the next
    // one.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  }

  // Begins a drag at kPress whose window follows the way as a move does.
  void Begin() {
    // The way is added to the starting corner, not to the present position, so repeated moves do
    // not add up.
    drag_.Begin(kPress, true, [this](const QPoint& way) { window_.move(kStart + way); });
  }
  // The way is measured from the press, not from the move before.
  Moved MoveBy(QPoint way, Qt::MouseButtons held = Qt::LeftButton) {
    const QPoint global = kPress + way;
    // A move changes no button, hence NoButton; the buttons still down go in the argument after
    // it.
    const QMouseEvent e(QEvent::MouseMove, global - kStart, global, Qt::NoButton, held,
                        Qt::NoModifier);
    return drag_.Move(e);
  }
  bool Release(Qt::MouseButton button = Qt::LeftButton) {
    const QMouseEvent e(QEvent::MouseButtonRelease, kPress - kStart, kPress, button, Qt::NoButton,
                        Qt::NoModifier);
    return drag_.Release(e);
  }

  // Must stay above drag_, which is built from it and has to be destroyed first.
  QWidget window_{nullptr, Qt::Window | Qt::FramelessWindowHint};
  FramelessDrag drag_{window_};
};

TEST_F(FramelessDragTest, PastTheDistanceTheWindowFollowsTheWholeWayAndHoldsThePointer) {
  // Asked from Qt, not fixed, because the distance is a setting of the platform.
  const int distance = QApplication::startDragDistance();
  EXPECT_EQ(MoveBy({distance, 0}), Moved::NotOurs) << "no drag before a press";
  Begin();
  EXPECT_EQ(MoveBy({distance - 1, 0}), Moved::Held);
  EXPECT_EQ(window_.pos(), kStart);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

  // The first step past the distance moves the window by the whole way, with nothing subtracted
  // for the part where it was held.
  EXPECT_EQ(MoveBy({distance + 20, 5}), Moved::StartedFollowing);
  EXPECT_EQ(window_.pos(), kStart + QPoint(distance + 20, 5)) << "the way until now is kept";
  EXPECT_EQ(QWidget::mouseGrabber(), &window_);
  EXPECT_EQ(MoveBy({-30, -40}), Moved::Followed) << "back near the press, still following";
  EXPECT_EQ(window_.pos(), kStart + QPoint(-30, -40));

  // Only the left button ends the drag; letting go of another one is reported as not handled.
  EXPECT_FALSE(Release(Qt::RightButton));
  EXPECT_TRUE(drag_.Active());
  EXPECT_TRUE(Release());
  EXPECT_FALSE(drag_.Active());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the pointer let go with the button";
  // After the end a move is ignored, so the window stays at its last place.
  EXPECT_EQ(MoveBy({80, 80}, Qt::NoButton), Moved::NotOurs);
  EXPECT_EQ(window_.pos(), kStart + QPoint(-30, -40));
}

TEST_F(FramelessDragTest, AReleaseElsewhereEndsTheDragAndLetsThePointerGo) {
  Begin();
  // 40 has to lie past the platform's drag distance, or the drag would only be held.
  ASSERT_EQ(MoveBy({40, 0}), Moved::StartedFollowing);
  // A move with no button down is the only sign that the release went elsewhere. It ends the drag
  // before its way is applied, so the window stays at 40, not 60.
  EXPECT_EQ(MoveBy({60, 0}, Qt::NoButton), Moved::Ended);
  EXPECT_FALSE(drag_.Active());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(window_.pos(), kStart + QPoint(40, 0)) << "the move without the button is no drag";
}

}  // namespace
}  // namespace glenvor::qt
