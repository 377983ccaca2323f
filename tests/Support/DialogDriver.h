// Drives a modal dialog of this process from a second thread, as a user
// would, while the test's own thread runs the dialog's loop: waits for the
// dialog by its title, then runs the test's steps against it. The steps act
// through the user-input calls, wait for what the dialog shows and take
// screenshots. A step that times out ends the steps and fails the test, and
// so does a dialog still open when the steps have ended; the driver then
// keeps pressing the dialog's close button until the dialog has gone (in
// the end it quits the dialog's loop), so that the test's thread leaves the
// dialog's loop.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DialogDriver {
 public:
  typedef std::function<void(DialogDriver&)> Steps;

  DialogDriver(const std::string& title, Steps steps, int closeId = IDCANCEL, int timeoutMs = 30000);
  // Stops waiting for a dialog that never came; reports as Done does.
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // On the test's thread, once the dialog has ended: waits for the steps,
  // fails the running test once for each step that timed out (or for a
  // dialog that never came), and answers whether every step ran.
  bool Done();

  // For the steps, on the driver's thread.
  HWND Dialog() const { return mDialog; }
  HWND Item(int id) const { return GetDlgItem(mDialog, id); }
  // What the control shows now.
  std::string Text(int id) const;
  void Type(int id, const char* text);
  void Click(int id);
  // A command no control of the dialog sends: IDCANCEL for Esc or the
  // close box.
  void Command(int id);
  void SelectCombo(int id, int index);
  void Screenshot(const char* name);
  // Waits until the control shows exactly the text.
  void WaitForText(int id, const std::string& text, int timeoutMs = 15000);
  // Waits until the control's text holds the fragment.
  void WaitForTextWith(int id, const std::string& fragment, int timeoutMs = 15000);
  void WaitUntil(const std::function<bool()>& done, const std::string& what, int timeoutMs = 15000);
  // Another window of this process that the steps lead to (a file
  // chooser), by its title.
  HWND WaitForWindow(const std::string& title, int timeoutMs = 15000);

 private:
  struct StepFailed {};
  void Run();
  void Fail(const std::string& what);
  // Presses the close button until the dialog has gone.
  void CloseDialog();

  std::string mTitle;
  Steps mSteps;
  int mCloseId;
  int mTimeoutMs;
  HWND mDialog;
  std::atomic<bool> mStop;
  bool mReported;
  std::mutex mLock;
  std::vector<std::string> mFailures;
  std::thread mThread;
};
