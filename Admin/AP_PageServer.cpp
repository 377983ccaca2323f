/*
 * Shows the server's registry settings in controls, writes them back, and starts or stops the
 * server by hand. A 250 ms timer drives UpdateControls(), which compares the controls with the
 * registry and refreshes the caption, the buttons and the history, so the other methods leave that
 * to the next tick. Loading, saving and comparing walk the same kSettings table by index. A
 * changed address or port goes through ApplySettings(), which stops a running server, saves, and
 * starts it again in that order. The event history belongs to AP_SocketServer and is read under
 * its lock.
 */
#include "AP_PageServer.h"

#include "AP_App.h"
#include "AP_MainFrame.h"
#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_SocketServer.h"
#include "QX_MessageBox.h"
#include "QX_Registry.h"
#include "QX_Status.h"

namespace {

// In the order the page loads, saves and compares them.
const char* const kSettings[] = {"Server_HostLocalAddr", "Server_HostRemoteAddr", "Server_HostPort",
                                 "Server_AutoStart"};
// The first and last of these are 3 for different reasons: settings 0 to 2 are the addresses and
// the port, so their count is 3, and the box follows at index 3. A new edit setting shifts all
// three constants and must join the edits arrays below.
const int kAddressAndPort = 3;
const int kAllSettings = 4;
const int kAutoStart = 3;

const char* const kStartCaption = "Start Server";
const char* const kStopCaption = "Stop Server";

const char* const kChangeWarning =
    "The changed settings will *need* to be made to\nall devices that sync with this PC.\n\nChange to *all* devices "
    "*can* be made *manually*\nby edit in the 'Sync To Server' screen on the\ndevice.\n\nSending the changed settings "
    "to PocketPC devices\n*can* be performed by cradling EACH device and\nusing the upgrade button on the User "
    "screen.\n   MelvarAdmin->User->Upgrade/Install\n\nSending the changed settings to Palm devices\n*will* be "
    "performed on next HotSync.\n\n\nDo you wish to proceed to save the changes?";

}  // namespace

AP_PageServer::AP_PageServer(QX_Wnd* parent)
    : QX_TabCtrlPage(parent, IDD_PAGE_SERVER),
      mLocalAddress(this),
      mRemoteAddress(this),
      mPort(this, false, 0),
      mAutoStart(this),
      mApplyButton(this),
      mCancelButton(this),
      mStartStopButton(this),
      mHistory(this) {}

bool AP_PageServer::OnInit() {
  mLocalAddress.Attach(GetDlgItem(mHandle, IDC_SERVER_LOCAL_ADDR));
  mRemoteAddress.Attach(GetDlgItem(mHandle, IDC_SERVER_REMOTE_ADDR));
  mPort.Attach(GetDlgItem(mHandle, IDC_SERVER_PORT));
  mAutoStart.Attach(GetDlgItem(mHandle, IDC_SERVER_AUTO_START));
  mApplyButton.Attach(GetDlgItem(mHandle, IDC_SERVER_APPLY));
  mCancelButton.Attach(GetDlgItem(mHandle, IDC_SERVER_CANCEL));
  mStartStopButton.Attach(GetDlgItem(mHandle, IDC_SERVER_START_STOP));
  mHistory.Attach(GetDlgItem(mHandle, IDC_SERVER_HISTORY));
  QX_Status status;
  // Needs the controls attached above. The first tick then compares filled controls with the
  // registry, not empty ones.
  LoadSettings(status);
  SetTimer(kRefreshTimerId, 250);
  return QX_TabCtrlPage::OnInit();
}

