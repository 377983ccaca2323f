#include "GuiTest.h"
#include "QX_Button.h"
#include "QX_EditCtrl.h"
#include "QX_Frame.h"
#include "QX_ListCtrl.h"
#include "QX_Status.h"
#include "QX_UiThread.h"
#include "TestDialogIds.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <string>
#include <vector>

namespace {

using FrameTest = GuiTest;

// Ends the dialog that never got its command, so that a fault fails the
// test instead of hanging it.
HWND gModal;
void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD) { EndDialog(gModal, -99); }

// Presses a button of its own dialog as soon as it is up and ends the
// dialog with the code that button stands for.
class ModalFrame : public QX_Frame {
 public:
  ModalFrame() : QX_Frame(IDD_MODAL, false, false) {}
  bool OnInit() override {
    gModal = mHandle;
    foundEdit = GetItemHandle(IDC_MODAL_EDIT) != nullptr;
    SetItemText(IDC_MODAL_EDIT, "typed");
    ClickLater(press);
    return true;
  }
  bool OnCommand(uint16_t id) override {
    if (id != IDOK && id != IDCANCEL) return false;
    GetItemText(text, IDC_MODAL_EDIT);
    EndDialog(id == IDOK ? 42 : 7);
    return true;
  }
  void ClickLater(int id) {
    PostMessageA(mHandle, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetItemHandle(id)));
  }
  int press = IDOK;
  bool foundEdit = false;
  QX_String text;
};

TEST_F(FrameTest, ModalDialogReturnsItsEndDialogCode) {
  UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, Watchdog);
  ModalFrame frame;
  // Run twice on one object: the second dialog must reach the object too.
  for (int press : {IDOK, IDCANCEL}) {
    frame.press = press;
    EXPECT_EQ(frame.DoModal(nullptr), press == IDOK ? 42 : 7);
    EXPECT_TRUE(frame.foundEdit);
    EXPECT_STREQ(frame.text.c_str(), "typed");
    EXPECT_EQ(frame.GetHandle(), nullptr);
  }
  KillTimer(nullptr, watchdog);
}

class PlainFrame : public QX_Frame {
 public:
  PlainFrame() : QX_Frame(IDD_FRAME, false, false) { mWindowTitle = "Plain frame"; }
  bool OnInit() override {
    sawItems = GetItemHandle(IDC_CLOSE) != nullptr;
    return true;
  }
  bool sawItems = false;
};

TEST_F(FrameTest, ModelessFrameFitsItsTemplate) {
  PlainFrame frame;
  ASSERT_TRUE(frame.Create(true));
  EXPECT_TRUE(frame.sawItems);
  EXPECT_EQ(frame.GetId(), IDD_FRAME);
  EXPECT_EQ(GetDlgCtrlID(frame.GetItemHandle(IDC_CLOSE)), IDC_CLOSE);
  EXPECT_TRUE(IsWindowVisible(frame.GetHandle()));

  RECT units = {0, 0, 300, 200};
  MapDialogRect(frame.GetChildDialog(), &units);
  RECT client;
  GetClientRect(frame.GetHandle(), &client);
  EXPECT_EQ(client.right, units.right);
  EXPECT_EQ(client.bottom, units.bottom);
  char title[64];
  GetWindowTextA(frame.GetHandle(), title, sizeof title);
  EXPECT_STREQ(title, "Plain frame");
  EXPECT_FALSE(SaveWindowScreenshot(frame.GetHandle(), "frame_plain").empty());

  AssertCapture asserts;
  EXPECT_FALSE(frame.Create(true));
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"mHandle == NULL"});
  EXPECT_EQ(frame.GetCreateError(), static_cast<uint32_t>(ERROR_ALREADY_EXISTS));
  frame.Destroy();
}

TEST_F(FrameTest, MissingTemplateIsAnAssertion) {
  class NoTemplate : public QX_Frame {
   public:
    NoTemplate() : QX_Frame(999, false, false) {}
  } frame;
  AssertCapture asserts;
  EXPECT_FALSE(frame.Create(false));
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"res_handle != NULL"});
  EXPECT_EQ(frame.GetCreateError(), static_cast<uint32_t>(ERROR_RESOURCE_NAME_NOT_FOUND));
  frame.Destroy();
}

