// The progress window on its own thread: what the owner's calls show, and
// that it goes with its thread.
#include "AP_ProgressThreadDlg.h"
#include "AP_ResourceIds.h"
#include "GuiTest.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <commctrl.h>

#include <string>

namespace {

// GetWindowTextA reads a control of another thread in this process by sending it WM_GETTEXT, so
// the call waits until the progress window's thread answers. Text beyond 127 characters is cut.
std::string Text(HWND window) {
  char text[128] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

using ProgressThreadDlgTest = GuiTest;

TEST_F(ProgressThreadDlgTest, ShowsTextsAndProgressFromTheOwner) {
  // The third argument decides whether the cancel button shows, the fourth whether the window is
  // visible at once.
  AP_ProgressThreadDlg dlg("Installing", "ignored", false, true);
  HWND window = GetAncestor(dlg.GetItem(IDC_PROGRESS_BAR), GA_ROOT);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId()) << "the window has its own thread";
  EXPECT_EQ(Text(window), "Installing");
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(IsWindowVisible(dlg.GetItem(IDC_PROGRESS_CANCEL)));

  // The second line is set first, so that the SetText with false after it proves that the line is
  // kept; the later call with true empties it.
  dlg.SetText2("second");
  dlg.SetText("first", false);
  EXPECT_EQ(Text(dlg.GetItem(IDC_PROGRESS_TEXT)), "first");
  EXPECT_EQ(Text(dlg.GetItem(IDC_PROGRESS_TEXT2)), "second");
  dlg.SetText("again", true);
  EXPECT_EQ(Text(dlg.GetItem(IDC_PROGRESS_TEXT2)), "");

  HWND bar = dlg.GetItem(IDC_PROGRESS_BAR);
  // The rows build on each other: an ignored call must leave the values of the row before, so both
  // ignored rows expect 3 of 10 again.
  struct Case {
    int position, maximum;
    int shownPosition, shownMaximum;
  } cases[] = {
      {3, 10, 3, 10},
      {5, 0, 3, 10},  // no maximum: ignored
      {5, 3, 3, 10},  // maximum below the position: ignored
      {7, 10, 7, 10},
      {20, 40, 20, 40},
  };
  for (const Case& c : cases) {
    dlg.SetProgress(c.position, c.maximum);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), c.shownPosition) << c.position << "/" << c.maximum;
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), c.shownMaximum) << c.position << "/" << c.maximum;
  }
  SaveWindowScreenshot(window, "progress-dialog");
  dlg.Hide();
  EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(ProgressThreadDlgTest, CancelButtonShowsWhenAskedAndDoesNothing) {
  AP_ProgressThreadDlg dlg("Copying", nullptr, true, false);
  HWND cancel = dlg.GetItem(IDC_PROGRESS_CANCEL);
  HWND window = GetAncestor(cancel, GA_ROOT);
  EXPECT_FALSE(IsWindowVisible(window)) << "hidden until Show";
  dlg.Show();
  // IsWindowVisible is true only when the parents are visible too, so this covers the window and
  // the button together.
  EXPECT_TRUE(IsWindowVisible(cancel));
  SendMessageA(cancel, BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(ProgressThreadDlgTest, GoesWithItsThreadEvenWhenHidden) {
  HWND window = nullptr;
  HANDLE thread = nullptr;
  {
    AP_ProgressThreadDlg dlg("Hidden", nullptr, false, false);
    window = GetAncestor(dlg.GetItem(IDC_PROGRESS_BAR), GA_ROOT);
    ASSERT_NE(window, nullptr);
    // Opened while the window lives, because its thread id can't be looked up afterwards; the open
    // handle stays valid for waiting after the thread ends.
    thread = OpenThread(SYNCHRONIZE, FALSE, GetWindowThreadProcessId(window, nullptr));
    ASSERT_NE(thread, nullptr);
    for (int i = 0; i < 50; ++i) dlg.SetText("working", true);
  }
  // With a timeout of 0 this passes only if the thread has already ended when the destructor
  // returns.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "the thread ended";
  EXPECT_FALSE(IsWindow(window));
  CloseHandle(thread);
}

}  // namespace
