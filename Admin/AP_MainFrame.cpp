/*
 * Hosts the tabbed main window and turns its messages into calls on the one AP_App object: timer
 * ticks, conduit requests, tray events and minimising. OnInit fills the tabs and starts the timer
 * that drives the schedule. Leaving runs through Close or the tray menu, then the busy check, then
 * Quit, which records the window state and destroys the window; WM_DESTROY finally ends the
 * message loop.
 */
#include "AP_MainFrame.h"

#include "AP_App.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_SocketServer.h"
#include "QX_Log.h"
#include "QX_MessageBox.h"
#include "QX_Registry.h"
#include "QX_Status.h"

namespace {

const char* const kKeepRunningTitle = "Keep MelvarAdmin running as a TrayIcon?";

// A failure is only logged, so an unwritable registry does not keep the program from ending.
void WriteWindowState(const char* state) {
  QX_Status status;
  QX_Registry(AP_REGISTRY_KEY).SetString(status, "AdminWindowState", state);
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
}

}  // namespace

AP_MainFrame::AP_MainFrame()
    : QX_Frame(IDD_MAIN_FRAME, false, false),
      mTabCtrl(this),
      mPageCompany(&mTabCtrl),
      mPageUser(&mTabCtrl),
      mPageConflicts(&mTabCtrl, IDD_PAGE_CONFLICTS),
      mPageSchedule(&mTabCtrl),
      mPageServer(&mTabCtrl),
      mPageAbout(&mTabCtrl) {
  // The caption by which a second start finds the running program.
  mWindowTitle = "Melvar Admin";
}

AP_MainFrame::~AP_MainFrame() {
  if (AP_App* app = AP_App::GetApp()) app->MainFrameDestroyed();
}

bool AP_MainFrame::OnInit() {
  mTabCtrl.Attach(GetItemHandle(IDC_MAIN_TABS));
  // The enum values are the page positions and also what SelectTab passes on, so the order here
  // has to follow the Tab enum.
  mTabCtrl.InsertPage("Company", kTabCompany, &mPageCompany);
  mTabCtrl.InsertPage("User", kTabUser, &mPageUser);
  mTabCtrl.InsertPage("Conflicts", kTabConflicts, &mPageConflicts);
  mTabCtrl.InsertPage("Status", kTabStatus, &mPageSchedule);
  mTabCtrl.InsertPage("Server", kTabServer, &mPageServer);
  mTabCtrl.InsertPage("Help", kTabHelp, &mPageAbout);
  mTabCtrl.SelectPage(kTabCompany);
  mPageUser.DiscoverDeviceUsers();
  // The command line is tried as a user name. On a match the program starts on the User tab,
  // otherwise Company stays selected.
  if (mPageUser.SelectUserByName(AP_App::GetApp()->GetAppCommandLine())) SelectTab(kTabUser);
  SetTimer(kBatchTimerId, 1000);
  return true;
}

void AP_MainFrame::OnTimer(uint16_t id) {
  if (id == kBatchTimerId) {
    // This runs on the window's own thread, so a long poll would hold up the whole interface.
    AP_App::GetApp()->OnSchedulePoll();
    return;
  }
  // The stray timer is stopped as well, so it is logged once and not at every tick.
  QXU_Log("Unknown Timer %d received - ignored", static_cast<int>(id));
  ::KillTimer(mHandle, id);
}

LRESULT AP_MainFrame::WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Messages for other windows that pass through here go straight to the base class.
  if (hwnd == mHandle) {
    switch (msg) {
      case kRoundTripRequest:
        QXU_Log("Roundtrip request from Palm Conduit. svr_rec_id %d, usr_rec_id %d", static_cast<int>(wparam),
                static_cast<int>(lparam));
        AP_App::GetApp()->StartRoundTrip(static_cast<int32_t>(wparam), static_cast<int32_t>(lparam));
        break;
      case kScreenUpdateRequest:
        QXU_Log("Screen Update request from Palm Conduit. company_rec_id %d, user_rec_id %d",
                static_cast<int>(wparam), static_cast<int>(lparam));
        AP_App::GetApp()->OnScreenUpdateRequest();
        break;
      case AP_ProgressStatus::kRefreshMessage:
        AP_App::GetApp()->GetProgressStatus().RefreshTaken();
        // This redraws only when the schedule page is the one showing; otherwise nothing happens.
        RefreshPage(IDD_PAGE_SCHEDULE);
        return 0;
      case AP_App::kTrayMessage:
        AP_App::GetApp()->GetTrayIcon().OnNotify(static_cast<uint16_t>(wparam), static_cast<UINT>(lparam));
        return 0;
      case WM_SIZE:
        if (wparam == SIZE_MINIMIZED) AP_App::GetApp()->MoveToTray();
        break;
      case WM_CLOSE:
        // Returning 0 afterwards keeps the default handling from destroying the window, so Close
        // alone decides.
        Close(0);
        return 0;
      case WM_DESTROY:
        mTabCtrl.Detach();
        PostQuitMessage(0);
        break;
    }
  }
  return QX_Frame::WndProc(hwnd, msg, wparam, lparam);
}