// Contents the template cannot build fail the frame, with the system's
// reason, instead of leaving an empty window that counts as created.
TEST_F(FrameTest, ContentsThatCannotBeBuiltFailTheFrame) {
  class BrokenContents : public QX_Frame {
   public:
    BrokenContents() : QX_Frame(IDD_BROKEN, false, false) {}
    bool OnInit() override {
      initialised = true;
      return true;
    }
    bool initialised = false;
  } frame;
  EXPECT_FALSE(frame.Create(false));
  EXPECT_FALSE(frame.initialised);
  EXPECT_EQ(frame.GetChildDialog(), nullptr);
  // The system's own reason where it gives one.
  EXPECT_TRUE(frame.GetCreateError() == ERROR_CANNOT_FIND_WND_CLASS ||
              frame.GetCreateError() == ERROR_INVALID_WINDOW_HANDLE)
      << frame.GetCreateError();
  frame.Destroy();

  PlainFrame good;
  ASSERT_TRUE(good.Create(false));
  EXPECT_EQ(good.GetCreateError(), 0u);
  good.Destroy();
}

TEST_F(FrameTest, ItemTextThroughObjectOrTemporaryWrapper) {
  PlainFrame frame;
  ASSERT_TRUE(frame.Create(false));
  HWND button = frame.GetItemHandle(IDC_CLOSE);
  frame.SetItemText(IDC_CLOSE, "x\ny");
  char text[32];
  GetWindowTextA(button, text, sizeof text);
  EXPECT_STREQ(text, "x\r\ny");
  EXPECT_EQ(QX_Wnd::FromHandle(button), nullptr);  // the wrapper is gone again
  QX_String read;
  frame.GetItemText(read, IDC_CLOSE);
  EXPECT_STREQ(read.c_str(), "x\r\ny");

  // With an object, the object's own SetText runs.
  class Upper : public QX_Wnd {
   public:
    explicit Upper(QX_Wnd* parent) : QX_Wnd(parent, false) {}
    void SetText(const char*) override { QX_Wnd::SetText("OBJECT"); }
  } upper(&frame);
  upper.Attach(button);
  frame.SetItemText(IDC_CLOSE, "ignored");
  EXPECT_EQ(frame.GetItem(IDC_CLOSE), &upper);
  frame.GetItemText(read, IDC_CLOSE);
  EXPECT_STREQ(read.c_str(), "OBJECT");
  upper.Detach();

  AssertCapture asserts;
  frame.SetItemText(IDC_MISSING, "x");
  frame.GetItemText(read, IDC_MISSING);
  EXPECT_EQ(frame.GetItem(IDC_MISSING), nullptr);
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>(3, "handle != NULL"));
  frame.Destroy();
}

TEST_F(FrameTest, ReportStatusShowsOnlyFailures) {
  PlainFrame frame;
  ASSERT_TRUE(frame.Create(false));
  MessageBoxScript boxes({QXMB_RESULT_OK});
  QX_Status ok;
  EXPECT_TRUE(frame.ReportStatus(ok));
  EXPECT_TRUE(boxes.Boxes().empty());
  QX_Status failed("Unable to open file 'x.krv'");
  EXPECT_FALSE(frame.ReportStatus(failed));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Unable to open file 'x.krv'");
  EXPECT_EQ(boxes.Boxes()[0].caption, "Plain frame");
  EXPECT_EQ(boxes.Boxes()[0].kind, QXMB_OK);
  frame.Destroy();
}

