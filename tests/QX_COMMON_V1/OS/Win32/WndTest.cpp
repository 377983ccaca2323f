/*
 * Exercises QX_Wnd against real Win32 windows: subclassing, command filtering, message bubbling,
 * timers, placement, fonts, frame lookup and the answers to input messages. A typical test makes a
 * window through the fixture, attaches a wrapper object, sends messages or calls setters, and then
 * reads the outcome back from Win32 or from a small recording subclass. Wrappers link to each
 * other through the parent pointer given to their constructor, separately from the parent of the
 * window itself. An attached wrapper is detached again before its test finishes, so the window
 * goes back to its own procedure.
 */
#include "GuiTest.h"
#include "MessagePump.h"
#include "QX_App.h"
#include "QX_Frame.h"
#include "QX_Status.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Records the commands and timer ticks that reach it.
class Recorder : public QX_Wnd {
 public:
  explicit Recorder(QX_Wnd* parent = nullptr) : QX_Wnd(parent, false) {}
  // The filter test counts these entries: a command that QX_Wnd holds back never gets here and
  // leaves the vector empty.
  bool OnCommand(uint16_t id) override {
    commands.push_back(id);
    return true;
  }
  void OnTimer(uint16_t id) override { ticks.push_back(id); }
  // Reads the inherited mTimerId, so that the timer test can see KillTimer set it back to 0.
  uint16_t TimerId() const { return mTimerId; }
  std::vector<int> commands;
  std::vector<int> ticks;
};

using WndTest = GuiTest;

TEST_F(WndTest, AttachTwiceThenDetachRestoresTheFirstProcedure) {
  HWND window = MakeWindow("STATIC", WS_POPUP);
  // Taken before the first Attach, because this is the procedure that Detach has to put back.
  LONG_PTR original = GetWindowLongPtrA(window, GWLP_WNDPROC);
  const LONG_PTR shared = reinterpret_cast<LONG_PTR>(&QX_Wnd::SubclassProc);
  {
    QX_Wnd wnd(nullptr, false);
    wnd.Attach(window);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), shared);
    // The second Attach finds SubclassProc already installed. If it were saved as the procedure to
    // go back to, Detach would reinstall it and the comparison with original would fail.
    wnd.Attach(window);
    EXPECT_EQ(QX_Wnd::FromHandle(window), &wnd);
    wnd.Detach();
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), original);
    EXPECT_EQ(wnd.GetHandle(), nullptr);
    EXPECT_EQ(QX_Wnd::FromHandle(window), nullptr);
    // Still works as the system's static control after the round trip.
    SetWindowTextA(window, "abc");
    EXPECT_EQ(GetWindowTextLengthA(window), 3);
  }
}

TEST_F(WndTest, WindowOfTheApplicationClassWithoutObjectGetsDefaultHandling) {
  ASSERT_NE(QX_Wnd::RegisterWindowClass(), 0);
  EXPECT_EQ(QX_Wnd::RegisterWindowClass(), QX_Wnd::sWindowRegisteredAtom);  // once per process
  HWND window = CreateWindowExA(0, "QXTestFrame", "title", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                QX_Wnd::sAppInstanceHandle, nullptr);
  ASSERT_NE(window, nullptr);
  // The five characters of "title" were stored at creation. No QX_Wnd is attached to this window,
  // so the length must come from default handling.
  EXPECT_EQ(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 5);
  DestroyWindow(window);
}

// A case pairs a window class with a notification code. Code 4 sent to a STATIC must record
// nothing, while the same code sent to a COMBOBOX records one command; codes 0 and 1 get through
// to a STATIC.
TEST_F(WndTest, CommandsWithComboOnlyCodesReachOnlyComboBoxes) {
  struct Case {
    const char* cls;
    WORD code;
    bool reaches;
  } cases[] = {
      {"STATIC", 0, true},     {"STATIC", 4, false},   {"STATIC", 10, false},
      {"COMBOBOX", 4, true},   {"COMBOBOX", 10, true}, {"STATIC", 1, true},
      {"STATIC", 0x200, false},
  };
  for (const Case& c : cases) {
    HWND window = MakeWindow(c.cls, WS_POPUP);
    Recorder wnd;
    wnd.Attach(window);
    // MAKEWPARAM puts the id 77 in the low word and the code in the high word. The result is 0
    // whether or not the command gets through, so only the recorder shows the difference.
    EXPECT_EQ(SendMessageA(window, WM_COMMAND, MAKEWPARAM(77, c.code), 0), 0);
    EXPECT_EQ(wnd.commands.size(), c.reaches ? 1u : 0u) << c.cls << " code " << c.code;
    wnd.Detach();
  }
}

