// The Server page: the addresses and port devices reach the transaction
// server at, whether the server starts with the program, starting and
// stopping it by hand, and its event history as it grows. The page keeps no
// copy of the settings: "changed" always means "differs from the registry".
#pragma once
#include "QX_Button.h"
#include "QX_CheckBox.h"
#include "QX_EditCtrl.h"
#include "QX_NumericEditCtrl.h"
#include "QX_TabCtrlPage.h"

#include <cstdint>

class QX_Status;

class AP_PageServer : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_PageServer, QX_TabCtrlPage)
 public:
  static const uint16_t kRefreshTimerId = 1345;

  explicit AP_PageServer(QX_Wnd* parent);

  bool OnCommand(uint16_t id) override;
  void OnTimer(uint16_t id) override;
  bool OnInit() override;
  void OnDestroy() override;

  void LoadSettings(QX_Status& status);
  void SaveSettings(QX_Status& status);
  // Whether any control differs from its stored value.
  bool IsChanged(QX_Status& status);
  // Saves the controls; a changed address or port is saved only after the
  // administrator agreed, and a running server is restarted on it. Answers
  // the box's result: 3 saved, 4 not saved (No, or a failure), 2 Cancel.
  int ApplySettings(QX_Status& status);
  // The periodic refresh: button caption, Apply and Cancel, history.
  void UpdateControls();

 private:
  // Whether one of the first count settings (addresses, port, box, in
  // that order) differs from the registry.
  bool Differs(QX_Status& status, int count);
  void StartStop();

  QX_EditCtrl mLocalAddress;
  QX_EditCtrl mRemoteAddress;
  QX_NumericEditCtrl mPort;
  QX_CheckBox mAutoStart;
  QX_Button mApplyButton;
  QX_Button mCancelButton;
  QX_Button mStartStopButton;
  QX_EditCtrl mHistory;
};
