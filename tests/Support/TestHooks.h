// Test-side captures of assertions, message boxes and log lines, so that no
// test ever waits on a modal box or a debugger.
#pragma once
#include "QX_LogTarget.h"
#include "QX_String.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// While alive, failed assertions are recorded instead of failing the test.
class AssertCapture {
 public:
  AssertCapture();
  ~AssertCapture();
  std::vector<std::string> Expressions() const;
  size_t Count() const;
};

struct MessageBoxRecord {
  std::string text, caption;
  int kind;
};

// While alive, message boxes are recorded and answered from the queue of
// answers (OK/Cancel default: 2 when the queue is empty).
class MessageBoxScript {
 public:
  explicit MessageBoxScript(std::deque<int> answers = {});
  ~MessageBoxScript();
  std::vector<MessageBoxRecord> Boxes() const;
};

// While alive, log lines are captured (the previous target is put back).
class LogCapture : public QX_LogTarget {
 public:
  LogCapture();
  // Also runs the action with each line, on the thread that logs it, after
  // the line is captured; other threads' lines wait until it returns, so
  // the action must not wait for a thread that logs.
  explicit LogCapture(std::function<void(const std::string&)> onLine);
  ~LogCapture() override;
  void Open(QX_Status&) override {}
  void Write(const QX_String& text) override;
  std::vector<std::string> Lines() const;
  bool Contains(const std::string& fragment) const;

 private:
  mutable std::mutex mLock;
  std::vector<std::string> mLines;
  std::function<void(const std::string&)> mOnLine;
};

// Installs the default handlers: an unexpected assertion or message box
// fails the running test instead of blocking.
void InstallTestHooks();