// Counts, per window, the messages that reach the system class's procedure.
std::map<HWND, int> gDefaultCalls;
// Lies above WM_USER, so the system gives it no meaning, and apart from WM_USER + 2 and + 3, which
// QX_Wnd answers itself.
const UINT kProbe = WM_USER + 50;
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == kProbe) {
    ++gDefaultCalls[hwnd];
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

TEST_F(WndTest, UnhandledMessageBubblesAndIsDefaultProcessedOnceByItsReceiver) {
  HWND top = MakeWindowOfProc("QXCounting", CountingProc, WS_POPUP);
  HWND middle = MakeWindow("QXCounting", WS_CHILD, top, 1);
  HWND leaf = MakeWindow("QXCounting", WS_CHILD, middle, 2);
  // The wrappers form the same chain as the windows: leaf, middle, top. An unhandled message can
  // climb it through the parent pointers.
  QX_Wnd topWnd(nullptr, false), middleWnd(&topWnd, false), leafWnd(&middleWnd, false);
  topWnd.Attach(top);
  middleWnd.Attach(middle);
  leafWnd.Attach(leaf);

  // The probe climbs past middle and top, but only the window it was sent to may run its class
  // procedure. If each level did its own default processing, the counts of middle and top would
  // rise to 1 as well.
  SendMessageA(leaf, kProbe, 0, 0);
  EXPECT_EQ(gDefaultCalls[leaf], 1);
  EXPECT_EQ(gDefaultCalls[middle], 0);
  EXPECT_EQ(gDefaultCalls[top], 0);
  SendMessageA(middle, kProbe, 0, 0);
  EXPECT_EQ(gDefaultCalls[middle], 1);
  EXPECT_EQ(gDefaultCalls[top], 0);
  leafWnd.Detach();
  middleWnd.Detach();
  topWnd.Detach();
}

TEST_F(WndTest, EnterAtAWindowWithoutParentIsNotACommand) {
  HWND window = MakeWindow("EDIT", WS_POPUP);
  Recorder wnd;
  wnd.Attach(window);
  // Enter in an edit could be turned into a command for a parent. Neither this window nor its
  // wrapper has one, so nothing may be recorded, not even by the wrapper itself.
  SendMessageA(window, WM_CHAR, '\r', 1);
  EXPECT_TRUE(wnd.commands.empty());
  wnd.Detach();
}

TEST_F(WndTest, OneTimerPerWindow) {
  HWND window = MakeWindow("STATIC", WS_POPUP);
  Recorder wnd;
  wnd.Attach(window);
  EXPECT_EQ(wnd.SetTimer(7, 10), 7);
  // Ticks arrive as messages, so the queue has to be pumped. The wait ends at the first tick, and
  // 3000 ms is only the upper limit.
  EXPECT_TRUE(PumpUntil([&] { return !wnd.ticks.empty(); }, 3000));
  EXPECT_EQ(wnd.ticks.front(), 7);
  {
    AssertCapture asserts;
    // Timer 7 is still running, so mTimerId is not 0 and the one-timer rule is broken. The capture
    // collects the assertion so that the test can go on.
    wnd.SetTimer(8, 10);
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"mTimerId == 0"});
  }
  wnd.KillTimer();
  EXPECT_EQ(wnd.TimerId(), 0);
  wnd.KillTimer();  // no timer: nothing happens

  // A tick that was already queued when the timer was killed.
  wnd.ticks.clear();
  // Stands in for the late tick by calling the procedure directly with id 8 while mTimerId is 0.
  QX_Wnd::TimerProc(window, WM_TIMER, 8, 0);
  // The condition is never true, so the pump runs its full 50 ms and a tick still in the queue
  // would show up before the check.
  PumpUntil([] { return false; }, 50);
  EXPECT_TRUE(wnd.ticks.empty());
  wnd.Detach();

  // Without a window the id is kept, so the object knows its timer.
  Recorder unattached;
  EXPECT_EQ(unattached.SetTimer(3, 100), 3);
  unattached.KillTimer();
}

