// The frameless move and size on a plain window: with no window manager
// (offscreen) the window follows the mouse itself, by the edges the press
// chose, and only while the left button stays down.

#include "ui/qt/EdgeDrag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace glenvor::qt {
namespace {

// A frameless window wired to the drag as the main window is, but with no
// fixed size, so where a drag leaves it shows.
class Frameless : public QWidget {
 public:
  Frameless() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { setMouseTracking(true); }
  EdgeDrag drag{*this};

 protected:
  void mouseMoveEvent(QMouseEvent* e) override {
    if (drag.Move(*e)) return;
    SetEdgeCursor(drag, qRound(e->position().x()), qRound(e->position().y()));
  }
  void mousePressEvent(QMouseEvent* e) override {
    drag.Press(*e);
    StartEdgeDrag(drag, ToMouseButton(e->button()), qRound(e->position().x()),
                  qRound(e->position().y()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override { drag.Release(*e); }
};

constexpr QRect kStart(100, 100, 300, 200);

class EdgeDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EdgeZone = 0;
    window_.setGeometry(kStart);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    ASSERT_EQ(window_.geometry(), kStart);
  }
  void TearDown() override { EdgeZone = 0; }

  // A mouse event of the window's own surface; `at` is relative to where
  // the window stood before the drag, as the pointer's screen position is.
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, kStart.topLeft() + at, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&window_, &e);
  }
  void Hover(QPoint at) { Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
  void Press(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, at, b, b);
  }
  void DragTo(QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
    Send(QEvent::MouseMove, at, Qt::NoButton, held);
  }
  void Release(QPoint at, Qt::MouseButton b = Qt::LeftButton) {
    Send(QEvent::MouseButtonRelease, at, b, Qt::NoButton);
  }

  Frameless window_;
};

TEST_F(EdgeDragTest, EachZoneDragsItsOwnEdges) {
  const struct {
    const char* zone;
    QPoint press, by;
    QRect after;
  } cases[] = {
      {"top strip moves", {150, 3}, {30, 20}, {130, 120, 300, 200}},
      {"left edge", {3, 100}, {-20, 7}, {80, 100, 320, 200}},
      {"right edge", {296, 100}, {25, 7}, {100, 100, 325, 200}},
      {"bottom edge", {150, 196}, {7, 15}, {100, 100, 300, 215}},
      {"top-left corner", {3, 3}, {-10, -12}, {90, 88, 310, 212}},
      {"bottom-right corner", {296, 196}, {10, 12}, {100, 100, 310, 212}},
      {"top-right corner", {296, 3}, {10, -12}, {100, 88, 310, 212}},
      {"bottom-left corner", {3, 196}, {-10, 12}, {90, 100, 310, 212}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    window_.setGeometry(kStart);
    Hover(c.press);
    Press(c.press);
    DragTo(c.press + c.by / 2);
    EXPECT_EQ(QWidget::mouseGrabber(), &window_) << "the window holds the mouse while it follows";
    DragTo(c.press + c.by);
    Release(c.press + c.by);
    EXPECT_EQ(window_.geometry(), c.after);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Once released, moving on changes nothing.
    DragTo(c.press + c.by * 3, Qt::NoButton);
    EXPECT_EQ(window_.geometry(), c.after);
  }
}

TEST_F(EdgeDragTest, NothingMovesUntilTheMouseHasMovedPastTheDragDistance) {
  const int d = QApplication::startDragDistance();
  ASSERT_GT(d, 2);
  Hover({150, 3});
  Press({150, 3});
  DragTo({150 + d - 1, 3});
  EXPECT_EQ(window_.geometry(), kStart);
  Release({150 + d - 1, 3});
  EXPECT_EQ(window_.geometry(), kStart);
  // A plain click leaves no drag behind for the next moves.
  DragTo({200, 50}, Qt::LeftButton);
  EXPECT_EQ(window_.geometry(), kStart);
}

TEST_F(EdgeDragTest, ARightPressOrALostReleaseDragsNothing) {
  Hover({3, 100});
  Press({3, 100}, Qt::RightButton);
  DragTo({-40, 100}, Qt::RightButton);
  Release({-40, 100}, Qt::RightButton);
  EXPECT_EQ(window_.geometry(), kStart);

  // The release went elsewhere: the next move without the button ends the
  // drag and is an ordinary move that shows its zone's cursor.
  Hover({296, 100});
  Press({296, 100});
  DragTo({320, 100});
  ASSERT_EQ(window_.geometry(), QRect(100, 100, 324, 200));
  Send(QEvent::MouseMove, {150, 3}, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  EXPECT_EQ(window_.drag.Cursor(), crSizeAll);
  DragTo({340, 100}, Qt::LeftButton);
  EXPECT_EQ(window_.geometry(), QRect(100, 100, 324, 200));
}

}  // namespace
}  // namespace glenvor::qt
