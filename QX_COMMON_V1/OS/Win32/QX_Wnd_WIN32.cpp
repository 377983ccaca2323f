/*
 * Ties window handles to wrapper objects and carries messages between them. Attach puts
 * SubclassProc in place of a control's own procedure, and windows of the registered class start
 * with it. SubclassProc looks the object up in the list of live ones, prefers the sending control
 * for commands and notifications, and calls its WndProc, which tries the virtual handlers, then
 * the parent object, then DefaultProc. Each procedure running under a DispatchScope adds one to
 * gDispatchDepth; that depth decides when pending objects are deleted and, compared with
 * gActionBase, when a user action may begin.
 */
#include "QX_Wnd.h"

#include "QX_App.h"
#include "QX_Assert.h"
#include "QX_DateTimeCtrl.h"
#include "QX_Frame.h"
#include "QX_InputSource.h"
#include "QX_MessageBox.h"
#include "QX_PtrArray.h"
#include "QX_Status.h"
#include "QX_UiQueueHook.h"
#include "QX_UiThread.h"

#include <commctrl.h>

#include <cstring>

QX_String QX_Wnd::sClassName;
HINSTANCE QX_Wnd::sAppInstanceHandle = nullptr;
uint16_t QX_Wnd::sLargeIconId = 0;
uint16_t QX_Wnd::sSmallIconId = 0;
ATOM QX_Wnd::sWindowRegisteredAtom = 0;

namespace {

const UINT kInputArrived = WM_USER + 2;
const UINT kInputStop = WM_USER + 3;

// Every live window object, in order of construction (not owned).
QX_PtrArray& WindowList() {
  // Built at first use, so a window object constructed during static initialization finds the list
  // ready.
  static QX_PtrArray list(false);
  return list;
}

// Objects waiting for the outermost window procedure to return.
QX_PtrArray& PendingDeletes() {
  static QX_PtrArray list(false);
  return list;
}
int gDispatchDepth;
// The depth at which a procedure begins a user action: 0, or that of the
// handler running the innermost modal loop.
int gActionBase;

// Null while there is no application object, so callers test the result.
QX_InputSource* InputSource() {
  return QX_App::mInstance ? QX_App::mInstance->GetInputSource() : nullptr;
}

}  // namespace

QX_Wnd::DispatchScope::DispatchScope() : mOwnAction(false) {
  // Compares the depth before this call, and raises it in every case because the destructor lowers
  // it in every case. With base 0 only the outermost procedure passes; in a modal loop run by a
  // handler at depth 1 the base is 1, and the procedures the loop calls pass again.
  if (gDispatchDepth++ != gActionBase || !QXU_IsUiThread()) return;
  QX_UiQueueHook::Ensure();
  // Between two messages a loop of Windows took, a message another thread
  // sent is no part of the one taken before it.
  if (QXU_UiAction() != 0 && InSendMessageEx(nullptr) == ISMEX_NOSEND) return;
  QXU_UiActionBegin();
  mOwnAction = true;
}

QX_Wnd::DispatchScope::~DispatchScope() {
  --gDispatchDepth;
  if (mOwnAction) QXU_UiActionEnd();
  // Handlers further out may still be using the pending objects, so nested procedures leave them
  // alone.
  if (gDispatchDepth > 0) return;
  QX_PtrArray& pending = PendingDeletes();
  while (pending.Count() > 0) {
    QX_Wnd* wnd = static_cast<QX_Wnd*>(pending.GetAt(0));
    // Taken off the list before the delete: a destructor that sends messages opens and closes
    // another scope, whose end runs this same loop and would otherwise delete the object again.
    pending.RemoveAt(0, false);
    delete wnd;
  }
}

QX_Wnd::ModalLoop::ModalLoop() : mOuterBase(gActionBase) {
  gActionBase = gDispatchDepth;
  if (!QXU_IsUiThread()) return;
  QX_UiQueueHook::Ensure();
  // Ends the running handler's action for as long as the loop lasts; the destructor begins the new
  // one.
  QXU_UiActionEnd();
}

QX_Wnd::ModalLoop::~ModalLoop() {
  gActionBase = mOuterBase;
  // A loop started outside any handler has a depth equal to the base and no handler to resume, so
  // nothing begins.
  if (gDispatchDepth > gActionBase && QXU_IsUiThread()) QXU_UiActionBegin();
}

