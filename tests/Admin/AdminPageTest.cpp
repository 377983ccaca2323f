/*
 * Starts the administration program inside the test process and lets a case's steps take the place
 * of its message loop. OnCompanyPage runs through RunProgram and waits for the page before its
 * steps; Item needs such a run, as it searches the main frame. ChangeOf builds a database change,
 * which HoldChanged gives to another thread's scope.
 */
#include "AdminPageTest.h"

#include "AP_App.h"
#include "AP_ControlRec.h"
#include "AP_MainFrame.h"
#include "AP_ResourceIds.h"
#include "AdminAppRun.h"
#include "MessagePump.h"
#include "UserInput.h"

#include <gtest/gtest.h>

void AdminPageTest::SetUp() {
  PrivateAdminTest::SetUp();
  mRegistry->ServeOnFreePort();
  // Cleaning comes after this run, since the run itself writes to the folder.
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
    // After five seconds without the list the case fails and its steps are skipped.
    if (!PumpUntil([] { return Item(IDC_COMPANY_LIST) != nullptr; }, 5000)) {
      ADD_FAILURE() << "the Company page did not open";
      return;
    }
    if (innerTab != AP_PageCompany::kDetails) ClickTab(Item(IDC_COMPANY_TABS), innerTab);
    steps();
  });
}

HWND AdminPageTest::Item(int id) { return QX_Wnd::FindDlgItem(AP_App::GetMainFrame()->GetHandle(), id); }

std::function<void(QX_Status&)> AdminPageTest::ChangeOf(const QX_Path& db, const QX_Schema& schema) {
  // A control table made inside the scope would go with its Abandon.
  QX_Status made;
  AP_ControlRec(schema).Open(made, db);
  EXPECT_TRUE(made.Ok()) << made.Description().c_str();
  // The path is copied but the schema is captured by reference, so it must outlive the returned
  // function.
  return [db, &schema](QX_Status& status) {
    AP_ControlRec control(schema);
    control.Open(status, db);
    control.NextRecId(status);
  };
}

std::unique_ptr<OtherThreadScope> AdminPageTest::HoldChanged(const QX_Path& db, const QX_Schema& schema) {
  return std::make_unique<OtherThreadScope>(ChangeOf(db, schema));
}

std::string AdminPageTest::BusyText(const QX_Path& db) {
  return std::string("Database '") + db.c_str() +
         "' is busy: another task is changing it, longer than this task waits. Try again when that task is done.";
}
