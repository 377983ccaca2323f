// The application object's run sequence and message loop, and the
// notification-area icon through a recording seam over the shell call.
#include "GuiTest.h"
#include "HeldKeys.h"
#include "QX_App.h"
#include "QX_Db.h"
#include "QX_Frame.h"
#include "QX_Status.h"
#include "QX_TrayIcon.h"
#include "TestDialogIds.h"

#include <string>
#include <vector>

namespace {

// Global, so that the steps can still be read after the application object is deleted.
std::vector<std::string> gSteps;

// Notes each step; fails the named one; posts its quit code from
// InitInstance.
class StepApp : public QX_App {
 public:
  StepApp(const std::string& failing, int quitCode) : mFailing(failing), mQuitCode(quitCode) {}
  void PreInit(QX_Status& status) override { Step("PreInit", status); }
  void Init(QX_Status& status) override { Step("Init", status); }
  void InitInstance(QX_Status& status) override {
    Step("InitInstance", status);
    // Posted before the loop starts, so MessageLoop ends at once with this code. A failed step
    // posts nothing, as no loop would follow to take the quit message out of the queue.
    if (status.Ok()) PostQuitMessage(mQuitCode);
  }
  int MessageLoop() override {
    gSteps.push_back("MessageLoop");
    return QX_App::MessageLoop();
  }
  void DeInit() override { gSteps.push_back("DeInit"); }
  void ExitInstance() override { gSteps.push_back("ExitInstance"); }
  void OnDbCloseLast(QX_Status&) override { gSteps.push_back("OnDbCloseLast"); }

 private:
  void Step(const std::string& name, QX_Status& status) {
    gSteps.push_back(name);
    // A description is enough to make the status a failure. An empty mFailing matches no step, so
    // every one succeeds.
    if (name == mFailing) status.SetDesc("failed");
  }
  std::string mFailing;
  int mQuitCode;
};

using AppTest = GuiTest;

TEST_F(AppTest, RunStopsAtTheFirstFailingStepAndOtherwiseAnswersTheQuitCode) {
  struct Case {
    const char* failing;
    int result;
    std::vector<std::string> steps;
  } cases[] = {
      {"PreInit", 0, {"PreInit"}},
      {"Init", 0, {"PreInit", "Init"}},
      {"InitInstance", 0, {"PreInit", "Init", "InitInstance"}},
      {"", 5, {"PreInit", "Init", "InitInstance", "MessageLoop", "DeInit", "ExitInstance"}},
  };
  // A failing step makes Run answer 0 and skips DeInit and ExitInstance as well; the quit code 5
  // comes back only when all three starting steps succeed.
  for (const Case& c : cases) {
    gSteps.clear();
    StepApp app(c.failing, 5);
    EXPECT_EQ(app.Run(GetModuleHandleA(nullptr), nullptr, "-x", SW_SHOWNORMAL), c.result) << c.failing;
    EXPECT_EQ(gSteps, c.steps) << c.failing;
    EXPECT_STREQ(app.GetCommandLine().c_str(), "-x");
    EXPECT_EQ(app.GetShowMode(), SW_SHOWNORMAL);
  }
}

TEST_F(AppTest, OneObjectAtATimeAndNoCallsOnceItIsGone) {
  // With no database open, the one made below is both the first to open and the last to close.
  ASSERT_EQ(QX_Db::OpenCount(), 0);
  StepApp* app = new StepApp("", 0);
  EXPECT_EQ(QX_App::mInstance, app);
  QX_Ref<QX_Db> db(QX_NEW QX_Db);  // the first database: the application hears of it
  {
    AssertCapture asserts;
    // A second object is reported by an assertion, which the capture collects, but it is still
    // constructed and destroyed.
    StepApp second("", 0);
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"QX_App::mInstance == NULL"});
  }
  QX_App::mInstance = app;  // the second object cleared it on its way out
  gSteps.clear();
  delete app;
  EXPECT_EQ(QX_App::mInstance, nullptr);
  // With mInstance null, closing must not call OnDbCloseLast on the deleted object; gSteps,
  // cleared before the delete, stays empty.
  db = nullptr;  // the last database closes after the application object
  EXPECT_EQ(gSteps, std::vector<std::string>{});
}