// Callers must not use wnd afterwards: at depth 0 it is already gone on return.
void QX_Wnd::DeleteAfterDispatch(QX_Wnd* wnd) {
  if (gDispatchDepth > 0)
    PendingDeletes().InsertAt(PendingDeletes().Count(), wnd);
  else
    delete wnd;
}

QX_Wnd::QX_Wnd(QX_Wnd* parent, bool inputSource)
    : mParent(parent),
      mInputSource(inputSource),
      mTimerId(0),
      mHandle(nullptr),
      mSavedProc(nullptr),
      mSubclassed(nullptr),
      mFont(nullptr),
      mBrush(nullptr),
      mBackColor(static_cast<COLORREF>(-1)),
      mTextColor(static_cast<COLORREF>(-1)) {
  WindowList().InsertAt(WindowList().Count(), this);
}

QX_Wnd::~QX_Wnd() {
  KillTimer();
  // A wrapper deleted while its control lives: the control would otherwise
  // stay on the shared procedure, which finds no object for it and gives
  // its messages only default processing.
  RestoreSavedProc();
  if (mFont) DeleteObject(mFont);
  if (mBrush) DeleteObject(mBrush);
  WindowList().Remove(this, false);
}

QX_Wnd* QX_Wnd::FromHandle(HWND handle) {
  QX_PtrArray& list = WindowList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    QX_Wnd* wnd = static_cast<QX_Wnd*>(list.GetAt(i));
    // The first match wins, which is the object constructed earliest. A null handle would match
    // the first object without a window, so an optional handle has to be tested before the call,
    // as SubclassProc does.
    if (wnd->GetHandle() == handle) return wnd;
  }
  return nullptr;
}

// GetDlgItem sees direct children only, so the walk then searches each child's own subtree. A
// direct child therefore wins over a deeper control with the same id.
HWND QX_Wnd::FindDlgItem(HWND window, int32_t id) {
  HWND item = GetDlgItem(window, id);
  if (item) return item;
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    item = FindDlgItem(child, id);
    if (item) return item;
  }
  return nullptr;
}

QX_Frame* QX_Wnd::FindFrame() {
  // Starts with this object, so a frame finds itself.
  for (QX_Wnd* wnd = this; wnd; wnd = wnd->mParent)
    if (wnd->IsType(QX_Frame::GetStaticType())) return static_cast<QX_Frame*>(wnd);
  QX_ASSERT(false);
  return nullptr;
}

void QX_Wnd::SetFont(const char* faceName, int32_t height, int bold) { SetFontEx(faceName, height, bold, 0); }

void QX_Wnd::SetFontEx(const char* faceName, int32_t height, int bold, int style) {
  if (mFont) DeleteObject(mFont);
  LOGFONTA font;
  memset(&font, 0, sizeof font);
  font.lfHeight = height;
  // Other values of bold leave the weight at 0, which lets the system choose.
  if (bold == 1) font.lfWeight = FW_BOLD;
  if (style == 3) font.lfUnderline = TRUE;
  if (style == 4) font.lfStrikeOut = TRUE;
  // Copying one byte less than the field holds leaves the last zero of the memset in place: 31
  // characters of a longer name are kept in the 32 bytes.
  strncpy(font.lfFaceName, faceName ? faceName : "", sizeof font.lfFaceName - 1);
  mFont = CreateFontIndirectA(&font);
  SendMessageA(mHandle, WM_SETFONT, reinterpret_cast<WPARAM>(mFont), FALSE);
}

void QX_Wnd::SetColors(COLORREF background, COLORREF text) {
  if (mBrush) DeleteObject(mBrush);
  // Cleared here because a background of -1 creates no new brush, and OnCtlColor goes by mBrush.
  mBrush = nullptr;
  mBackColor = background;
  mTextColor = text;
  if (background != static_cast<COLORREF>(-1)) mBrush = CreateSolidBrush(background);
}

LRESULT QX_Wnd::OnCtlColor(HDC dc) {
  if (mTextColor != static_cast<COLORREF>(-1)) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, mTextColor);
  }
  if (!mBrush) return 0;
  SetBkColor(dc, mBackColor);
  // Windows paints with this brush but does not free it; SetColors and the destructor do.
  return reinterpret_cast<LRESULT>(mBrush);
}

