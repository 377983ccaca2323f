#include "TestHooks.h"

#include "QX_Assert.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

namespace {

std::mutex gLock;
int gAssertCaptures;
std::vector<std::string> gAsserts;
int gBoxScripts;
std::deque<int> gAnswers;
std::vector<MessageBoxRecord> gBoxes;
LogCapture* gLogCapture;

bool OnAssert(const char* expression, const char* file, int line) {
  std::lock_guard<std::mutex> hold(gLock);
  if (gAssertCaptures > 0) {
    gAsserts.push_back(expression);
    return false;
  }
  ADD_FAILURE() << "QX_ASSERT(" << expression << ") failed in file " << file << " at line " << line;
  return false;
}

int OnMessageBox(const char* text, const char* caption, int kind) {
  std::lock_guard<std::mutex> hold(gLock);
  if (gBoxScripts > 0) {
    gBoxes.push_back({text, caption, kind});
    if (gAnswers.empty()) return 2;
    int answer = gAnswers.front();
    gAnswers.pop_front();
    return answer;
  }
  ADD_FAILURE() << "unexpected message box \"" << caption << "\": " << text;
  return 2;
}

}  // namespace

void InstallTestHooks() {
  QX_SetAssertHandler(OnAssert);
  QX_SetMessageBoxHandler(OnMessageBox);
}

AssertCapture::AssertCapture() {
  std::lock_guard<std::mutex> hold(gLock);
  if (gAssertCaptures++ == 0) gAsserts.clear();
}
AssertCapture::~AssertCapture() {
  std::lock_guard<std::mutex> hold(gLock);
  --gAssertCaptures;
}
std::vector<std::string> AssertCapture::Expressions() const {
  std::lock_guard<std::mutex> hold(gLock);
  return gAsserts;
}
size_t AssertCapture::Count() const { return Expressions().size(); }

MessageBoxScript::MessageBoxScript(std::deque<int> answers) {
  std::lock_guard<std::mutex> hold(gLock);
  if (gBoxScripts++ == 0) gBoxes.clear();
  gAnswers = std::move(answers);
}
MessageBoxScript::~MessageBoxScript() {
  std::lock_guard<std::mutex> hold(gLock);
  --gBoxScripts;
}
std::vector<MessageBoxRecord> MessageBoxScript::Boxes() const {
  std::lock_guard<std::mutex> hold(gLock);
  return gBoxes;
}

// The library owns the installed target, so a capture installs a small
// forwarding target once and points it at the live capture. Server threads
// log while a test ends its capture: a line is forwarded under the lock that
// the capture's end takes, so none is written into a capture already gone.
namespace {
std::mutex gCaptureLock;
class ForwardingTarget : public QX_LogTarget {
 public:
  void Open(QX_Status&) override {}
  void Write(const QX_String& text) override {
    std::lock_guard<std::mutex> hold(gCaptureLock);
    if (gLogCapture) gLogCapture->Write(text);
  }
};
ForwardingTarget* gShim;
}  // namespace

LogCapture::LogCapture() {
  {
    std::lock_guard<std::mutex> hold(gCaptureLock);
    gLogCapture = this;
  }
  if (QXU_GetLogTarget() != gShim || !gShim) {
    QX_Status status;
    gShim = new ForwardingTarget;
    QXU_SetLogTarget(status, gShim);
  }
}
LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> hold(gCaptureLock);
  if (gLogCapture == this) gLogCapture = nullptr;
}
void LogCapture::Write(const QX_String& text) {
  std::lock_guard<std::mutex> hold(mLock);
  mLines.push_back(text.c_str());
}
std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard<std::mutex> hold(mLock);
  return mLines;
}
bool LogCapture::Contains(const std::string& fragment) const {
  for (const std::string& line : Lines())
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}