// A key of the accelerator table becomes its command and never arrives as
// a key.
TEST_F(AppTest, AcceleratorsTurnKeysIntoCommands) {
  // Static, because a window procedure is a plain function pointer: the lambda below can't capture
  // anything.
  static std::vector<std::string> seen;
  seen.clear();
  class KeyedApp : public QX_App {
   public:
    void InitInstance(QX_Status&) override {
      LoadAccelerators(IDR_KEYS);
      WNDCLASSA cls = {};
      cls.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) -> LRESULT {
        if (msg == WM_COMMAND) seen.push_back("command " + std::to_string(LOWORD(wparam)));
        if (msg == WM_KEYDOWN) seen.push_back("key " + std::to_string(wparam));
        return DefWindowProcA(hwnd, msg, wparam, lparam);
      };
      cls.hInstance = GetModuleHandleA(nullptr);
      cls.lpszClassName = "QXKeyedWindow";
      RegisterClassA(&cls);
      window = CreateWindowA("QXKeyedWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
      // J has no accelerator and arrives as key 74, its character code; K with Control becomes
      // IDM_KEYED.
      PostMessageA(window, WM_KEYDOWN, 'J', 1);
      PostMessageA(window, WM_KEYDOWN, 'K', 1);
      // Windows hands out the quit message only once the posted ones are gone, so both keys are
      // handled before the loop ends.
      PostQuitMessage(0);
    }
    HWND window = nullptr;
  };
  // A posted key message carries no modifier keys, so Control has to count as held for as long as
  // Run handles the keys.
  HeldKeys ctrl({VK_CONTROL});
  KeyedApp app;
  app.Run(GetModuleHandleA(nullptr), nullptr, "", SW_SHOW);
  DestroyWindow(app.window);
  EXPECT_EQ(seen, (std::vector<std::string>{"key 74", "command " + std::to_string(IDM_KEYED)}));
}

struct NotifyCall {
  DWORD operation;
  UINT flags;
  UINT id;
  bool icon;
  std::string tip;
};
std::vector<NotifyCall> gNotifyCalls;
BOOL gNotifyAnswer = TRUE;

// Stands in for the shell call. It copies the fields, tip text included, since the caller's
// structure need not outlive the call.
BOOL RecordNotify(DWORD operation, NOTIFYICONDATAA* data) {
  gNotifyCalls.push_back({operation, data->uFlags, data->uID, data->hIcon != nullptr, data->szTip});
  return gNotifyAnswer;
}

class TrayTest : public GuiTest {
 protected:
  void SetUp() override {
    gNotifyCalls.clear();
    gNotifyAnswer = TRUE;
    owner = MakeWindow("STATIC", WS_OVERLAPPED);
  }
  std::vector<DWORD> Operations() {
    std::vector<DWORD> operations;
    for (const NotifyCall& call : gNotifyCalls) operations.push_back(call.operation);
    return operations;
  }
  HWND owner = nullptr;

 private:
  // A member of the fixture, so it outlasts the tray icons local to a test, and what they do when
  // destroyed still comes here.
  QX_SeamOverride<QX_TrayIcon::NotifyFn> mNotify{QX_TrayIcon::sNotify, &RecordNotify};
};