// Closes itself from its own command handler and notes whether any of its
// code ran after the object was gone.
bool gInHandler;
bool gDeleted;
bool gDeletedInsideHandler;
bool gHandleClearedAfterClose;
class ClosingFrame : public QX_Frame {
 public:
  ClosingFrame() : QX_Frame(IDD_FRAME, false, false) {}
  ~ClosingFrame() override {
    gDeleted = true;
    gDeletedInsideHandler = gInHandler;
  }
  bool OnCommand(uint16_t id) override {
    if (id != IDC_CLOSE) return false;
    gInHandler = true;
    Close(0);
    // The object must still be whole here.
    gHandleClearedAfterClose = GetHandle() == nullptr;
    gInHandler = false;
    return true;
  }
};

TEST_F(FrameTest, CloseFromItsOwnCommandDeletesAfterTheHandler) {
  gDeleted = gDeletedInsideHandler = false;
  ClosingFrame* frame = new ClosingFrame;
  ASSERT_TRUE(frame->Create(true));
  HWND window = frame->GetHandle();
  ClickButton(frame->GetItemHandle(IDC_CLOSE));
  EXPECT_TRUE(gDeleted);
  EXPECT_FALSE(gDeletedInsideHandler);
  EXPECT_TRUE(gHandleClearedAfterClose);
  EXPECT_FALSE(IsWindow(window));

  // Outside any handler the object goes at once.
  gDeleted = false;
  frame = new ClosingFrame;
  ASSERT_TRUE(frame->Create(false));
  frame->Close(0);
  EXPECT_TRUE(gDeleted);
}

// Records the user action each of its handlers runs in: a command from
// outside, one it sends itself from a handler, and, around a modal dialog
// it runs, the dialog's own command and the handler's work after it.
enum : uint16_t { kOuter = 2001, kNested = 2002, kRunsModal = 2003 };
class ActionFrame : public QX_Frame {
 public:
  ActionFrame() : QX_Frame(IDD_FRAME, false, false) {}
  bool OnCommand(uint16_t id) override {
    switch (id) {
      case kOuter:
        outer.push_back(QXU_UiAction());
        SendMessageA(mHandle, WM_COMMAND, kNested, 0);
        return true;
      case kNested: nested.push_back(QXU_UiAction()); return true;
      case kRunsModal: {
        beforeModal = QXU_UiAction();
        class RecordingModal : public ModalFrame {
         public:
          explicit RecordingModal(uint32_t& action) : mAction(action) {}
          bool OnCommand(uint16_t id) override {
            mAction = QXU_UiAction();
            return ModalFrame::OnCommand(id);
          }

         private:
          uint32_t& mAction;
        } modal(inModal);
        modal.DoModal(mHandle);
        afterModal = QXU_UiAction();
        return true;
      }
    }
    return false;
  }
  std::vector<uint32_t> outer, nested;
  uint32_t beforeModal = 0, inModal = 0, afterModal = 0;
};

// Each message the framework's procedures take from outside a handler, or
// from a modal loop, is a user action of its own (what the waits for busy
// databases are bounded by); a message a handler sends is part of its
// action; outside any handler none is under way.
TEST_F(FrameTest, EachMessageFromOutsideAHandlerOrAModalLoopIsAUserActionOfItsOwn) {
  UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, Watchdog);
  ActionFrame frame;
  ASSERT_TRUE(frame.Create(true));
  EXPECT_EQ(0u, QXU_UiAction());
  for (int i = 0; i < 2; i++) SendMessageA(frame.GetHandle(), WM_COMMAND, kOuter, 0);
  ASSERT_EQ(2u, frame.outer.size());
  ASSERT_EQ(2u, frame.nested.size());
  EXPECT_NE(0u, frame.outer[0]);
  EXPECT_NE(frame.outer[0], frame.outer[1]);
  EXPECT_EQ(frame.outer, frame.nested);
  SendMessageA(frame.GetHandle(), WM_COMMAND, kRunsModal, 0);
  const std::vector<uint32_t> around = {frame.outer[1], frame.beforeModal, frame.inModal, frame.afterModal};
  for (size_t i = 0; i < around.size(); i++) {
    EXPECT_NE(0u, around[i]) << i;
    for (size_t j = 0; j < i; j++) EXPECT_NE(around[j], around[i]) << j << " and " << i;
  }
  EXPECT_EQ(0u, QXU_UiAction());
  KillTimer(nullptr, watchdog);
  frame.Destroy();
}