void QX_Wnd::SetText(const char* text) { SetWindowTextA(mHandle, text); }

void QX_Wnd::GetText(QX_String& text) {
  int size = GetWindowTextLengthA(mHandle) + 1;
  char* buffer = static_cast<char*>(QX_ALLOC(static_cast<size_t>(size)));
  if (!buffer) {
    text = "";
    return;
  }
  // The length asked for above can be larger than the real one, so the string is built from the
  // count copied here.
  int length = GetWindowTextA(mHandle, buffer, size);
  text = QX_String(buffer, length);
  QXU_Free(buffer);
}

int32_t QX_Wnd::GetId() { return GetDlgCtrlID(mHandle); }

void QX_Wnd::Attach(HWND handle) {
  mHandle = handle;
  // Reading the procedure again from the same control would save SubclassProc as its own
  // predecessor, and DefaultProc would then lead back to it without end.
  if (mSavedProc) return;
  mSavedProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle, GWLP_WNDPROC));
  mSubclassed = handle;
  SetWindowLongPtrA(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QX_Wnd::SubclassProc));
}

void QX_Wnd::Detach() {
  RestoreSavedProc();
  mHandle = nullptr;
}

void QX_Wnd::RestoreSavedProc() {
  // The control may have been destroyed before its wrapper, so the window is checked before its
  // procedure is compared.
  if (mSavedProc && mSubclassed && IsWindow(mSubclassed) &&
      GetWindowLongPtrA(mSubclassed, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&QX_Wnd::SubclassProc))
    SetWindowLongPtrA(mSubclassed, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mSavedProc));
  // Forgotten even when it was not put back, so that a later Attach subclasses afresh.
  mSavedProc = nullptr;
  mSubclassed = nullptr;
}

void QX_Wnd::GetWindowRect(QX_Rect& rect) {
  RECT r;
  // A failed call gives an all-zero rectangle instead of undefined values.
  if (!::GetWindowRect(mHandle, &r)) memset(&r, 0, sizeof r);
  rect = r;
}

void QX_Wnd::Move(const QX_Rect& rect) { MoveWindow(mHandle, rect.left, rect.top, rect.Width(), rect.Height(), FALSE); }

void QX_Wnd::GetRectInParent(QX_Rect& rect) {
  QX_Rect own;
  GetWindowRect(own);
  HWND parent = ::GetParent(mHandle);
  if (!parent) {
    rect = own;
    return;
  }
  RECT outer;
  ::GetWindowRect(parent, &outer);
  // Both rectangles are in screen coordinates: a control at 130,250 in a parent at 100,200 gets
  // 30,50. The offset counts from the parent's outer corner, so its border and caption are
  // included.
  rect = QX_Rect(own.TopLeft() - QX_Point(outer.left, outer.top), own.Width(), own.Height());
}

void QX_Wnd::Invalidate(bool erase) { InvalidateRect(mHandle, nullptr, erase); }

void QX_Wnd::Show(bool show) { ShowWindow(mHandle, show ? SW_SHOW : SW_HIDE); }

void QX_Wnd::Enable(bool enable) { EnableWindow(mHandle, enable); }

void QX_Wnd::SetFocus() {
  if (mHandle && IsWindow(mHandle)) ::SetFocus(mHandle);
}

void QX_Wnd::SetPos(int32_t x, int32_t y, int32_t width, int32_t height) {
  QX_Rect current;
  GetWindowRect(current);
  // A negative argument stands for the present value, so negative coordinates cannot be set
  // through this method.
  if (x < 0) x = current.left;
  // The screen rectangle includes the caption; placing by it would push the
  // window down by a caption's height at every call.
  if (y < 0) y = current.top - 26;
  if (width < 0) width = current.Width();
  if (height < 0) height = current.Height();
  SetWindowPos(mHandle, nullptr, x, y, width, height, SWP_NOZORDER);
}

bool QX_Wnd::OnCommand(uint16_t) { return false; }
bool QX_Wnd::OnActivate() { return false; }

int32_t QX_Wnd::GetFocusId() { return GetDlgCtrlID(::GetFocus()); }

void QX_Wnd::EnableInput(bool remember) {
  // The flag outlasts activation changes: WM_ACTIVATE reads it and passes false here, which leaves
  // it as it is.
  if (remember) mInputSource = true;
  if (QX_InputSource* source = InputSource()) source->Enable(mHandle, kInputArrived);
  QXU_ThreadStatus().Reset();
}