TEST_F(TrayTest, AddsOnceThenModifiesAndRemovesOnce) {
  const std::string longTip = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijk";  // 63
  {
    QX_TrayIcon tray;
    EXPECT_FALSE(tray.SetIcon(IDI_TEST1, 0)) << "nothing to do without a window";
    tray.Create(owner, WM_USER + 10, IDR_TRAY);
    EXPECT_TRUE(gNotifyCalls.empty()) << "Create shows nothing";
    // With no tip id, the text comes from the string that has the tray icon's own id, here
    // IDR_TRAY.
    tray.SetIcon(IDI_TEST1, 0);
    tray.SetIcon(IDI_TEST2, IDS_SHORT_TIP);
    tray.Create(owner, WM_USER + 10, IDR_TRAY);  // while shown: stays shown
    tray.SetIcon(IDI_TEST1, IDR_TRAY);           // the 100-character tip
    tray.SetIcon(0, 0);
    // The icon is already gone, so neither this call nor the destructor reaches the shell again.
    tray.SetIcon(0, 0);
  }
  EXPECT_EQ(Operations(), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_MODIFY, NIM_DELETE}));
  ASSERT_EQ(gNotifyCalls.size(), 4u);
  EXPECT_EQ(gNotifyCalls[0].tip, longTip) << "the tip string of the icon id, cut";
  EXPECT_EQ(gNotifyCalls[0].flags, static_cast<UINT>(NIF_ICON | NIF_TIP | NIF_MESSAGE));
  EXPECT_EQ(gNotifyCalls[0].id, static_cast<UINT>(IDR_TRAY));
  EXPECT_EQ(gNotifyCalls[1].tip, "Short tip");
  EXPECT_EQ(gNotifyCalls[2].tip, longTip);
  // The removal goes out without an icon, so NIF_ICON is not set.
  EXPECT_EQ(gNotifyCalls[3].flags, static_cast<UINT>(NIF_TIP | NIF_MESSAGE));
}

TEST_F(TrayTest, AFailedCallOrAnotherOwnerStartsAfresh) {
  HWND other = MakeWindow("STATIC", WS_OVERLAPPED);
  QX_TrayIcon tray;
  tray.Create(owner, WM_USER + 10, IDR_TRAY);
  gNotifyAnswer = FALSE;
  // A failed add leaves the icon counted as not shown, so the next try is NIM_ADD again, not
  // NIM_MODIFY.
  EXPECT_FALSE(tray.SetIconText(IDI_TEST1, "tip"));
  gNotifyAnswer = TRUE;
  EXPECT_TRUE(tray.SetIconText(IDI_TEST1, "tip"));
  tray.Create(other, WM_USER + 10, IDR_TRAY);  // the old owner's icon goes first
  tray.SetIcon(IDI_TEST2, 0);
  // In order: the failed add, the repeated one, the removal caused by the new owner, and the add
  // for that owner.
  EXPECT_EQ(Operations(), (std::vector<DWORD>{NIM_ADD, NIM_ADD, NIM_DELETE, NIM_ADD}));

  AssertCapture asserts;
  QX_TrayIcon broken;
  broken.Create(nullptr, WM_USER + 1, IDR_TRAY);
  // Message ids below WM_USER (1024) belong to the system, so 5 is refused.
  broken.Create(owner, 5, IDR_TRAY);
  EXPECT_EQ(asserts.Expressions(),
            (std::vector<std::string>{"window_handle != NULL", "message_id != 0 && message_id >= WM_USER"}));
}

TEST_F(TrayTest, DoubleClickSendsTheMenusFirstCommand) {
  class TrayFrame : public QX_Frame {
   public:
    TrayFrame() : QX_Frame(IDD_CONTROLS, false, false) {}
    // Destroys the window while this class is still whole; in the base destructor its OnCommand
    // could no longer be reached.
    ~TrayFrame() override { Destroy(); }
    bool OnCommand(uint16_t id) override {
      commands.push_back(id);
      return true;
    }
    std::vector<int> commands;
  } frame;
  ASSERT_TRUE(frame.Create(false));
  QX_TrayIcon tray;
  tray.Create(frame.GetHandle(), WM_USER + 10, IDR_TRAY);
  tray.SetIcon(IDI_TEST1, 0);
  // Another mouse message, or another icon's id, is answered with false and sends no command.
  EXPECT_FALSE(tray.OnNotify(IDR_TRAY, WM_LBUTTONUP));
  EXPECT_FALSE(tray.OnNotify(IDR_TRAY + 1, WM_LBUTTONDBLCLK));
  EXPECT_TRUE(frame.commands.empty());
  EXPECT_TRUE(tray.OnNotify(IDR_TRAY, WM_LBUTTONDBLCLK));
  // No messages are pumped in between, so the command must have reached the frame before OnNotify
  // returned.
  EXPECT_EQ(frame.commands, std::vector<int>{IDM_OPEN});
}

}  // namespace
