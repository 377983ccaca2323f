// A page shown in a tab control: a modeless dialog built from its template
// each time its tab is selected and destroyed when another tab is. The object
// outlives its window and keeps whether its data has changed.
#pragma once
#include "QX_Wnd.h"

class QX_TabCtrlPage : public QX_Wnd {
  QX_DECLARE_TYPE(QX_TabCtrlPage, QX_Wnd)
 public:
  QX_TabCtrlPage(QX_Wnd* parent, uint16_t dialogId);
  ~QX_TabCtrlPage() override;

  // Pages attach their controls and fill them, then call the base, which
  // shows the modified flag on the Apply (IDOK) and Cancel (IDCANCEL)
  // buttons.
  virtual bool OnInit();
  virtual void Refresh();
  // Just before the page window goes: release control wrappers here.
  virtual void OnDestroy();
  virtual void Apply();
  virtual void Cancel();
  // Asks whether to save changes; true keeps the page selected.
  virtual bool QuerySave();
  virtual void OnDeselect();

  bool Create();
  void SetModified(bool modified);
  bool IsModified() const { return mModified; }
  uint16_t GetDialogId() const { return mDialogId; }

  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);

 private:
  void EnableApplyCancel();

  uint16_t mDialogId;
  bool mModified;
};
