/*
 * Checks message boxes in two ways: real ones on the screen and scripted ones that are only
 * recorded. For a real box, a helper thread finds the window by its caption, reads its buttons and
 * presses one while the test thread waits inside the call that shows it. The handler is
 * process-wide, so the fixture takes it out for real boxes and puts it back afterwards.
 */
#include "QX_MessageBox.h"
#include "TestHooks.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

namespace {

// Answers a real box: waits for the window with the caption, notes which
// buttons it has, then presses the given one.
struct BoxAnswer {
  bool hasOk = false, hasCancel = false, hasYes = false, hasNo = false;
};

bool operator==(const BoxAnswer& a, const BoxAnswer& b) {
  return a.hasOk == b.hasOk && a.hasCancel == b.hasCancel && a.hasYes == b.hasYes && a.hasNo == b.hasNo;
}

// Waits until the box shows the button to press and its set of buttons has
// stayed the same for a while (a loaded machine lays boxes out slowly).
BoxAnswer PressWhenShown(const char* caption, int button) {
  BoxAnswer seen, last;
  int stable = 0;
  for (int i = 0; i < 2000; ++i) {
    HWND box = FindWindowA(nullptr, caption);
    if (box && IsWindowVisible(box)) {
      auto shown = [box](int id) {
        HWND item = GetDlgItem(box, id);
        return item && IsWindowVisible(item);
      };
      seen.hasOk = shown(IDOK);
      seen.hasCancel = shown(IDCANCEL);
      seen.hasYes = shown(IDYES);
      seen.hasNo = shown(IDNO);
      // The first sight of the button gives 0, because last still differs; ten equal looks must
      // follow, about 100 ms at 10 ms each. A change in the buttons starts the count again.
      stable = (shown(button) && seen == last) ? stable + 1 : 0;
      last = seen;
      if (stable >= 10) {
        // Posted, not sent: the box handles the press on its own thread, and this one needn't wait
        // for it.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return seen;
      }
    }
    Sleep(10);
  }
  return seen;
}

class RealBoxes : public ::testing::Test {
 protected:
  void SetUp() override { previous = QX_SetMessageBoxHandler(nullptr); }
  void TearDown() override { QX_SetMessageBoxHandler(previous); }
  QX_MessageBoxHandler previous;
};

TEST_F(RealBoxes, KindsShowTheirButtonsAndMapResults) {
  struct Case {
    int kind, press, want;
    bool ok, cancel, yes, no;
  } cases[] = {
      {QXMB_YESNO, IDNO, QXMB_RESULT_NO, false, false, true, true},
      {QXMB_YESNO, IDYES, QXMB_RESULT_YES, false, false, true, true},
      {QXMB_YESNOCANCEL, IDCANCEL, QXMB_RESULT_CANCEL, false, true, true, true},
      {QXMB_OKCANCEL, IDOK, QXMB_RESULT_OK, true, true, false, false},
      {QXMB_OK, IDOK, QXMB_RESULT_OK, true, false, false, false},
      {0, IDOK, QXMB_RESULT_OK, true, false, false, false},
      {7, IDOK, QXMB_RESULT_OK, true, false, false, false},
  };
  // The rows with the bare kinds 0 and 7 expect a box with just an OK button.
  for (const Case& c : cases) {
    BoxAnswer seen;
    // Started first, because QXU_ShowMessage does not return until the box is answered.
    std::thread presser([&] { seen = PressWhenShown("Melvar Test Box", c.press); });
    int result = QXU_ShowMessage("Press a button", "Melvar Test Box", c.kind);
    // The helper writes seen, so it may be read only after the join.
    presser.join();
    EXPECT_EQ(result, c.want) << "kind " << c.kind;
    EXPECT_EQ(seen.hasOk, c.ok) << "kind " << c.kind;
    EXPECT_EQ(seen.hasCancel, c.cancel) << "kind " << c.kind;
    EXPECT_EQ(seen.hasYes, c.yes) << "kind " << c.kind;
    EXPECT_EQ(seen.hasNo, c.no) << "kind " << c.kind;
  }
}

TEST(QXU_MessageBox, ScriptedAnswersAreRecorded) {
  MessageBoxScript boxes({QXMB_RESULT_NO});
  EXPECT_EQ(QXU_ShowMessageText("Delete?", QXMB_YESNO), QXMB_RESULT_NO);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Delete?");
  // QXU_ShowMessageText takes no caption, and the script records an empty one.
  EXPECT_EQ(boxes.Boxes()[0].caption, "");
  EXPECT_EQ(boxes.Boxes()[0].kind, QXMB_YESNO);
}

}  // namespace
