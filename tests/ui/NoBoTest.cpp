/*
 * Tests how strips along a window's edges turn a pointer position into a cursor shape and a left
 * press into a system command. SetEdgeCursor sets the shape from the position, and StartEdgeDrag
 * acts on the shape the window then shows, so a move has to come before the press. A fake window
 * records the calls. EdgeZone and MoveOnly are shared by all tests here, so the fixture resets
 * them before and after each one.
 */
#include "ui/NoBo.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace glenvor {
namespace {

// A window that records what the edge code does to it.
struct FakeWindow : EdgeWindow {
  std::int32_t w = 460, h = 667;
  TCursor cursor = crDefault;
  // Counts calls, not changes, so setting the same shape again would show.
  int cursorSets = 0;
  int captureReleases = 0;
  std::vector<SysCommand> sent;

  std::int32_t OuterWidth() const override { return w; }
  std::int32_t OuterHeight() const override { return h; }
  TCursor Cursor() const override { return cursor; }
  void SetCursor(TCursor c) override {
    cursor = c;
    ++cursorSets;
  }
  void ReleaseCapture() override { ++captureReleases; }
  void SendSysCommand(SysCommand c) override { sent.push_back(c); }
};

class NoBoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Zero is outside the accepted range, so a test that sets no zone of its own gets 8 at its
    // first move.
    EdgeZone = 0;
    MoveOnly = false;
  }
  void TearDown() override {
    EdgeZone = 0;
    MoveOnly = false;
  }

  // Moves the pointer to (x, y), presses the left button there and returns
  // the cursor shown and the command sent, if any.
  static std::pair<TCursor, std::optional<std::uint32_t>> Probe(FakeWindow& win, int x, int y) {
    SetEdgeCursor(win, x, y);
    // Commands of an earlier press are dropped, so what is returned belongs to this one.
    win.sent.clear();
    StartEdgeDrag(win, MouseButton::Left, x, y);
    std::optional<std::uint32_t> command;
    if (!win.sent.empty()) command = win.sent.back();
    return {win.cursor, command};
  }
};

TEST_F(NoBoTest, EdgeMapOfAFixedSizeWindow) {
  struct Case {
    int x, y;
    TCursor cursor;
    std::optional<std::uint32_t> command;
  };
  // Left and right share the shape crSizeWE, so the command must also depend on the position: x 3
  // gives 0xF001 and x 455 gives 0xF002. Opposite corners share a shape in the same way.
  const Case cases[] = {
      {3, 300, crSizeWE, 0xF001},
      {455, 300, crSizeWE, 0xF002},
      {200, 0, crSizeAll, 0xF012},
      {200, 662, crSizeNS, 0xF006},
      {3, 3, crSizeNWSE, 0xF004},
      {456, 663, crSizeNWSE, 0xF008},
      {456, 3, crSizeNESW, 0xF005},
      {3, 663, crSizeNESW, 0xF007},
      {8, 8, crDefault, std::nullopt},
      {451, 658, crDefault, std::nullopt},
      // Strip borders: X 0..7 is left, 452..459 right; Y 659..666 bottom.
      {7, 300, crSizeWE, 0xF001},
      {452, 300, crSizeWE, 0xF002},
      {200, 7, crSizeAll, 0xF012},
      {200, 659, crSizeNS, 0xF006},
  };
  for (const Case& c : cases) {
    FakeWindow win;
    const auto [cursor, command] = Probe(win, c.x, c.y);
    EXPECT_EQ(cursor, c.cursor) << "at " << c.x << "," << c.y;
    EXPECT_EQ(command, c.command) << "at " << c.x << "," << c.y;
    // A press over a strip releases the mouse capture exactly once; one with the default shape
    // leaves it alone.
    EXPECT_EQ(win.captureReleases, c.cursor == crDefault ? 0 : 1) << "at " << c.x << "," << c.y;
  }
  EXPECT_EQ(EdgeZone, 8);
}