// A modal dialog whose list view asks it for the text of every cell it
// paints, as the database viewer's grid does; notes the user action each
// request came in, paint by paint.
class ListModal : public QX_Frame {
 public:
  ListModal() : QX_Frame(IDD_MODAL_LIST, false, false), list(this) {}
  bool OnInit() override {
    gModal = mHandle;
    list.SetHandle(GetItemHandle(IDC_MODAL_LIST));
    for (int32_t column = 0; column < 3; column++) list.InsertColumn("Column", column, 60, LVCFMT_LEFT);
    list.SetCallback(this, &ListModal::Cell);
    list.SetItemCount(8);
    return true;
  }
  static void Cell(void* object, QX_String& text, QX_ListCtrl*, int32_t item, int32_t) {
    text = "cell";
    if (item >= 0) static_cast<ListModal*>(object)->paints.back().push_back(QXU_UiAction());
  }
  QX_ListCtrl list;
  std::vector<std::vector<uint32_t>> paints{1};
};

// The owner of the dialog: each time the dialog's loop finds its queue
// empty (every paint done), it takes the next step.
ListModal* gListModal;
LRESULT CALLBACK ListOwnerProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_ENTERIDLE && gListModal && !gListModal->paints.back().empty()) {
    if (gListModal->paints.size() == 1) {
      gListModal->paints.emplace_back();
      InvalidateRect(gListModal->list.GetHandle(), nullptr, TRUE);
    } else {
      EndDialog(reinterpret_cast<HWND>(lparam), 1);
    }
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// A paint the dialog's loop takes from the queue is one user action, all
// the cells the list asks its owner for included: the waits of one paint
// share one budget, and the next paint gets a new one.
TEST_F(FrameTest, AControlsPaintInsideAModalDialogIsOneUserAction) {
  HWND owner = MakeWindowOfProc("ListModalOwner", ListOwnerProc, WS_OVERLAPPEDWINDOW);
  UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, Watchdog);
  ListModal modal;
  gListModal = &modal;
  EXPECT_EQ(1, modal.DoModal(owner));
  gListModal = nullptr;
  KillTimer(nullptr, watchdog);
  ASSERT_EQ(2u, modal.paints.size());
  for (const std::vector<uint32_t>& paint : modal.paints) {
    ASSERT_FALSE(paint.empty());
    EXPECT_NE(0u, paint[0]);
    EXPECT_EQ(std::vector<uint32_t>(paint.size(), paint[0]), paint);
  }
  EXPECT_NE(modal.paints[0][0], modal.paints[1][0]);
}

// A loop of Windows' own that a handler runs, and how to end it from
// inside: a message box, a pop-up menu.
struct WindowsLoop {
  const char* name;
  void (*run)(HWND owner);
  void (*end)();
};
const WindowsLoop kWindowsLoops[] = {
    {"message box", [](HWND owner) { QXU_MessageBox(owner, "Sure?", "Asking", QXMB_OK); },
     [] { EndDialog(FindWindowA(nullptr, "Asking"), IDCANCEL); }},
    {"pop-up menu",
     [](HWND owner) {
       HMENU menu = CreatePopupMenu();
       AppendMenuA(menu, MF_STRING, 1, "Item");
       TrackPopupMenu(menu, TPM_LEFTBUTTON, 10, 10, 0, owner, nullptr);
       DestroyMenu(menu);
     },
     [] { EndMenu(); }},
};

// Runs the loop from its own command; the commands that come while it runs
// note their actions, and the second one ends it.
enum : uint16_t { kRunsLoop = 2004, kWhileInLoop = 2005 };
class LoopingFrame : public QX_Frame {
 public:
  explicit LoopingFrame(const WindowsLoop& loop) : QX_Frame(IDD_FRAME, false, false), mLoop(loop) {}
  bool OnCommand(uint16_t id) override {
    if (id == kWhileInLoop) {
      whileInLoop.push_back(QXU_UiAction());
      if (whileInLoop.size() == 2) mLoop.end();
      return true;
    }
    if (id != kRunsLoop) return false;
    running = QXU_UiAction();
    for (int i = 0; i < 2; i++) PostMessageA(mHandle, WM_COMMAND, kWhileInLoop, 0);
    mLoop.run(mHandle);
    return true;
  }
  uint32_t running = 0;
  std::vector<uint32_t> whileInLoop;