void AP_PageServer::OnDestroy() {
  // The timer goes first, so that no tick works on detached controls.
  KillTimer();
  // The casts give the braced list one element type; the loop could not deduce it from pointers to
  // different control classes.
  for (QX_Wnd* control : {static_cast<QX_Wnd*>(&mLocalAddress), static_cast<QX_Wnd*>(&mRemoteAddress),
                          static_cast<QX_Wnd*>(&mPort), static_cast<QX_Wnd*>(&mAutoStart),
                          static_cast<QX_Wnd*>(&mApplyButton), static_cast<QX_Wnd*>(&mCancelButton),
                          static_cast<QX_Wnd*>(&mStartStopButton), static_cast<QX_Wnd*>(&mHistory)})
    control->Detach();
  QX_TabCtrlPage::OnDestroy();
}

void AP_PageServer::OnTimer(uint16_t) { UpdateControls(); }

void AP_PageServer::LoadSettings(QX_Status& status) {
  QX_Registry registry(AP_REGISTRY_KEY);
  QX_EditCtrl* edits[] = {&mLocalAddress, &mRemoteAddress, &mPort};
  // The first failed read ends the loop: controls already filled keep their new text, the others
  // their old one.
  for (int i = 0; i < kAddressAndPort && status.Ok(); ++i) {
    const QX_String value = registry.GetString(status, kSettings[i], "");
    if (status.Ok()) edits[i]->SetText(value.c_str());
  }
  if (!status.Ok()) return;
  // Just the text "1" ticks the box. Differs() has to pass the same fallbacks as this method, or a
  // setting that was never stored would count as changed right after loading.
  const QX_String autoStart = registry.GetString(status, kSettings[kAutoStart], "0");
  if (status.Ok()) mAutoStart.SetCheck(autoStart == "1");
}

void AP_PageServer::SaveSettings(QX_Status& status) {
  QX_Registry registry(AP_REGISTRY_KEY);
  QX_EditCtrl* edits[] = {&mLocalAddress, &mRemoteAddress, &mPort};
  for (int i = 0; i < kAddressAndPort && status.Ok(); ++i) {
    QX_String text;
    edits[i]->GetText(text);
    registry.SetString(status, kSettings[i], text.c_str());
  }
  if (status.Ok()) registry.SetString(status, kSettings[kAutoStart], mAutoStart.GetCheck() ? "1" : "0");
}

// A count of 3 stops after the port, a count of 4 goes on to the box. A failed read answers false,
// so a caller that must tell "same" from "unreadable" also checks the status.
bool AP_PageServer::Differs(QX_Status& status, int count) {
  QX_Registry registry(AP_REGISTRY_KEY);
  QX_EditCtrl* edits[] = {&mLocalAddress, &mRemoteAddress, &mPort};
  for (int i = 0; i < count && i < kAddressAndPort; ++i) {
    const QX_String stored = registry.GetString(status, kSettings[i], "");
    if (!status.Ok()) return false;
    QX_String text;
    edits[i]->GetText(text);
    if (text != stored) return true;
  }
  if (count <= kAutoStart) return false;
  const QX_String stored = registry.GetString(status, kSettings[kAutoStart], "0");
  return status.Ok() && mAutoStart.GetCheck() != (stored == "1");
}

bool AP_PageServer::IsChanged(QX_Status& status) { return Differs(status, kAllSettings); }

void AP_PageServer::UpdateControls() {
  if (!mHandle) return;
  const char* caption = AP_SocketServer::IsRunning() ? kStopCaption : kStartCaption;
  QX_String shown;
  mStartStopButton.GetText(shown);
  // Written on a change only, so the button is not redrawn four times a second.
  if (shown != caption) mStartStopButton.SetText(caption);

  QX_Status status;
  const bool changed = IsChanged(status);
  mApplyButton.Enable(changed);
  mCancelButton.Enable(changed);

  // The whole text is built under the lock; the edit is written outside it.
  QX_String history;
  // One lock spans the count and the reads, because an index is good only for the count taken with
  // it.
  AP_SocketServer::Lock();
  const int32_t count = AP_SocketServer::EventCount();
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) history += "\r\n";
    history += AP_SocketServer::GetEvent(i);
  }
  AP_SocketServer::Unlock();
  QX_String current;
  mHistory.GetText(current);
  // An unchanged history is left alone, so a selection or scroll position
  // the administrator made stays.
  if (current == history) return;
  SetWindowTextA(mHistory.GetHandle(), history.c_str());
  // The edit control stops at its last line, so a large line count brings the newest event into
  // view.
  SendMessageA(mHistory.GetHandle(), EM_LINESCROLL, 0, 32000);
}

