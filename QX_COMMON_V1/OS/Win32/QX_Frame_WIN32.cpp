#include "QX_Frame.h"

#include "QX_Assert.h"
#include "QX_EditCtrl.h"
#include "QX_Status.h"

namespace {

// The handle of a modal frame between DoModal and its WM_INITDIALOG.
HWND const kPendingModal = reinterpret_cast<HWND>(-1);

const int32_t kNoLayout[10] = {-1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The system's error of the call that just failed. The system does not
// always set one (a template's controls that could not be made): a failure
// still needs a reason other than 0, which stands for OnInit's refusal.
uint32_t FailureReason() {
  const DWORD error = GetLastError();
  return error ? error : ERROR_INVALID_WINDOW_HANDLE;
}

}  // namespace

// No frame of the program is ever chained to another, so the chaining flag
// has nothing to act on.
QX_Frame::QX_Frame(uint16_t dialogId, bool, bool inputSource)
    : QX_Wnd(nullptr, inputSource),
      mDialogId(dialogId),
      mChildDialog(nullptr),
      mWindowStyle(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
      mCreateError(0) {}

QX_Frame::~QX_Frame() {}

int32_t QX_Frame::GetId() { return mDialogId; }

void QX_Frame::Attach(HWND handle) {
  if (mHandle == kPendingModal) mHandle = nullptr;
  QX_Wnd::Attach(handle);
}

LRESULT QX_Frame::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_SIZE) {
    if (hwnd != mHandle) return 0;
    Layout(LOWORD(lparam), HIWORD(lparam), 0);
  }
  return QX_Wnd::WndProc(hwnd, msg, wparam, lparam);
}

void QX_Frame::CreateFrameWindow() {
  RegisterWindowClass();
  mHandle = CreateWindowExA(0, sClassName.c_str(), mWindowTitle.c_str(), mWindowStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            sAppInstanceHandle, nullptr);
  // Taken before anything else can overwrite it.
  mCreateError = mHandle ? 0 : FailureReason();
  QX_ASSERT(mHandle != NULL);
}

bool QX_Frame::Create(bool show) {
  QX_ASSERT(sAppInstanceHandle != NULL);
  QX_ASSERT(mHandle == NULL);
  mCreateError = 0;
  if (!sAppInstanceHandle || mHandle) {
    mCreateError = mHandle ? ERROR_ALREADY_EXISTS : ERROR_INVALID_HANDLE;
    return false;
  }
  CreateFrameWindow();
  if (!mHandle) return false;
  const DLGTEMPLATE* dialog = LoadDialogTemplate(mDialogId);
  if (!dialog) {
    mCreateError = FailureReason();
    return false;
  }
  mChildDialog = CreateDialogIndirectParamA(sAppInstanceHandle, dialog, mHandle, &QX_Frame::DialogWndProc, 0);
  // A frame without its contents would show an empty window.
  if (!mChildDialog) {
    mCreateError = FailureReason();
    return false;
  }

  RECT frame = {}, frameClient = {}, dialogClient = {};
  ::GetWindowRect(mHandle, &frame);
  GetClientRect(mHandle, &frameClient);
  GetClientRect(mChildDialog, &dialogClient);
  int width = (frame.right - frame.left) + dialogClient.right - frameClient.right;
  int height = (frame.bottom - frame.top) + dialogClient.bottom - frameClient.bottom;
  SetWindowPos(mHandle, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);

  bool result = OnInit();
  if (show && mHandle) ShowForeground();
  return result;
}

bool QX_Frame::OnInit() { return true; }

void QX_Frame::Destroy() {
  if (mHandle) DestroyWindow(mHandle);
  mHandle = nullptr;
  mChildDialog = nullptr;
}

const int32_t* QX_Frame::GetLayout() { return kNoLayout; }

