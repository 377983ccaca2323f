#include "AdminPageTest.h"

#include "AP_App.h"
#include "AP_MainFrame.h"
#include "AP_ResourceIds.h"
#include "AdminAppRun.h"
#include "MessagePump.h"
#include "UserInput.h"

#include <gtest/gtest.h>

void AdminPageTest::SetUp() {
  PrivateAdminTest::SetUp();
  mRegistry->ServeOnFreePort();
  RunProgram(nullptr);
  CleanProgramFolder();
}

void AdminPageTest::RunProgram(const std::function<void()>& steps, const char* commandLine) {
  RunTestAdminApp(
      [&](TestAdminApp&) {
        if (steps) steps();
        return 0;
      },
      commandLine, nullptr);
}

void AdminPageTest::OnCompanyPage(const std::function<void()>& steps, int innerTab) {
  RunProgram([&] {
    if (!PumpUntil([] { return Item(IDC_COMPANY_LIST) != nullptr; }, 5000)) {
      ADD_FAILURE() << "the Company page did not open";
      return;
    }
    if (innerTab != AP_PageCompany::kDetails) ClickTab(Item(IDC_COMPANY_TABS), innerTab);
    steps();
  });
}

HWND AdminPageTest::Item(int id) { return QX_Wnd::FindDlgItem(AP_App::GetMainFrame()->GetHandle(), id); }
