// The Company page's Users and Items tabs, inside the real program's
// start-up: the company's users with their last sync, the default items
// chosen from the company database, and the way into the inventory
// adjustment review.
#include "AP_App.h"
#include "AP_DbUtility.h"
#include "AP_MainFrame.h"
#include "AP_PageCompany.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "DemoSeed.h"
#include "DialogDriver.h"
#include "InvAdjFixture.h"
#include "MessagePump.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Recordset.h"
#include "TestHooks.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Looks the control up afresh on each call, so PumpUntil can poll it until the page has been
// created. It goes through the main frame, so call it only while the program runs, as the steps
// given to OnCompanyPage do.
HWND Item(int id) { return QX_Wnd::FindDlgItem(AP_App::GetMainFrame()->GetHandle(), id); }

// Reads the items in list order, keeping any leading blanks. CB_GETLBTEXT takes no buffer size, so
// each text has to fit in 255 characters plus the terminator. An error count of -1 skips the loop
// and gives an empty list.
std::vector<std::string> ComboTexts(HWND combo) {
  std::vector<std::string> texts;
  const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    texts.push_back(text);
  }
  return texts;
}

std::string Selected(HWND combo) {
  const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[256] = "";
  if (selected >= 0) SendMessageA(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
  return selected >= 0 ? text : "<none>";
}

class CompanyUsersItemsInPrivateProgram : public InvAdjFixture {
 protected:
  // Data the page should show must be stored before this call, because the program starts here. If
  // the page does not open within five seconds the steps are skipped, so the variables they fill
  // keep their initial values and the expectations afterwards see those.
  void OnCompanyPage(const std::function<void()>& steps, int innerTab) {
    RunTestAdminApp(
        [&](TestAdminApp&) {
          if (!PumpUntil([] { return Item(IDC_COMPANY_LIST) != nullptr; }, 5000)) {
            ADD_FAILURE() << "the Company page did not open";
            return 0;
          }
          ClickTab(Item(IDC_COMPANY_TABS), innerTab);
          steps();
          return 0;
        },
        "", nullptr);
  }

  // The ASSERT leaves only this helper, not the test that called it: a failed lookup is recorded,
  // nothing is written, and the test carries on.
  void SetUserField(int32_t userRecId, int32_t fieldId, int32_t value) {
    QX_Status status;
    QX_Ref<QX_Recordset> user;
    RS_AdmRsForTableId(user, status, 300, userRecId);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    user->GetFieldById(fieldId)->SetInt32(value);
    user->Update(status);
  }

  std::string StoredCompanyText(int32_t fieldId) {
    QX_Status status;
    QX_Ref<QX_Recordset> company;
    RS_AdmRsForTableId(company, status, 700, mCompany);
    return status.Ok() ? company->GetFieldById(fieldId)->GetString().c_str() : "<none>";
  }
};

TEST_F(CompanyUsersItemsInPrivateProgram, UsersListsTheCompanysUsersWithTheirLastSync) {
  const QX_DateTime synced = LocalTime(2004, 3, 5, 15, 4, 9);
  SetUserField(mRep1, 318, synced.GetTime());
  QX_Status status;
  // Bob belongs to a second company, so he must be missing from the rows. Without him the test
  // could not tell a list filtered by company from a list of all users.
  const int32_t beta = DemoAddCompany(status, PTH_ProgramFolder(), "Beta", QX_Path("C:\\QB\\Beta.QBW"), 3, 1, 0);
  DemoAddUser(status, PTH_ProgramFolder(), "Bob", 1, beta);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  std::vector<std::string> rows;
  OnCompanyPage(
      [&] {
        HWND list = Item(IDC_COMPANY_USERS_LIST);
        if (!list) return void(ADD_FAILURE() << "no user list");
        for (int row = 0; row < ListView_GetItemCount(list); ++row) {
          char name[100] = "", time[100] = "";
          ListView_GetItemText(list, row, 0, name, sizeof name);
          ListView_GetItemText(list, row, 1, time, sizeof time);
          rows.push_back(std::string(name) + "|" + time);
        }
        SaveWindowScreenshot(GetParent(list), "CompanyUsersTab");
      },
      AP_PageCompany::kUsers);
  // Rep1's stored time must come back as the same local time, 15:04:09 on 5 March 2004. Anne is
  // given no time here and reads "never".
  EXPECT_EQ((std::vector<std::string>{"Rep1|Fri 05 Mar 2004, 15:04:09", "Anne|never"}), rows);
}

// Parts with its sub-item Bolts; the non-inventory default names an item
// that has gone from the company database; the service default is unset,
// and the first service item picked marks the page modified. The expense
// account picked in the review's commit dialog meanwhile is kept by the
// page's Apply.
TEST_F(CompanyUsersItemsInPrivateProgram, ItemsChoosesTheDefaultsAndOpensTheReview) {
  AddItem({kItem, "I-9", "Parts", "0", true, "", "", 0});
  const int32_t bolts = AddItem({kItem, "I-1", "Parts:Bolts", "10", true, "", "", 1});
  AddItem({kNonInventory, "N-1", "Paint", "", true, "", ""});
  AddItem({kService, "S-1", "Labour", "", true, "", ""});
  AddLine(AddCount(mRep1, 1078498800), bolts, 4);
  AddExpenseAccount("A-7", "Shrinkage");
  // The stored default is the item's list id, not its name: "I-1" has to select Bolts, the second
  // entry, rather than the first. Field 717, the service default, is deliberately left alone.
  SetCompanyField(715, "I-1");
  SetCompanyField(716, "N-GONE");
  std::vector<std::string> inventory;
  std::string inventorySelected, nonInventorySelected, serviceSelected;
  bool modified = false, reviewShown = false;
  MessageBoxScript boxes;
  OnCompanyPage(
      [&] {
        inventory = ComboTexts(Item(IDC_ITEMS_DEFAULT_INVENTORY));
        inventorySelected = Selected(Item(IDC_ITEMS_DEFAULT_INVENTORY));
        nonInventorySelected = Selected(Item(IDC_ITEMS_DEFAULT_NON_INVENTORY));
        serviceSelected = Selected(Item(IDC_ITEMS_DEFAULT_SERVICE));
        SaveWindowScreenshot(GetParent(Item(IDC_ITEMS_DEFAULT_INVENTORY)), "CompanyItemsTab");
        // The three selections are read before this, since picking entry 0 changes the service
        // one. Labour is the only service item added, so the pick should be stored as "S-1".
        SelectComboItem(Item(IDC_ITEMS_DEFAULT_SERVICE), 0);
        modified = AP_App::GetMainFrame()->GetPageCompany().IsModified();
        // The commit dialog stores the account it is given at once, while
        // the page still holds the company record it read before.
        DialogDriver review("Melvar Inventory Adjustment Review", [&](DialogDriver& d) {
          d.WaitUntil([&] { return ListView_GetItemCount(d.Item(IDC_INVADJ_LIST)) == 3; }, "the company's items");
          reviewShown = true;
          d.Click(IDC_INVADJ_COMMIT);
          HWND commit = d.WaitForWindow("Send Inventory Adjustment to QuickBooks");
          if (!commit) return;
          HWND account = GetDlgItem(commit, IDC_INVADJ_COMMIT_ACCOUNT);
          // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's pick would
          // cause is posted by hand. Without it the dialog would not learn of the account.
          SendMessageA(account, CB_SETCURSEL, 0, 0);
          PostMessageA(commit, WM_COMMAND, MAKEWPARAM(IDC_INVADJ_COMMIT_ACCOUNT, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(account));
          // Posted messages are handled in order, so the dialog takes in the account before it
          // cancels. Cancelling shows that the account is stored by the pick itself, not by a
          // commit.
          PostMessageA(commit, WM_COMMAND, IDC_INVADJ_COMMIT_CANCEL, 0);
          d.WaitUntil([&] { return !IsWindow(commit); }, "the commit dialog to close");
          d.Click(IDC_INVADJ_CLOSE);
        }, IDC_INVADJ_CLOSE);
        ClickButton(Item(IDC_ITEMS_INVENTORY_ADJUSTMENT));
        // The window is also absent before the review opens, so reviewShown is needed to tell
        // "closed again" from "not there yet".
        PumpUntil([&] { return reviewShown && !FindWindowA(nullptr, "Melvar Inventory Adjustment Review"); }, 20000);
        review.Done();
        // Pressed only after the review has closed, so that the page saves its older company
        // record over a database that already holds the new account.
        ClickButton(Item(IDOK));
      },
      AP_PageCompany::kItems);
  // "Parts:Bolts" is listed by its last part, indented by two blanks under its parent.
  EXPECT_EQ((std::vector<std::string>{"Parts", "  Bolts"}), inventory);
  EXPECT_EQ("  Bolts", inventorySelected);
  EXPECT_EQ("<none>", nonInventorySelected) << "a vanished default shows no selection";
  EXPECT_EQ("<none>", serviceSelected) << "no default stored";
  EXPECT_TRUE(modified);
  EXPECT_TRUE(reviewShown);
  EXPECT_EQ("I-1", StoredCompanyText(715));
  EXPECT_EQ("", StoredCompanyText(716)) << "Apply stores no selection as empty";
  EXPECT_EQ("S-1", StoredCompanyText(717));
  EXPECT_EQ("A-7", StoredCompanyText(718)) << "the account picked in the review survives the later Apply";
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(CompanyUsersItemsInPrivateProgram, ACompanyWithoutADatabaseHasEmptyListsAndGetsNone) {
  // Removed before the program starts, so the page meets a company whose database file does not
  // exist.
  DeleteFileA(mDb.c_str());
  std::vector<std::string> texts;
  OnCompanyPage(
      [&] {
        // The three lists are pooled, so one entry in any of them fails the test.
        for (int id : {IDC_ITEMS_DEFAULT_INVENTORY, IDC_ITEMS_DEFAULT_NON_INVENTORY, IDC_ITEMS_DEFAULT_SERVICE})
          for (const std::string& text : ComboTexts(Item(id))) texts.push_back(text);
      },
      AP_PageCompany::kItems);
  EXPECT_TRUE(texts.empty());
  // Showing the tab must not create the missing database as a side effect of trying to read it.
  EXPECT_FALSE(QXU_FileExists(mDb));
}

}  // namespace
