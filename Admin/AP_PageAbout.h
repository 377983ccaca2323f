// The Help page: the program's name, version and build, the two firms
// behind it with their web links, the help files and release notes of the
// program folder, and the tools (database viewer, transfer-file import,
// ping utility).
#pragma once
#include "QX_Button.h"
#include "QX_Static.h"
#include "QX_TabCtrlPage.h"

#include <cstdint>

class AP_PageAbout : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_PageAbout, QX_TabCtrlPage)
 public:
  explicit AP_PageAbout(QX_Wnd* parent);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void OnDestroy() override;

  // The viewer on the administration database, shown maximised; it lives
  // on its own after that.
  void OpenDbViewer();
  // Readme.txt of the program folder; a missing text viewer and any other
  // shell error each get their own box.
  void OpenReleaseNotes();

 private:
  void ShowDeveloperButtons(bool show);

  QX_Button mCloseButton;
  QX_Button mDbViewerButton;
  QX_Button mImportButton;
  QX_Button mPingButton;
  QX_Static mDeveloperLink;
  QX_Static mMarketerLink;
  QX_Static mSupportLink;
};
