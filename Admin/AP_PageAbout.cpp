/*
 * Runs the About page, which shows the version and build and opens links, guides, the release
 * notes and some developer tools. OnInit ties the member controls to the dialog's items, and
 * OnDestroy unties them again. In between, clicks arrive in OnCommand, which passes them on to a
 * shell helper, a dialog or the main frame. The developer buttons start out according to the
 * application's developer mode and can also be brought up from the icon.
 */
#include "AP_PageAbout.h"

#include "AP_App.h"
#include "AP_ImportTfrDialog.h"
#include "AP_MainFrame.h"
#include "AP_MelvarViewerFrame.h"
#include "AP_PingFrame.h"
#include "AP_ResourceIds.h"
#include "AP_ShellUtility.h"
#include "QX_String.h"

#include <initializer_list>

namespace {
// The underline style of QX_Wnd::SetFontEx.
const int kUnderlined = 3;
}  // namespace

AP_PageAbout::AP_PageAbout(QX_Wnd* parent)
    : QX_TabCtrlPage(parent, IDD_PAGE_ABOUT),
      mCloseButton(this),
      mDbViewerButton(this),
      mImportButton(this),
      mPingButton(this),
      mDeveloperLink(this),
      mMarketerLink(this),
      mSupportLink(this) {}

bool AP_PageAbout::OnInit() {
  mDeveloperLink.Attach(GetDlgItem(mHandle, IDC_ABOUT_DEVELOPER_LINK));
  mMarketerLink.Attach(GetDlgItem(mHandle, IDC_ABOUT_MARKETER_LINK));
  mSupportLink.Attach(GetDlgItem(mHandle, IDC_ABOUT_SUPPORT_LINK));
  // The font goes to the window behind each wrapper, so the links must be attached by now.
  for (QX_Static* link : {&mDeveloperLink, &mMarketerLink, &mSupportLink})
    link->SetFontEx("Tahoma", 12, 1, kUnderlined);
  SetDlgItemTextA(mHandle, IDC_ABOUT_VERSION, (QX_String("Version ") + AP_App::GetVersion()).c_str());
  SetDlgItemTextA(mHandle, IDC_ABOUT_BUILD, AP_App::GetBuildStamp());
  mCloseButton.Attach(GetDlgItem(mHandle, IDC_ABOUT_CLOSE));
  mDbViewerButton.Attach(GetDlgItem(mHandle, IDC_ABOUT_DB_VIEWER));
  mPingButton.Attach(GetDlgItem(mHandle, IDC_ABOUT_PING));
  mImportButton.Attach(GetDlgItem(mHandle, IDC_ABOUT_IMPORT));
  // Must follow the Attach calls above, because showing or hiding acts on the attached buttons.
  ShowDeveloperButtons(AP_App::GetApp()->IsDeveloperMode());
  return QX_TabCtrlPage::OnInit();
}

void AP_PageAbout::ShowDeveloperButtons(bool show) {
  for (QX_Button* button : {&mDbViewerButton, &mPingButton, &mImportButton}) button->Show(show);
}

// The cases break rather than return, so the base class sees each command too, including those
// handled here.
bool AP_PageAbout::OnCommand(uint16_t id) {
  AP_ShellUtility shell;
  switch (id) {
    case IDC_ABOUT_DEVELOPER_LINK:
      shell.OpenDocument(&mDeveloperLink);
      break;
    case IDC_ABOUT_MARKETER_LINK:
      shell.OpenDocument(&mMarketerLink);
      break;
    case IDC_ABOUT_SUPPORT_LINK:
      shell.OpenDocument(&mSupportLink);
      break;
    case IDC_ABOUT_ICON:
      // GetKeyState is negative while the key is down, so only a click with Ctrl held reveals the
      // buttons. Nothing here hides them again before the next OnInit, and the application's
      // developer mode itself is not changed.
      if (GetKeyState(VK_CONTROL) < 0) ShowDeveloperButtons(true);
      break;
    case IDC_ABOUT_DB_VIEWER:
      OpenDbViewer();
      break;
    case IDC_ABOUT_IMPORT: {
      // This dialog and the ping dialog are modal, so they can live on the stack: DoModal returns
      // only when they are finished.
      AP_ImportTfrDialog dialog;
      dialog.DoModal(mHandle);
      break;
    }
    case IDC_ABOUT_PING: {
      AP_PingFrame dialog;
      dialog.DoModal(mHandle);
      break;
    }
    case IDC_ABOUT_CLOSE:
      // Closes the main window, not just this page.
      AP_App::GetMainFrame()->Close(0);
      break;
    case IDC_ABOUT_PALM_GUIDE:
      shell.OpenHelpFile(this, "Melvar_Palm User's Guide.pdf");
      break;
    case IDC_ABOUT_PPC_GUIDE:
      shell.OpenHelpFile(this, "Melvar_PPC User's Guide.pdf");
      break;
    case IDC_ABOUT_PRINTBOY_GUIDE:
      shell.OpenHelpFile(this, "PrintBoy_Getting_Started.pdf");
      break;
    case IDC_ABOUT_RELEASE_NOTES:
      OpenReleaseNotes();
      break;
  }
  return QX_TabCtrlPage::OnCommand(id);
}

// The viewer is modeless and outlives this call, so it is made on the heap. Once open, it deletes
// itself when its window closes, and no pointer is kept here. Only when Open fails is it still
// ours to delete.
void AP_PageAbout::OpenDbViewer() {
  AP_MelvarViewerFrame* viewer = new AP_MelvarViewerFrame(AP_App::GetApp()->GetAdminDbPath());
  if (!viewer->Open()) delete viewer;
}

void AP_PageAbout::OpenReleaseNotes() {
  AP_ShellUtility().OpenProgramFile(this, "Readme.txt",
                                    "A text file viewer (say Notepad) is required to\nopen the Readme.txt file.",
                                    "Unable to open Readme.txt file");
}

// The wrappers are members and live longer than the dialog's controls, so they let go of the
// handles before the base class finishes the teardown. A control newly attached in OnInit belongs
// in this list as well.
void AP_PageAbout::OnDestroy() {
  for (QX_Wnd* control : std::initializer_list<QX_Wnd*>{&mCloseButton, &mDbViewerButton, &mImportButton, &mPingButton,
                                                        &mDeveloperLink, &mMarketerLink, &mSupportLink})
    control->Detach();
  QX_TabCtrlPage::OnDestroy();
}