TEST_F(WndTest, SetPosFillsNegativeArgumentsFromTheCurrentPlace) {
  HWND window = MakeWindow("STATIC", WS_POPUP);
  QX_Wnd wnd(nullptr, false);
  wnd.Attach(window);
  // Only the place is left open: the left edge is expected at 100 and the top at 124, while the
  // size is taken as given.
  wnd.SetPos(-1, -1, 200, 100);
  QX_Rect r;
  wnd.GetWindowRect(r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 150 - 26);
  EXPECT_EQ(r.Width(), 200);
  EXPECT_EQ(r.Height(), 100);
  // The other way round: the place is given and the width of 200 must survive from the call
  // before, so the two calls depend on their order.
  wnd.SetPos(40, 50, -1, -1);
  wnd.GetWindowRect(r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.Width(), 200);
  wnd.Detach();
}

TEST_F(WndTest, FontsTakeFaceHeightWeightAndStyle) {
  HWND window = MakeWindow("STATIC", WS_POPUP);
  QX_Wnd wnd(nullptr, false);
  wnd.Attach(window);
  // LOGFONTA holds 32 characters for the face, including the terminator. 31 therefore fit exactly,
  // and the row that appends "XYZ" must come back cut to these 31.
  const std::string face31(31, 'F');
  struct Case {
    std::string face;
    int bold, style;
    std::string keptFace;
    LONG weight;
    BYTE underline, strikeOut;
  } cases[] = {
      {face31, 1, 0, face31, FW_BOLD, 0, 0},
      {face31 + "XYZ", 0, 3, face31, 0, 1, 0},
      {"Arial", 2, 4, "Arial", 0, 0, 1},
  };
  for (const Case& c : cases) {
    wnd.SetFontEx(c.face.c_str(), -13, c.bold, c.style);
    // Asks the window, not the wrapper, for its font, which proves that the font was really set.
    // In the rows, bold 1 gives FW_BOLD but 0 and 2 give weight 0; style 3 underlines and style 4
    // strikes out.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    LOGFONTA shown = {};
    ASSERT_NE(GetObjectA(font, sizeof shown, &shown), 0);
    EXPECT_EQ(shown.lfFaceName, c.keptFace);
    EXPECT_EQ(shown.lfHeight, -13);
    EXPECT_EQ(shown.lfWeight, c.weight);
    EXPECT_EQ(shown.lfUnderline, c.underline);
    EXPECT_EQ(shown.lfStrikeOut, c.strikeOut);
  }
  wnd.Detach();
}

TEST_F(WndTest, FindFrameWalksTheParentChain) {
  QX_Frame frame(0, false, false);
  QX_Wnd child(&frame, false), grandChild(&child, false);
  // Neither child is attached to a window, so the search can only follow the parent pointers. It
  // begins with the object itself, which is why a frame finds itself.
  EXPECT_EQ(grandChild.FindFrame(), &frame);
  EXPECT_EQ(frame.FindFrame(), &frame);
  QX_Wnd orphan(nullptr, false);
  AssertCapture asserts;
  // A chain that ends without a frame gives null and also raises an assertion, so callers are
  // expected to have a frame above them.
  EXPECT_EQ(orphan.FindFrame(), nullptr);
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"false"});
}

TEST_F(WndTest, InputMessagesAreAnsweredWithoutADevice) {
  class Reader : public QX_Wnd {
   public:
    Reader() : QX_Wnd(nullptr, true) {}
    void OnInputText(const QX_String&) override { ++texts; }
    int texts = 0;
  };
  QX_App app;
  HWND window = MakeWindow("STATIC", WS_POPUP);
  Reader reader;
  reader.Attach(window);
  // A stale error is planted first; otherwise Ok() would hold even if EnableInput never reset the
  // thread's status. The same is done again before DisableInput.
  QXU_ThreadStatus().SetDesc("left over");
  reader.EnableInput(true);
  EXPECT_TRUE(QXU_ThreadStatus().Ok());
  EXPECT_EQ(SendMessageA(window, WM_USER + 2, 0, 0), 1);
  EXPECT_EQ(SendMessageA(window, WM_USER + 3, 0, 0), 1);
  // Both messages were answered with 1, yet no text may have been delivered.
  EXPECT_EQ(reader.texts, 0);
  QXU_ThreadStatus().SetDesc("left over");
  reader.DisableInput(true, true);
  EXPECT_TRUE(QXU_ThreadStatus().Ok());
  reader.Detach();
}

}  // namespace