void QX_Wnd::DisableInput(bool forget, bool close) {
  // Without forget the flag stays set, so a window that loses activation stops the source now and
  // gets it back when it is activated again.
  if (forget) mInputSource = false;
  if (QX_InputSource* source = InputSource()) {
    source->Disable();
    if (close) source->Close();
  }
  QXU_ThreadStatus().Reset();
}

void QX_Wnd::OnInputText(const QX_String&) {}
void QX_Wnd::OnTimer(uint16_t) {}

uint16_t QX_Wnd::SetTimer(uint16_t id, uint16_t interval) {
  // An object has one timer at a time; KillTimer must run before the next is set.
  QX_ASSERT(mTimerId == 0);
  if (mHandle)
    mTimerId = static_cast<uint16_t>(::SetTimer(mHandle, id, interval, &QX_Wnd::TimerProc));
  else
    mTimerId = id;
  return mTimerId;
}

void QX_Wnd::KillTimer() {
  if (mTimerId == 0) return;
  uint16_t id = mTimerId;
  mTimerId = 0;
  ::KillTimer(mHandle, id);
}

void CALLBACK QX_Wnd::TimerProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  // Windows calls this procedure directly and not through SubclassProc, so it needs a scope of its
  // own for user actions and pending deletes.
  DispatchScope scope;
  QX_Wnd* wnd = FromHandle(hwnd);
  // A tick already queued can still arrive after KillTimer; the zeroed mTimerId drops it.
  if (wnd && wnd->mTimerId != 0) wnd->OnTimer(static_cast<uint16_t>(id & 0xFFFF));
}

int QX_Wnd::MessageBox(const char* text, const char* caption, int kind) {
  return QXU_MessageBox(mHandle, text, caption, kind);
}

int QX_Wnd::MessageBox(const char* text) {
  char caption[256] = "";
  HWND top = mHandle ? GetAncestor(mHandle, GA_ROOT) : nullptr;
  if (top) GetWindowTextA(top, caption, sizeof caption);
  return QXU_MessageBox(mHandle, text, caption, QXMB_OK);
}

ATOM QX_Wnd::RegisterWindowClass() {
  // The atom also marks the class as registered, so later calls return it unchanged. Class name,
  // instance handle and icon ids must be set before the first call, which copies them into the
  // class.
  if (sWindowRegisteredAtom) return sWindowRegisteredAtom;
  QX_ASSERT(sAppInstanceHandle != NULL);
  WNDCLASSEXA wc;
  memset(&wc, 0, sizeof wc);
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &QX_Wnd::SubclassProc;
  wc.hInstance = sAppInstanceHandle;
  wc.hIcon = LoadIconA(sAppInstanceHandle, MAKEINTRESOURCEA(sLargeIconId));
  wc.hIconSm = LoadIconA(sAppInstanceHandle, MAKEINTRESOURCEA(sSmallIconId));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // Windows expects a system colour given in place of a brush as its index plus one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = sClassName.c_str();
  sWindowRegisteredAtom = RegisterClassExA(&wc);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpointer-arith"
  QX_ASSERT(sWindowRegisteredAtom != NULL);
#pragma GCC diagnostic pop
  return sWindowRegisteredAtom;
}

const DLGTEMPLATE* QX_Wnd::LoadDialogTemplate(uint16_t id) {
  HRSRC res_handle = FindResourceA(sAppInstanceHandle, MAKEINTRESOURCEA(id), RT_DIALOG);
  // The caller reports the lookup's own error, which the assertion's report
  // would overwrite.
  const DWORD error = GetLastError();
  QX_ASSERT(res_handle != NULL);
  SetLastError(error);
  if (!res_handle) return nullptr;
  HGLOBAL loaded = LoadResource(sAppInstanceHandle, res_handle);
  // The template lies in the module's own resource memory, so callers do not free it.
  return loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
}

