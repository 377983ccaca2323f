/*
 * Runs an editor dialog inside a started copy of the program and reads back what it left in the
 * PrintInfo table. The steps, the preparation and the opening of the dialog come from the caller,
 * and the rows are read through a recordset of their own, so they show what was stored and not
 * what a dialog holds in memory.
 */
#include "PrintInfoTest.h"

#include "AP_App.h"
#include "AP_DbUtility.h"
#include "AP_MainFrame.h"
#include "AP_TableIds.h"
#include "AdminAppRun.h"
#include "QX_Buffer.h"
#include "QX_FieldValue.h"
#include "QX_Status.h"

#include <gtest/gtest.h>

void PrintInfoTest::SetUp() {
  PrivateAdminTest::SetUp();
  // No server: the editors need none.
  mRegistry->Set("Server_AutoStart", "0");
}

void PrintInfoTest::RunInProgram(const std::string& caption, const DialogDriver::Steps& steps,
                                 const std::function<void(HWND owner)>& open, const std::function<void()>& before) {
  RunTestAdminApp(
      [&](TestAdminApp&) {
        // Runs ahead of open(), so rows written here are there when the dialog loads its list.
        if (before) before();
        // Made before open(), which returns only when the modal dialog has ended.
        DialogDriver driver(caption, steps, IDCANCEL);
        open(AP_App::GetMainFrame()->GetHandle());
        driver.Done();
        return 0;
      },
      "", nullptr);
}

std::vector<PrintInfoRow> PrintInfoTest::Rows() {
  std::vector<PrintInfoRow> rows;
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_AdmRsForTableId(rs, status, AP_TableId::kPrintInfo, -1);
  // A failed status ends the loop too; the check behind it tells that from the end of the table.
  for (rs->MoveFirst(status); status.Ok() && !rs->Bof() && !rs->Eof(); rs->MoveNext(status)) {
    const QX_Buffer* blob = rs->GetFieldById(487)->GetBlob();
    rows.push_back({rs->GetFieldById(481)->GetInt32(), rs->GetFieldById(486)->GetString().c_str(),
                    rs->GetFieldById(485)->GetString().c_str(),
                    blob->Length() > 0 ? std::string(reinterpret_cast<const char*>(blob->Data()), blob->Length())
                                       : std::string()});
  }
  EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  return rows;
}

std::string PrintInfoTest::WholeText(HWND control) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(control, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 5000, &length)) return std::string();
  // One more than the length, for the NUL that WM_GETTEXT writes; the count it returns leaves the
  // NUL out, so the resize below drops it. A control that does not answer within five seconds
  // gives an empty text.
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_NORMAL, 5000,
                           &copied))
    return std::string();
  text.resize(copied);
  return text;
}
