// The administration program's main window: a tab control with the Company,
// User, Conflicts, Status, Server and Help pages. It owns the one-second
// timer of the batch updates, handles the notification-area icon and its
// menu, and decides when the program may end.
#pragma once
#include "AP_PageAbout.h"
#include "AP_PageCompany.h"
#include "AP_PageSchedule.h"
#include "AP_PageServer.h"
#include "AP_PageUser.h"
#include "AP_PlaceholderPage.h"
#include "QX_Frame.h"
#include "QX_TabCtrl.h"

#include <cstdint>

class AP_MainFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_MainFrame, QX_Frame)
 public:
  enum Tab { kTabCompany, kTabUser, kTabConflicts, kTabStatus, kTabServer, kTabHelp };
  static const uint16_t kBatchTimerId = 9999;
  // The desktop synchronisation conduit's requests: company record id in
  // the first parameter, user record id in the second.
  static const UINT kRoundTripRequest = WM_USER + 123;
  static const UINT kScreenUpdateRequest = WM_USER + 124;

  AP_MainFrame();
  ~AP_MainFrame() override;

  bool OnCommand(uint16_t id) override;
  void OnTimer(uint16_t id) override;
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override;
  bool OnInit() override;
  // Every close request: keep running in the notification area, or end the
  // program when the shutdown check allows.
  void Close(int32_t result) override;

  void SelectTab(int32_t index);
  // Refreshes the selected page when pageDialogId is 0 or its dialog id.
  void RefreshPage(uint16_t pageDialogId);
  // Refuses while a timed batch holds the databases or a chain runs
  // (showing the Status page and saying why); otherwise stops the
  // transaction server, and allows when it stopped.
  bool CanShutdown();
  QX_TabCtrl& GetTabCtrl() { return mTabCtrl; }
  AP_PageUser& GetPageUser() { return mPageUser; }
  AP_PageCompany& GetPageCompany() { return mPageCompany; }

 private:
  // Stores the window state the next start takes, then ends the program.
  void Quit(const char* windowState);
  // True, after saying why on the Status page, while the program must not
  // end.
  bool RefuseWhileBusy();

  QX_TabCtrl mTabCtrl;
  AP_PageCompany mPageCompany;
  AP_PageUser mPageUser;
  AP_PlaceholderPage mPageConflicts;
  AP_PageSchedule mPageSchedule;
  AP_PageServer mPageServer;
  AP_PageAbout mPageAbout;
};