int AP_PageServer::ApplySettings(QX_Status& status) {
  const bool addressOrPort = Differs(status, kAddressAndPort);
  if (!status.Ok()) return QXMB_RESULT_NO;
  // Only the box can differ here, so no question is asked and a running server stays up.
  if (!addressOrPort) {
    SaveSettings(status);
    return status.Ok() ? QXMB_RESULT_YES : QXMB_RESULT_NO;
  }
  const int answer = MessageBox(kChangeWarning, "Melvar Admin Msg", QXMB_YESNOCANCEL);
  // No puts the stored values back into the controls; Cancel, below, leaves the edits for the
  // administrator to go on with.
  if (answer == QXMB_RESULT_NO) {
    LoadSettings(status);
    UpdateControls();
    return QXMB_RESULT_NO;
  }
  if (answer != QXMB_RESULT_YES) return answer;
  const bool wasRunning = AP_SocketServer::IsRunning();
  // Saving waits until the stop reported success and the server is really down; otherwise the
  // registry is left as it was.
  if (wasRunning && (!AP_SocketServer::ServerStop(status, true) || !status.Ok() || AP_SocketServer::IsRunning()))
    return QXMB_RESULT_NO;
  SaveSettings(status);
  if (!status.Ok()) return QXMB_RESULT_NO;
  if (wasRunning) {
    AP_SocketServer::ServerStart(status);
    if (!status.Ok()) {
      AP_SocketServer::AddFailure(status, "ServerStart() failed.");
      return QXMB_RESULT_NO;
    }
    AP_SocketServer::AddEvent("");
    AP_SocketServer::AddEvent("Server re-started ok.");
  }
  return QXMB_RESULT_YES;
}

void AP_PageServer::StartStop() {
  QX_Status status;
  // Edits matter only when the click will start the server. A click that stops it leaves them
  // pending in the controls.
  if (!AP_SocketServer::IsRunning() && IsChanged(status)) {
    // After a No the start goes on, with the stored settings back in the controls.
    if (ApplySettings(status) == QXMB_RESULT_CANCEL) return;
    if (!status.Ok()) {
      AP_SocketServer::AddFailure(status, "Server failed to start.");
      return;
    }
  }
  // Disabled until the stop or start returns, so that a second click cannot come in between.
  mStartStopButton.Enable(false);
  if (AP_SocketServer::IsRunning()) {
    AP_SocketServer::ServerStop(status, true);
  } else {
    AP_SocketServer::AddEvent("StartServer button clicked.");
    AP_SocketServer::ServerStart(status);
    if (status.Ok())
      AP_SocketServer::AddEvent("Server started ok.");
    else
      AP_SocketServer::AddFailure(status, "ServerStart() failed.");
  }
  mStartStopButton.Enable(true);
}

bool AP_PageServer::OnCommand(uint16_t id) {
  QX_Status status;
  switch (id) {
    case IDC_SERVER_CLOSE:
      // ApplySettings() is reached only with pending edits; a Cancel in its box keeps the window
      // open.
      if (IsChanged(status) && ApplySettings(status) == QXMB_RESULT_CANCEL) return true;
      AP_App::GetMainFrame()->Close(0);
      break;
    case IDC_SERVER_APPLY:
      ApplySettings(status);
      return true;
    case IDC_SERVER_CANCEL:
      LoadSettings(status);
      return true;
    case IDC_SERVER_CLEAR_HISTORY:
      AP_SocketServer::ClearEvents();
      return true;
    case IDC_SERVER_START_STOP:
      StartStop();
      break;
  }
  return QX_TabCtrlPage::OnCommand(id);
}