 private:
  const WindowsLoop& mLoop;
};

// A message box or a menu runs a loop of Windows' own inside the handler
// that shows it: each message that loop takes is a user action of its own,
// not a part of the handler's, which may have spent its budget long before.
TEST_F(FrameTest, EachMessageALoopOfWindowsTakesIsAUserActionOfItsOwn) {
  // The real box, not the tests' stand-in.
  const QX_MessageBoxHandler standIn = QX_SetMessageBoxHandler(nullptr);
  for (const WindowsLoop& loop : kWindowsLoops) {
    SCOPED_TRACE(loop.name);
    LoopingFrame frame(loop);
    ASSERT_TRUE(frame.Create(true));
    static const WindowsLoop* running;
    running = &loop;
    UINT_PTR watchdog = SetTimer(nullptr, 0, 20000, [](HWND, UINT, UINT_PTR, DWORD) { running->end(); });
    SendMessageA(frame.GetHandle(), WM_COMMAND, kRunsLoop, 0);
    KillTimer(nullptr, watchdog);
    ASSERT_EQ(2u, frame.whileInLoop.size());
    const std::vector<uint32_t> actions = {frame.running, frame.whileInLoop[0], frame.whileInLoop[1]};
    for (size_t i = 0; i < actions.size(); i++) {
      EXPECT_NE(0u, actions[i]) << i;
      for (size_t j = 0; j < i; j++) EXPECT_NE(actions[j], actions[i]) << j << " and " << i;
    }
    frame.Destroy();
  }
  QX_SetMessageBoxHandler(standIn);
}

// Moves and hides the controls of its layout table that have objects.
class LayoutFrame : public QX_Frame {
 public:
  LayoutFrame() : QX_Frame(IDD_CONTROLS, false, false), button(this) {}
  bool OnInit() override {
    button.Attach(GetItemHandle(IDC_BUTTON));
    return true;
  }
  const int32_t* GetLayout() override {
    static const int32_t table[] = {IDC_BUTTON, 0x100, 5, 6, 40, 12, 50, 60, 30, 10,  // low byte 0: hide
                                    IDC_LABEL,  0,     1, 1, 1,  1,  1,  1,  1,  1,   // no object: left alone
                                    -1,         0,     0, 0, 0,  0,  0,  0,  0,  0};
    return table;
  }
  QX_Button button;
};

TEST_F(FrameTest, LayoutTablePlacesControlsOnResize) {
  LayoutFrame frame;
  ASSERT_TRUE(frame.Create(true));
  HWND button = frame.GetItemHandle(IDC_BUTTON), label = frame.GetItemHandle(IDC_LABEL);
  auto placed = [&](HWND item) {
    RECT r;
    GetWindowRect(item, &r);
    MapWindowPoints(nullptr, frame.GetChildDialog(), reinterpret_cast<POINT*>(&r), 2);
    return std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top};
  };
  std::vector<LONG> labelBefore = placed(label);
  SendMessageA(frame.GetHandle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300));
  EXPECT_EQ(placed(button), (std::vector<LONG>{5, 6, 40, 12}));
  EXPECT_FALSE(IsWindowVisible(button));
  EXPECT_EQ(placed(label), labelBefore);
  EXPECT_TRUE(IsWindowVisible(label));
  frame.Layout(0, 0, 1);
  EXPECT_EQ(placed(button), (std::vector<LONG>{50, 60, 30, 10}));

  AssertCapture asserts;
  frame.Layout(0, 0, 2);
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"rect_idx >= 0 && rect_idx <= 1"});
  frame.button.Detach();
  frame.Destroy();
}

}  // namespace