bool AP_MainFrame::OnCommand(uint16_t id) {
  switch (id) {
    case IDM_TRAY_OPEN: {
      ShowForeground();
      AP_App* app = AP_App::GetApp();
      app->GetTrayIcon().SetIcon(0, 0);
      app->SetTrayMode(false);
      return true;
    }
    case IDM_TRAY_QUIT:
      // The tray menu asks no question but passes the same shutdown check as the window. It
      // records "Minimized", where closing the window records "Maximized".
      if (!CanShutdown()) return false;
      Quit("Minimized");
      return true;
  }
  return true;
}

void AP_MainFrame::Close(int32_t) {
  const bool serverRunning = AP_SocketServer::IsRunning();
  const bool timedUpdates = AP_App::GetApp()->GetSchedule().Count() > 0;
  // With no server running and no timed updates there is nothing to stay open for, so no question
  // is asked. A running batch can still refuse, and there is no server to stop.
  if (!serverRunning && !timedUpdates) {
    if (!RefuseWhileBusy()) Quit("Maximized");
    return;
  }
  QX_String text = "\nThere are processes running that require\nMelvarAdmin to be left running.\n";
  if (serverRunning)
    text += "\nThe MelvarAdmin Server is running.\n\nThe Server is required to be running in\norder to sync the pda "
            "devices.";
  const char* const timed =
      "one or more companies are set to run\nautomatic (timed) updates.  MelvarAdmin is required to be\nleft running "
      "if the timed updates are to be performed at\nthe times selected.";
  // The lead-in depends on the paragraph before it: after the server's text it reads "Detected
  // also is that", alone "Detected is that".
  if (timedUpdates) text += QXU_Format(serverRunning ? "\n\n\nDetected also is that %s" : "\nDetected is that %s", timed);
  text +=
      "\n\nMelvarAdmin can be run as a TrayIcon.  Running MelvarAdmin\nas a TrayIcon will remove the MelvarAdmin icon "
      "from your\nTaskBar and place it in the SystemTray where is will be\nless intrusive but will still be running.\n\n"
      "Press [Yes]      To run MelvarAdmin as a small TrayIcon.\nPress [No]       To stop MelvarAdmin... exit "
      "program.\nPress [Cancel] To return to MelvarAdmin as it is currently.";
  // Cancel, like any answer other than Yes or No, falls through and leaves the window as it is.
  switch (MessageBox(text.c_str(), kKeepRunningTitle, QXMB_YESNOCANCEL)) {
    case QXMB_RESULT_YES:
      AP_App::GetApp()->MoveToTray();
      return;
    case QXMB_RESULT_NO:
      if (CanShutdown()) Quit("Maximized");
      return;
  }
}

void AP_MainFrame::Quit(const char* windowState) {
  WriteWindowState(windowState);
  // Destroying the window posts the quit message.
  QX_Frame::Close(0);
}

bool AP_MainFrame::RefuseWhileBusy() {
  QX_Status status;
  const QX_String holder = QX_Registry(AP_REGISTRY_KEY).GetString(status, "DbLock", "");
  // A round trip or an update holds no DbLock, yet ending under it would
  // leave a merge half done.
  if (holder != "MelvarAdmin" && !AP_App::GetApp()->GetBatchChain().IsActive()) return false;
  // The Status page is brought up first, so the progress meter the message speaks of is already in
  // view.
  SelectTab(kTabStatus);
  MessageBox(
      "Admin is currently running a batch operation.\nThis may be monitored by the progress meter on the Status "
      "page.\n\nPlease wait until this operation completes then try and shutdown again.",
      "Zell Technologies Melvar", QXMB_OK);
  return true;
}

bool AP_MainFrame::CanShutdown() {
  // Checked before the server is touched, so a refused shutdown leaves it running.
  if (RefuseWhileBusy()) return false;
  QX_Status status;
  const bool stopped = AP_SocketServer::ServerStop(status, true);
  if (!status.Ok()) QXU_Log("%s", status.Description().c_str());
  // The answer is whether the server stopped; an error in the status is logged but does not
  // decide.
  return stopped;
}

void AP_MainFrame::SelectTab(int32_t index) { mTabCtrl.SelectPage(index); }

void AP_MainFrame::RefreshPage(uint16_t pageDialogId) {
  QX_TabCtrlPage* page = mTabCtrl.GetCurrentPage();
  // There may be no current page, hence the check. An id of 0 matches whichever page is showing.
  if (page && (pageDialogId == 0 || pageDialogId == page->GetDialogId())) page->Refresh();
}