void QX_Frame::Layout(int32_t, int32_t, int32_t rect_idx) {
  QX_ASSERT(rect_idx >= 0 && rect_idx <= 1);
  if (rect_idx < 0 || rect_idx > 1) return;
  for (const int32_t* row = GetLayout(); row[0] != -1; row += 10) {
    HWND item = mChildDialog ? GetDlgItem(mChildDialog, row[0]) : nullptr;
    QX_Wnd* control = item ? FromHandle(item) : nullptr;
    if (!control) continue;
    const int32_t* rect = row + 2 + 4 * rect_idx;
    control->SetPos(rect[0], rect[1], rect[2], rect[3]);
    control->Show((row[1] & 0xFF) != 0);
  }
}

void QX_Frame::Close(int32_t) {
  Destroy();
  QX_Frame::Destroy();
  DeleteAfterDispatch(this);
}

bool QX_Frame::ReportStatus(const QX_Status& status) {
  if (status.Ok()) return true;
  MessageBox(status.Description().c_str());
  return false;
}

void QX_Frame::ShowForeground() {
  ShowWindow(mHandle, SW_SHOWNORMAL);
  SetForegroundWindow(mHandle);
}

INT_PTR QX_Frame::DoModal(HWND parent) {
  QX_ASSERT(sAppInstanceHandle != NULL);
  mHandle = kPendingModal;
  INT_PTR result;
  {
    ModalLoop loop;
    result = DialogBoxParamA(sAppInstanceHandle, MAKEINTRESOURCEA(mDialogId), parent, &QX_Frame::ModalDialogProc, 0);
  }
  // The dialog window is gone: forget it and its procedure, so that the
  // object can run the dialog again.
  mHandle = nullptr;
  ForgetSavedProc();
  return result;
}

bool QX_Frame::EndDialog(INT_PTR result) { return ::EndDialog(mHandle, result) != FALSE; }

HWND QX_Frame::GetItemHandle(int32_t id) { return FindDlgItem(mHandle, id); }

QX_Wnd* QX_Frame::GetItem(int32_t id) {
  HWND handle = GetItemHandle(id);
  QX_ASSERT(handle != NULL);
  return handle ? FromHandle(handle) : nullptr;
}

QX_Ref<QX_EditCtrl> QX_Frame::WrapItem(int32_t id) {
  QX_Ref<QX_EditCtrl> edit(new QX_EditCtrl(this));
  edit->Attach(GetItemHandle(id));
  return edit;
}

void QX_Frame::SetItemText(int32_t id, const char* text) {
  HWND handle = GetItemHandle(id);
  QX_ASSERT(handle != NULL);
  if (!handle) return;
  if (QX_Wnd* item = FromHandle(handle)) {
    item->SetText(text);
    return;
  }
  QX_Ref<QX_EditCtrl> edit = WrapItem(id);
  edit->SetText(text);
  edit->Detach();
}

void QX_Frame::GetItemText(QX_String& text, int32_t id) {
  HWND handle = GetItemHandle(id);
  QX_ASSERT(handle != NULL);
  if (!handle) {
    text = "";
    return;
  }
  if (QX_Wnd* item = FromHandle(handle)) {
    item->GetText(text);
    return;
  }
  QX_Ref<QX_EditCtrl> edit = WrapItem(id);
  edit->GetText(text);
  edit->Detach();
}

INT_PTR CALLBACK QX_Frame::DialogWndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The frame sees what the dialog's controls send to their parent; the
  // dialog keeps its own default processing of everything else.
  switch (msg) {
    case WM_COMMAND:
      SubclassProc(::GetParent(hwnd), msg, wparam, lparam);
      return TRUE;
    case WM_NOTIFY:
      SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, SubclassProc(::GetParent(hwnd), msg, wparam, lparam));
      return TRUE;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      return SubclassProc(::GetParent(hwnd), msg, wparam, lparam);
  }
  return FALSE;
}

INT_PTR CALLBACK QX_Frame::ModalDialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg != WM_INITDIALOG) return FALSE;
  DispatchScope scope;
  QX_Wnd* pending = FromHandle(kPendingModal);
  if (!pending || !pending->IsType(QX_Frame::GetStaticType())) return TRUE;
  QX_Frame* frame = static_cast<QX_Frame*>(pending);
  frame->Attach(hwnd);
  frame->OnInit();
  return TRUE;
}
