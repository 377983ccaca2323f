// Wrapper of a tab control whose tabs show pages: the page of the selected
// tab is built when shown and destroyed when another tab is selected, after
// the old page has had its say about unsaved changes.
#pragma once
#include "QX_Wnd.h"

class QX_TabCtrlPage;

class QX_TabCtrl : public QX_Wnd {
  QX_DECLARE_TYPE(QX_TabCtrl, QX_Wnd)
 public:
  explicit QX_TabCtrl(QX_Wnd* parent);

  void Detach() override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;

  // The page is not owned.
  void InsertPage(const char* title, int32_t idx, QX_TabCtrlPage* page);
  int32_t PageCount();
  void SelectPage(int32_t idx);
  int32_t GetCurSel();
  QX_String GetCurrentPageTitle();
  QX_String GetPageTitle(int32_t idx);
  QX_TabCtrlPage* GetCurrentPage();
  QX_TabCtrlPage* GetPage(int32_t idx);
  void ShowPage(int32_t idx);
  void HidePage(int32_t idx);

 private:
  bool CheckIndex(int32_t idx);

  int32_t mCurrentPage;
};
