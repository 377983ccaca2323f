/*
 * Pings a server from a modal dialog, with the conversation on the client's own thread and the
 * display on a timer. OnPing creates and starts the client, and from then on OnTimer calls OnTick,
 * which counts, cancels, deletes the finished client and shows the status. A non-null mClient
 * means a ping is running: it turns the button into a cancel and keeps the dialog open. The host
 * and port are read from the registry on opening and written back on closing.
 */
#include "AP_PingFrame.h"

#include "AP_RegistryKey.h"
#include "AP_ResourceIds.h"
#include "AP_TxnClient.h"
#include "QX_Log.h"
#include "QX_Registry.h"
#include "QX_String.h"

namespace {
const char* const kPingCaption = "Ping";
const char* const kCancelCaption = "Cancel";
}  // namespace

AP_PingFrame::AP_PingFrame()
    : QX_Frame(IDD_PING, false, false),
      mServer(this),
      mPort(this),
      mStatusEdit(this),
      mClient(nullptr),
      mCancel(false),
      mPingButton(this),
      mTicks(0) {
  mWindowTitle = "Melvar";
  mWindowStyle &= ~static_cast<DWORD>(WS_THICKFRAME | WS_MAXIMIZEBOX);
}

AP_PingFrame::~AP_PingFrame() { delete mClient; }

bool AP_PingFrame::OnInit() {
  mServer.Attach(GetItemHandle(IDC_PING_SERVER));
  mPort.Attach(GetItemHandle(IDC_PING_PORT));
  mStatusEdit.Attach(GetItemHandle(IDC_PING_STATUS));
  mPingButton.Attach(GetItemHandle(IDC_PING_BUTTON));
  QX_Registry registry(AP_REGISTRY_KEY);
  QX_Status status;
  const QX_String server = registry.GetString(status, "LastPingServer", "");
  const QX_String port = registry.GetString(status, "LastPingPort", "");
  if (status.Ok()) {
    mServer.SetText(server.c_str());
    mPort.SetText(port.c_str());
  } else {
    QXU_Log("%s", status.Description().c_str());
  }
  // Also after a failed read: without the timer a ping would never end and
  // the dialog could never close.
  SetTimer(kTickTimerId, 500);
  return status.Ok() ? QX_Frame::OnInit() : true;
}

void AP_PingFrame::Destroy() {
  KillTimer();
  QX_Registry registry(AP_REGISTRY_KEY);
  QX_Status status;
  QX_String text;
  mServer.GetText(text);
  registry.SetString(status, "LastPingServer", text.c_str());
  if (status.Ok()) {
    mPort.GetText(text);
    registry.SetString(status, "LastPingPort", text.c_str());
  }
  if (!status.Ok()) {
    QXU_Log("%s", status.Description().c_str());
    return;
  }
  mServer.Detach();
  mPort.Detach();
  mStatusEdit.Detach();
  mPingButton.Detach();
}

bool AP_PingFrame::OnCommand(uint16_t id) {
  switch (id) {
    case IDCANCEL:
    case IDC_PING_CLOSE:
      // Closing waits for the ping, because the client's thread may still be using the client and
      // mStatus.
      if (mClient) break;
      Destroy();
      EndDialog(0);
      break;
    case IDC_PING_BUTTON:
      OnPing();
      break;
  }
  return QX_Wnd::OnCommand(id);
}

void AP_PingFrame::OnPing() {
  if (mClient) {
    // Just a flag: the next tick, about half a second away at most, passes the wish to the client.
    mCancel = true;
    return;
  }
  QX_String host, port;
  mServer.GetText(host);
  mPort.GetText(port);
  mStatusEdit.SetText("");
  mClient = new AP_TxnClient(0, host.c_str(), port.c_str());
  mStatus.Reset();
  // Connects on this thread; the conversation then runs on the client's.
  mClient->Init(mStatus);
  if (mStatus.Ok()) {
    mStatusEdit.SetText("Sending Ping");
    mCancel = false;
    mPingButton.SetText(kCancelCaption);
    // Counting starts at 1, since 0 means that no ping is counted. Each tick adds one, so the 19th
    // reaches 20 and the 20th, some 10 seconds after the start, finds it there and cancels.
    mTicks = 1;
    return;
  }
  mStatusEdit.SetText(mStatus.Description().c_str());
  mStatus.Reset();
  delete mClient;
  mClient = nullptr;
}

void AP_PingFrame::OnTimer(uint16_t id) {
  if (id != kTickTimerId) {
    QXU_Log("Unknown Timer %d received - ignored", static_cast<int>(id));
    ::KillTimer(mHandle, id);
    return;
  }
  if (mClient) {
    OnTick();
    return;
  }
  // The tick after the one that deleted the client restores the caption; the test keeps idle ticks
  // from rewriting it.
  QX_String caption;
  mPingButton.GetText(caption);
  if (caption == kCancelCaption) mPingButton.SetText(kPingCaption);
}

void AP_PingFrame::OnTick() {
  if (mTicks == kTicks) mCancel = true;
  if (mCancel) {
    // Repeated on each tick until the thread has ended, as mCancel stays set.
    mClient->RequestStop();
    mStatus.Progress(mTicks == kTicks ? "Timeout waiting for reply" : "User Cancelled", 0, 0);
  }
  if (mClient->IsFinished()) {
    delete mClient;
    mClient = nullptr;
    mCancel = false;
    mTicks = 0;
    // The thread may have ended between the previous tick's count and its
    // own last report: the count goes, the last text alone stays.
    mStatus.Progress("", 0, 0);
  }
  if (mTicks != 0) {
    if (mTicks < kTicks) ++mTicks;
    mStatus.Progress("", mTicks, kTicks);
  }
  ShowStatus();
}

void AP_PingFrame::ShowStatus() {
  const QX_String text = mStatus.ProgressText();
  const int32_t step = mStatus.ProgressStep();
  // Step 0 means no count, so the text stands alone; step 5 adds "5 of 20" to it.
  if (step == 0)
    mStatusEdit.SetText(text.c_str());
  else
    mStatusEdit.SetText(QXU_Format("%s %d of %d", text.c_str(), static_cast<int>(step), static_cast<int>(kTicks)).c_str());
}
