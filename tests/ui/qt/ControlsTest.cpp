// The window's small controls: the click of the boxes without a button of
// their own, and the scoped Tag guard.

#include "ui/qt/Controls.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <stdexcept>

namespace glenvor::qt {
namespace {

TEST(TagGuardTest, HoldsOneForTheScopeAndPutsZeroBackAlsoOnAThrow) {
  QObject control;
  SetTag(&control, 0);
  {
    const TagGuard guard(&control);
    EXPECT_EQ(Tag(&control), 1);
  }
  EXPECT_EQ(Tag(&control), 0);

  // The exception unwinds the inner block, which destroys the guard before the exception is
  // caught, so the tag is back at 0 by the check below.
  EXPECT_THROW(
      {
        const TagGuard guard(&control);
        ASSERT_EQ(Tag(&control), 1);
        throw std::runtime_error("left early");
      },
      std::runtime_error);
  EXPECT_EQ(Tag(&control), 0);
}

TEST(ClickableBoxTest, OnlyALeftPressAndReleaseOverTheBoxIsAClick) {
  struct Step {
    bool press;  // else a release
    Qt::MouseButton button;
    QPoint at;
  };
  // Both points are relative to the box, which is 17 x 18: the first lies inside it, the second
  // outside it but still over the form.
  const QPoint in(5, 5), out(40, 40);
  const struct {
    const char* name;
    std::vector<Step> steps;
    bool clicked;
  } cases[] = {
      {"left press and release inside",
       {{true, Qt::LeftButton, in}, {false, Qt::LeftButton, in}},
       true},
      {"released outside", {{true, Qt::LeftButton, in}, {false, Qt::LeftButton, out}}, false},
      {"right button", {{true, Qt::RightButton, in}, {false, Qt::RightButton, in}}, false},
      {"left press, right release",
       {{true, Qt::LeftButton, in}, {false, Qt::RightButton, in}},
       false},
      {"release without a press", {{false, Qt::LeftButton, in}}, false},
      {"a release outside ends the press",
       {{true, Qt::LeftButton, in}, {false, Qt::LeftButton, out}, {false, Qt::LeftButton, in}},
       false},
  };
  QWidget form;
  form.resize(100, 100);
  ImageBox image(&form);
  image.setGeometry(0, 0, 17, 18);
  PaintBox paint(&form);
  paint.setGeometry(0, 30, 17, 18);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

  // One box runs through all the cases without being reset, so their order matters. The left press
  // that ends in a right release comes just before the lone left release, which would click if
  // that press were still remembered.
  for (QWidget* box : std::initializer_list<QWidget*>{&image, &paint}) {
    bool clicked = false;
    const auto onClick = [&clicked] { clicked = true; };
    // QWidget has no clicked signal of its own, so each box is connected through its own type.
    const QMetaObject::Connection c = box == &image
                                          ? QObject::connect(&image, &ImageBox::clicked, onClick)
                                          : QObject::connect(&paint, &PaintBox::clicked, onClick);
    for (const auto& k : cases) {
      SCOPED_TRACE(std::string(box == &image ? "ImageBox: " : "PaintBox: ") + k.name);
      clicked = false;
      for (const Step& s : k.steps) {
        if (s.press)
          QTest::mousePress(box, s.button, {}, s.at);
        else
          QTest::mouseRelease(box, s.button, {}, s.at);
      }
      EXPECT_EQ(clicked, k.clicked);
    }
    // The handler holds a reference to this round's clicked, which ends with the loop body while
    // the box lives on. Left connected, it would write to a variable that is gone.
    QObject::disconnect(c);
  }
}

}  // namespace
}  // namespace glenvor::qt
