// Answers a modal dialog of this process from a second thread, as a user
// would, while the test's own thread waits inside the dialog's loop: waits
// until a visible top-level window with the title appears, puts texts into
// its controls, then presses a button.
#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

class DialogClicker {
 public:
  struct Fill {
    int controlId;
    std::string text;
  };

  DialogClicker(const std::string& title, int buttonId, std::vector<Fill> fills = {}, int timeoutMs = 30000);
  // Answers a box of another process (a program the test started).
  DialogClicker(unsigned long processId, const std::string& title, int buttonId, int timeoutMs = 30000);
  // Stops waiting for a dialog that never came.
  ~DialogClicker();
  DialogClicker(const DialogClicker&) = delete;
  DialogClicker& operator=(const DialogClicker&) = delete;

  // Whether the button was pressed; waits for the answer or the time-out.
  bool Pressed();

 private:
  void Run();
  void Click();
  // Joins the thread while answering the messages it sends this thread's
  // windows.
  void Join();

  unsigned long mProcessId;
  std::string mTitle;
  int mButtonId;
  std::vector<Fill> mFills;
  int mTimeoutMs;
  std::atomic<bool> mStop, mPressed, mDone;
  std::thread mThread;
};
