// The ping utility: a modal dialog that sends one test conversation to a
// transaction server at any host and port and shows how it goes. A
// half-second timer drives the display, gives the reply 20 ticks, and
// deletes the client once its thread has ended; the dialog cannot close
// while a client exists.
#pragma once
#include "AP_TxnClientStatus.h"
#include "QX_Button.h"
#include "QX_EditCtrl.h"
#include "QX_Frame.h"

#include <cstdint>

class AP_TxnClient;

class AP_PingFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_PingFrame, QX_Frame)
 public:
  static const uint16_t kTickTimerId = 8888;
  static const int32_t kTicks = 20;

  AP_PingFrame();
  ~AP_PingFrame() override;

  bool OnCommand(uint16_t id) override;
  void OnTimer(uint16_t id) override;
  bool OnInit() override;
  // Remembers the host and port for the next opening.
  void Destroy() override;

  // Starts a ping, or asks the running one to stop.
  void OnPing();

 private:
  void OnTick();
  void ShowStatus();

  QX_EditCtrl mServer;
  QX_EditCtrl mPort;
  QX_EditCtrl mStatusEdit;
  AP_TxnClient* mClient;
  bool mCancel;
  QX_Button mPingButton;
  int32_t mTicks;
  AP_TxnClientStatus mStatus;
};
