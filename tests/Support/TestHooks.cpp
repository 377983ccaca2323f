#include "TestHooks.h"

#include "QX_Assert.h"
#include "QX_Db.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

std::mutex gLock;
int gAssertCaptures;
std::vector<std::string> gAsserts;
int gBoxScripts;
std::deque<int> gAnswers;
std::vector<MessageBoxRecord> gBoxes;
LogCapture* gLogCapture;
DWORD gMainThread;

// Where an unexpected assertion came from, for a failure seen once in a full
// run and not again: the thread, and the return addresses as offsets into
// their modules (addr2line on the same build, with its image base added,
// names the callers).
std::string AssertOrigin() {
  const DWORD thread = GetCurrentThreadId();
  std::string origin = "thread " + std::to_string(thread) + (thread == gMainThread ? " (the test's)" : " (another)");
  void* frames[12];
  const USHORT count = RtlCaptureStackBackTrace(2, 12, frames, nullptr);
  origin += "; called from";
  for (USHORT i = 0; i < count && frames[i]; ++i) {
    HMODULE module = nullptr;
    char name[MAX_PATH] = "?";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<const char*>(frames[i]), &module)) {
      char path[MAX_PATH];
      if (GetModuleFileNameA(module, path, MAX_PATH)) {
        const char* base = strrchr(path, '\\');
        snprintf(name, sizeof name, "%s", base ? base + 1 : path);
      }
    }
    char frame[MAX_PATH + 32];
    snprintf(frame, sizeof frame, " %s+0x%llx", name,
             static_cast<unsigned long long>(static_cast<const char*>(frames[i]) - reinterpret_cast<const char*>(module)));
    origin += frame;
  }
  return origin;
}

bool OnAssert(const char* expression, const char* file, int line) {
  std::lock_guard<std::mutex> hold(gLock);
  if (gAssertCaptures > 0) {
    gAsserts.push_back(expression);
    return false;
  }
  ADD_FAILURE() << "QX_ASSERT(" << expression << ") failed in file " << file << " at line " << line << ", "
                << AssertOrigin();
  return false;
}

int OnMessageBox(const char* text, const char* caption, int kind) {
  // While a box is up, every database the thread's scope holds would keep
  // every other task waiting.
  if (QX_Db::InCacheScope()) ADD_FAILURE() << "message box inside a cache-use scope \"" << caption << "\": " << text;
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
  gMainThread = GetCurrentThreadId();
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

LogCapture::LogCapture() : LogCapture(nullptr) {}
LogCapture::LogCapture(std::function<void(const std::string&)> onLine) : mOnLine(std::move(onLine)) {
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
  {
    std::lock_guard<std::mutex> hold(mLock);
    mLines.push_back(text.c_str());
  }
  if (mOnLine) mOnLine(text.c_str());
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