LRESULT QX_Wnd::DefaultProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The saved value may be a handle that only CallWindowProc understands, not a plain function
  // address, so it is not called directly.
  if (mSavedProc) return CallWindowProcA(mSavedProc, hwnd, msg, wparam, lparam);
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK QX_Wnd::SubclassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Opened before the lookup, so a target that asks for its deletion through DeleteAfterDispatch
  // lives until this procedure is done with it.
  DispatchScope scope;
  QX_Wnd* target = FromHandle(hwnd);
  // Date-time pickers keep their own handling entirely.
  if (target && target->IsType(QX_DateTimeCtrl::GetStaticType()) && target->mSavedProc)
    return CallWindowProcA(target->mSavedProc, hwnd, msg, wparam, lparam);

  if (msg == WM_COMMAND) {
    WORD code = HIWORD(wparam);
    QX_Wnd* control = lparam ? FromHandle(reinterpret_cast<HWND>(lparam)) : nullptr;
    if (code == 4 || code == 10) {
      char className[201] = "";
      // The class tested is that of the window receiving the command, not of the control that sent
      // it.
      GetClassNameA(hwnd, className, sizeof className);
      if (_stricmp(className, "COMBOBOX") != 0) return 0;
    }
    if (code == 0x200 && (!control || !control->GetHandle())) return 0;
    // The sender's object comes first while hwnd stays the receiver. A button's command thus
    // reaches the button's OnCommand, then its parent's, and default processing is left to the
    // object whose handle is hwnd.
    if (control) target = control;
  } else if (msg == WM_NOTIFY) {
    HWND item = FindDlgItem(hwnd, LOWORD(wparam));
    QX_Wnd* control = item ? FromHandle(item) : nullptr;
    if (control) target = control;
  }
  if (target) return target->WndProc(hwnd, msg, wparam, lparam);
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

LRESULT QX_Wnd::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  bool handled = false;
  LRESULT result = 0;
  switch (msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: {
      QX_Wnd* control = FromHandle(reinterpret_cast<HWND>(lparam));
      // The message goes to the parent window with the control's handle in lparam, so the
      // control's own object supplies the colours.
      return control ? control->OnCtlColor(reinterpret_cast<HDC>(wparam)) : 0;
    }
    case WM_COMMAND:
      handled = OnCommand(LOWORD(wparam));
      break;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lparam)->code == static_cast<UINT>(NM_CLICK))
        handled = OnCommand(LOWORD(wparam));
      break;
    case WM_CHAR:
      if (wparam == '\t') {
        // GetKeyState is negative while the key is down, so Shift+Tab moves backwards.
        BOOL previous = GetKeyState(VK_SHIFT) < 0;
        HWND next;
        if (mParent) {
          next = GetNextDlgTabItem(mParent->GetHandle(), hwnd, previous);
          if (GetWindowLongPtrA(next, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)
            next = GetNextDlgTabItem(GetForegroundWindow(), nullptr, previous);
        } else {
          next = GetNextDlgTabItem(hwnd, nullptr, previous);
        }
        if (next) ::SetFocus(next);
        return 0;
      }
      if (wparam == '\r' && mParent) {
        // Enter counts as a command with this control's id, given straight to the parent object's
        // handler.
        mParent->OnCommand(static_cast<uint16_t>(GetDlgCtrlID(hwnd)));
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) != 0) {
        handled = OnActivate();
        // The source belongs to the application, not to a window, so an activated window that
        // wants no input turns it off rather than leave it running for another.
        if (mInputSource)
          EnableInput(false);
        else
          DisableInput(false, false);
      } else if (mInputSource) {
        DisableInput(false, false);
      }
      break;
    case kInputArrived: {
      QX_InputSource* source = InputSource();
      if (mInputSource && source && source->HasData()) {
        QX_String text = source->GetData();
        // Enabled again before the handler runs, so that a DisableInput called from OnInputText
        // has the last word.
        source->Enable(mHandle, kInputArrived);
        OnInputText(text);
      }
      return 1;
    }
    case kInputStop:
      if (mInputSource)
        if (QX_InputSource* source = InputSource()) source->Disable();
      return 1;
  }
  if (!handled && mParent) {
    result = mParent->WndProc(hwnd, msg, wparam, lparam);
    // Only a nonzero result from the parent counts as handled; after a zero the receiving window
    // still does its default processing.
    handled = result != 0;
  }
  // A message that bubbled up from a child gets its default processing from
  // the child that received it, so exactly once.
  if (!handled && hwnd == mHandle) result = DefaultProc(hwnd, msg, wparam, lparam);
  return result;
}
