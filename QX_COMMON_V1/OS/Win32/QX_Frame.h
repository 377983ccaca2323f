// A top-level window whose contents come from a dialog template: modeless
// (Create: a captioned window of the application class holding a child
// dialog built from the template) or modal (DoModal). Either way the frame
// object receives the dialog's commands and notifications as its own.
#pragma once
#include "QX_Ref.h"
#include "QX_Wnd.h"

class QX_EditCtrl;
class QX_Status;

class QX_Frame : public QX_Wnd {
  QX_DECLARE_TYPE(QX_Frame, QX_Wnd)
 public:
  QX_Frame(uint16_t dialogId, bool closeWhenChained, bool inputSource);
  ~QX_Frame() override;

  int32_t GetId() override;
  void Attach(HWND handle) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;

  virtual bool Create(bool show);
  // Why the last Create failed: the Win32 error of the window, template or
  // child dialog that could not be made; 0 when they all came and OnInit
  // refused.
  uint32_t GetCreateError() const { return mCreateError; }
  virtual bool OnInit();
  virtual void Destroy();
  // Rows of ten values: control id, show flag, then two rectangles as x, y,
  // width, height; a row with control id -1 ends the table.
  virtual const int32_t* GetLayout();
  virtual void Layout(int32_t width, int32_t height, int32_t rectIdx);
  // Destroys the window and deletes the object: callers must not use it
  // afterwards.
  virtual void Close(int32_t result);
  virtual bool ReportStatus(const QX_Status& status);
  virtual void ShowForeground();

  INT_PTR DoModal(HWND parent);
  bool EndDialog(INT_PTR result);
  HWND GetItemHandle(int32_t id);
  QX_Wnd* GetItem(int32_t id);
  QX_Ref<QX_EditCtrl> WrapItem(int32_t id);
  void SetItemText(int32_t id, const char* text);
  void GetItemText(QX_String& text, int32_t id);
  void CreateFrameWindow();
  HWND GetChildDialog() const { return mChildDialog; }

  static INT_PTR CALLBACK DialogWndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  static INT_PTR CALLBACK ModalDialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

 protected:
  uint16_t mDialogId;
  QX_String mWindowTitle;
  HWND mChildDialog;
  DWORD mWindowStyle;
  uint32_t mCreateError;
};