TEST_F(NoBoTest, EdgeZoneOutsideTwoToThirtyBecomesEightAtTheNextMove) {
  const struct {
    std::int32_t given, used;
  } cases[] = {{0, 8}, {1, 8}, {31, 8}, {-5, 8}, {2, 2}, {30, 30}, {12, 12}};
  // 1 and 31 lie just outside the range, 2 and 30 just inside. The first move, to the middle of
  // the window, is what corrects the value.
  for (const auto& c : cases) {
    EdgeZone = c.given;
    FakeWindow win;
    SetEdgeCursor(win, 200, 300);
    EXPECT_EQ(EdgeZone, c.used) << "given " << c.given;
    // The zone in use decides where the left strip ends.
    SetEdgeCursor(win, c.used - 1, 300);
    // For a zone of 12, x 11 is the last pixel of the left strip and x 12 is already outside.
    EXPECT_EQ(win.cursor, crSizeWE) << "given " << c.given;
    SetEdgeCursor(win, c.used, 300);
    EXPECT_EQ(win.cursor, crDefault) << "given " << c.given;
  }
}

TEST_F(NoBoTest, MoveOnlyKeepsJustTheTopStrip) {
  // The top strip now takes in its corners: (3, 3) moves the window, where it otherwise gives
  // crSizeNWSE and 0xF004. The bottom corner (3, 663) gives nothing.
  MoveOnly = true;
  const struct {
    int x, y;
    TCursor cursor;
    std::optional<std::uint32_t> command;
  } cases[] = {
      {3, 300, crDefault, std::nullopt},   {455, 300, crDefault, std::nullopt},
      {200, 662, crDefault, std::nullopt}, {3, 663, crDefault, std::nullopt},
      {3, 3, crSizeAll, 0xF012},           {456, 3, crSizeAll, 0xF012},
      {200, 0, crSizeAll, 0xF012},
  };
  for (const auto& c : cases) {
    FakeWindow win;
    const auto [cursor, command] = Probe(win, c.x, c.y);
    EXPECT_EQ(cursor, c.cursor) << "at " << c.x << "," << c.y;
    EXPECT_EQ(command, c.command) << "at " << c.x << "," << c.y;
  }
}

TEST_F(NoBoTest, OnlyALeftPressOverAZoneDoesAnything) {
  FakeWindow win;
  SetEdgeCursor(win, 3, 300);
  ASSERT_EQ(win.cursor, crSizeWE);
  // The shape stays crSizeWE through these presses, so only the button can hold them back.
  for (MouseButton b : {MouseButton::Right, MouseButton::Middle, MouseButton::Other})
    StartEdgeDrag(win, b, 3, 300);
  EXPECT_TRUE(win.sent.empty());
  EXPECT_EQ(win.captureReleases, 0);

  SetEdgeCursor(win, 200, 300);
  ASSERT_EQ(win.cursor, crDefault);
  StartEdgeDrag(win, MouseButton::Left, 200, 300);
  EXPECT_TRUE(win.sent.empty());
  EXPECT_EQ(win.captureReleases, 0);

  // A shape that no zone gives (set by someone else): capture goes, nothing
  // is sent.
  win.cursor = TCursor(-21);
  StartEdgeDrag(win, MouseButton::Left, 3, 300);
  EXPECT_TRUE(win.sent.empty());
  EXPECT_EQ(win.captureReleases, 1);
}

TEST_F(NoBoTest, CursorIsSetOnlyWhenTheZoneChanges) {
  FakeWindow win;
  // x 2, 5 and 7 all lie in the left strip, so three moves make one set. Leaving the strip makes
  // the second, and moving on within the middle adds none.
  SetEdgeCursor(win, 2, 300);
  SetEdgeCursor(win, 5, 310);
  SetEdgeCursor(win, 7, 200);
  EXPECT_EQ(win.cursorSets, 1);
  SetEdgeCursor(win, 200, 300);
  SetEdgeCursor(win, 210, 300);
  EXPECT_EQ(win.cursorSets, 2);
  EXPECT_EQ(win.cursor, crDefault);
}

TEST_F(NoBoTest, NarrowWindowLetsLeftAndRightHoldTogether) {
  FakeWindow win;
  win.w = 12;  // narrower than two strips of 8
  // The left strip covers x 0 to 7 and the right one starts at 12 - 8 = 4, so 4 and 7 lie in both
  // and the left command wins. x 9 is in the right strip alone.
  for (int x : {4, 7}) {
    const auto [cursor, command] = Probe(win, x, 300);
    EXPECT_EQ(cursor, crSizeWE) << x;
    EXPECT_EQ(command, std::optional<std::uint32_t>(0xF001)) << x;
  }
  const auto [cursor, command] = Probe(win, 9, 300);
  EXPECT_EQ(cursor, crSizeWE);
  EXPECT_EQ(command, std::optional<std::uint32_t>(0xF002));
}

}  // namespace
}  // namespace glenvor
