// The User page's Invoice, Credit Memo, Estimate and Purchase Order
// sub-pages, driven as the administrator drives them in the real program:
// what they show of the stored user, what their controls enable, and what
// Apply stores from them. Each case runs in a private copy of the test
// program, whose administration database it seeds.
#include "AP_App.h"
#include "AP_DbUtility.h"
#include "AP_MainFrame.h"
#include "AP_PageUser.h"
#include "AP_PendingFlags.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AdminPageTest.h"
#include "DemoSeed.h"
#include "MessagePump.h"
#include "QX_FieldValue.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <map>
#include <string>

namespace {

// One document sub-page: its sub-tab, fields and controls; 0 where the
// page has no such control.
struct DocumentPage {
  const char* name;
  int subTab;
  int32_t permissionField, prefixField, historyField;
  int createId, prefixId, numberId, historyId, prefixRadioId, allRadioId, sellingPriceId;
  int signatureId, editAfterPrintingId, pendingId;
  const char* prefixLead;
};
const DocumentPage kPages[] = {
    {"invoice", AP_PageUser::kInvoice, 383, 384, 380, IDC_INVOICE_CREATE, IDC_INVOICE_PREFIX, IDC_INVOICE_NUMBER,
     IDC_INVOICE_HISTORY, IDC_INVOICE_PREFIX_RADIO, IDC_INVOICE_ALL_RADIO, IDC_INVOICE_SELLING_PRICE,
     IDC_INVOICE_SIGNATURE, IDC_INVOICE_EDIT_AFTER_PRINTING, IDC_INVOICE_PENDING, "Send invoices with prefix "},
    {"credit-memo", AP_PageUser::kCredit, 352, 353, 348, IDC_CREDIT_CREATE, IDC_CREDIT_PREFIX, IDC_CREDIT_NUMBER,
     IDC_CREDIT_HISTORY, IDC_CREDIT_PREFIX_RADIO, IDC_CREDIT_ALL_RADIO, IDC_CREDIT_SELLING_PRICE, 0, 0,
     IDC_CREDIT_PENDING, "Send credit memos with prefix "},
    {"estimate", AP_PageUser::kEstimate, 374, 375, 371, IDC_ESTIMATE_CREATE, IDC_ESTIMATE_PREFIX, IDC_ESTIMATE_NUMBER,
     IDC_ESTIMATE_HISTORY, IDC_ESTIMATE_PREFIX_RADIO, IDC_ESTIMATE_ALL_RADIO, IDC_ESTIMATE_SELLING_PRICE,
     IDC_ESTIMATE_SIGNATURE, 0, 0, "Send estimates with prefix "},
    {"purchase-order", AP_PageUser::kPurchase, 449, 450, 446, IDC_PURCHASE_CREATE, IDC_PURCHASE_PREFIX,
     IDC_PURCHASE_NUMBER, IDC_PURCHASE_HISTORY, IDC_PURCHASE_PREFIX_RADIO, IDC_PURCHASE_ALL_RADIO,
     IDC_PURCHASE_SELLING_PRICE, 0, 0, 0, "Send purchase orders with prefix "},
};
const int32_t kPendingFlags = 471;

class UserDocumentPagesInPrivateProgram : public AdminPageTest {
 protected:
  void SetUp() override {
    AdminPageTest::SetUp();
    QX_Status status;
    mCompany = DemoAddCompany(status, PTH_ProgramFolder(), "Co", QX_Path("C:\\QB\\Co.QBW"), 1, 1, 0);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    mUser = AddUser("Rep1");
  }

  // A device user of the company, as discovery and the save store one.
  int32_t AddUser(const char* name) {
    QX_Status status;
    const int32_t recId = DemoAddUser(status, PTH_ProgramFolder(), name, 1, mCompany);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return recId;
  }
  QX_Ref<QX_Recordset> StoredUser(int32_t recId) {
    QX_Status status;
    QX_Ref<QX_Recordset> users;
    RS_RsForTableOrderByRecId(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(300), recId);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return users;
  }
  QX_Ref<QX_Recordset> StoredUser() { return StoredUser(mUser); }
  // Stores the user's fields as texts, the way the database converts them.
  void SetStored(const std::map<int32_t, std::string>& fields) { SetStored(mUser, fields); }
  void SetStored(int32_t recId, const std::map<int32_t, std::string>& fields) {
    QX_Ref<QX_Recordset> users = StoredUser(recId);
    for (const auto& field : fields) users->GetFieldById(field.first)->SetAsString(field.second.c_str(), true);
    QX_Status status;
    users->Update(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  std::string Stored(int32_t field) {
    QX_String text;
    StoredUser()->GetFieldById(field)->GetAsString(text, true);
    return text.c_str();
  }
  int32_t StoredNumber(int32_t field) { return StoredUser()->GetFieldById(field)->GetInt32(); }

  // Starts the program on the User page and runs the steps there.
  static void OnUserPage(const std::function<void()>& steps) {
    RunTestAdminApp(
        [&](TestAdminApp&) {
          ClickTab(Tabs(), AP_MainFrame::kTabUser);
          if (!PumpUntil([] { return Item(IDC_USER_TABS) != nullptr; }, 5000))
            ADD_FAILURE() << "the User page did not open";
          else
            steps();
          return 0;
        },
        "", nullptr);
  }
  // Shows the page's sub-tab; false when its controls did not come.
  static bool ShowPage(const DocumentPage& page) {
    ClickTab(Item(IDC_USER_TABS), page.subTab);
    const bool shown = PumpUntil([&] { return Item(page.createId) != nullptr; }, 5000);
    EXPECT_TRUE(shown) << page.name;
    return shown;
  }

  static HWND Tabs() { return GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS); }
  static bool Checked(int id) { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  static bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  static std::string Text(int id) {
    char text[256] = "";
    GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  static std::string SelectedText(int id) {
    const LRESULT selected = SendMessageA(Item(id), CB_GETCURSEL, 0, 0);
    char text[256] = "<none>";
    if (selected >= 0) SendMessageA(Item(id), CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
    return text;
  }
  // A mouse click on a check box or radio button: its state changes and
  // the page hears it.
  static void Click(int id) {
    SendMessageA(Item(id), BM_CLICK, 0, 0);
    PumpUntilIdle();
  }
  static void Apply() { ClickButton(Item(IDOK)); }

  int32_t mCompany = 0;
  int32_t mUser = 0;
};

// Permissions 0x217 (create, 0x2, 0x4, 0x10, selling price) on every page;
// sending all documents of each kind, then one Apply, stores each page's
// input, the pages shown before included.
TEST_F(UserDocumentPagesInPrivateProgram, ThePagesShowThePermissionsAndApplyStoresThemAll) {
  std::map<int32_t, std::string> permissions;
  for (const DocumentPage& page : kPages) permissions[page.permissionField] = std::to_string(0x217);
  SetStored(permissions);
  OnUserPage([&] {
    for (const DocumentPage& page : kPages) {
      if (!ShowPage(page)) return;
      SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), (std::string("user-page-") + page.name).c_str());
      EXPECT_TRUE(Checked(page.createId)) << page.name;
      EXPECT_TRUE(Checked(page.sellingPriceId)) << page.name;
      EXPECT_TRUE(Checked(page.prefixRadioId)) << page.name;
      EXPECT_FALSE(Checked(page.allRadioId)) << page.name;
      for (int id : {page.signatureId, page.editAfterPrintingId})
        if (id) {
          EXPECT_FALSE(Checked(id)) << page.name << " " << id;
        }
      if (&page == kPages) {
        EXPECT_FALSE(Enabled(IDOK)) << "nothing changed yet";
      }
      Click(page.allRadioId);
      EXPECT_FALSE(Checked(page.prefixRadioId)) << page.name;
      EXPECT_TRUE(Enabled(IDOK)) << page.name;
    }
    Apply();
    EXPECT_FALSE(Enabled(IDOK));
  });
  for (const DocumentPage& page : kPages) EXPECT_EQ(0x237, StoredNumber(page.permissionField)) << page.name;
}

// The history list shows the stored period by its code; a code the list
// lacks shows no selection.
TEST_F(UserDocumentPagesInPrivateProgram, TheHistoryListShowsTheStoredPeriod) {
  const char* const stored[] = {"100", "99", "4", "0"};
  const char* const shown[] = {"All", "<none>", "Last month to today", "None"};
  std::map<int32_t, std::string> histories;
  for (int i = 0; i < 4; ++i) histories[kPages[i].historyField] = stored[i];
  SetStored(histories);
  OnUserPage([&] {
    for (int i = 0; i < 4; ++i) {
      if (!ShowPage(kPages[i])) return;
      EXPECT_EQ(shown[i], SelectedText(kPages[i].historyId)) << kPages[i].name;
      EXPECT_EQ(10, SendMessageA(Item(kPages[i].historyId), CB_GETCOUNT, 0, 0)) << kPages[i].name;
    }
  });
}

// The prefix radio's caption follows the prefix typed, which takes four
// characters, and the next number takes digits only; unchecking the create box disables the numbering (and, for
// invoices, editing after printing) and keeps what it shows.
TEST_F(UserDocumentPagesInPrivateProgram, ThePrefixAndTheCreateBoxDriveTheNumbering) {
  std::map<int32_t, std::string> prefixes;
  for (const DocumentPage& page : kPages) prefixes[page.prefixField] = "";
  SetStored(prefixes);
  OnUserPage([&] {
    for (const DocumentPage& page : kPages) {
      if (!ShowPage(page)) return;
      const std::string lead = page.prefixLead;
      EXPECT_EQ(lead + "\" \" to PDA", Text(page.prefixRadioId)) << page.name;
      TypeText(Item(page.prefixId), "AB");
      EXPECT_EQ(lead + "\"AB\" to PDA", Text(page.prefixRadioId)) << page.name;
      TypeText(Item(page.prefixId), "CDE");
      EXPECT_EQ("ABCD", Text(page.prefixId)) << page.name;
      EXPECT_EQ(lead + "\"ABCD\" to PDA", Text(page.prefixRadioId)) << page.name;
      EXPECT_TRUE(Enabled(IDOK)) << page.name;

      const std::string stored = Text(page.numberId);
      TypeText(Item(page.numberId), "x7-");
      const std::string number = Text(page.numberId);
      EXPECT_EQ(stored.size() + 1, number.size()) << page.name << ": " << number;
      EXPECT_EQ(std::string::npos, number.find_first_not_of("0123456789")) << page.name << ": " << number;
      Click(page.createId);
      for (int id : {page.prefixId, page.numberId, page.editAfterPrintingId})
        if (id) {
          EXPECT_FALSE(Enabled(id)) << page.name << " " << id;
        }
      if (page.signatureId) {
        EXPECT_TRUE(Enabled(page.signatureId)) << page.name;
      }
      EXPECT_EQ("ABCD", Text(page.prefixId)) << page.name;
      EXPECT_EQ(number, Text(page.numberId)) << page.name;
      Click(page.createId);
      for (int id : {page.prefixId, page.numberId, page.editAfterPrintingId})
        if (id) {
          EXPECT_TRUE(Enabled(id)) << page.name << " " << id;
        }
    }
    Apply();
  });
  for (const DocumentPage& page : kPages) EXPECT_EQ("ABCD", Stored(page.prefixField)) << page.name;
}

// The two pending boxes share one text: the credit memos' character first,
// the invoices' second.
TEST_F(UserDocumentPagesInPrivateProgram, ThePendingBoxesStoreTheirCharacter) {
  const DocumentPage& invoice = kPages[0];
  const DocumentPage& credit = kPages[1];
  SetStored({{kPendingFlags, ""}});
  OnUserPage([&] {
    if (!ShowPage(invoice)) return;
    EXPECT_FALSE(Checked(invoice.pendingId));
    Click(invoice.pendingId);
    Apply();
    EXPECT_EQ("01", Stored(kPendingFlags));
    if (!ShowPage(credit)) return;
    EXPECT_FALSE(Checked(credit.pendingId));
    Click(credit.pendingId);
    Apply();
  });
  EXPECT_EQ("11", Stored(kPendingFlags));

  SetStored({{kPendingFlags, "1"}});
  bool invoicePending = true, creditPending = false;
  OnUserPage([&] {
    if (ShowPage(invoice)) invoicePending = Checked(invoice.pendingId);
    if (ShowPage(credit)) creditPending = Checked(credit.pendingId);
  });
  EXPECT_FALSE(invoicePending);
  EXPECT_TRUE(creditPending);
}

// The shown page follows the user page: picking another user shows that
// user's settings, and Cancel shows the stored ones again.
TEST_F(UserDocumentPagesInPrivateProgram, ThePageShowsThePickedUserAndWhatCancelRestores) {
  const DocumentPage& invoice = kPages[0];
  SetStored({{kPendingFlags, "01"}, {invoice.prefixField, "R1"}});
  SetStored(AddUser("Anne"), {{kPendingFlags, ""}, {invoice.prefixField, ""}, {invoice.permissionField, "0"}});
  const std::string lead = invoice.prefixLead;
  OnUserPage([&] {
    if (!ShowPage(invoice)) return;
    EXPECT_TRUE(Checked(invoice.pendingId));
    EXPECT_EQ(lead + "\"R1\" to PDA", Text(invoice.prefixRadioId));
    EXPECT_TRUE(Enabled(invoice.prefixId));

    SelectComboItem(Item(IDC_USER_LIST), 1);
    EXPECT_FALSE(Checked(invoice.pendingId)) << "Anne";
    EXPECT_EQ(lead + "\" \" to PDA", Text(invoice.prefixRadioId)) << "Anne";
    EXPECT_FALSE(Checked(invoice.createId)) << "Anne";
    for (int id : {invoice.prefixId, invoice.numberId, invoice.editAfterPrintingId}) {
      EXPECT_FALSE(Enabled(id)) << "Anne " << id;
    }

    Click(invoice.pendingId);
    Click(invoice.createId);
    TypeText(Item(invoice.prefixId), "Z");
    EXPECT_EQ(lead + "\"Z\" to PDA", Text(invoice.prefixRadioId));
    ClickButton(Item(IDCANCEL));
    EXPECT_FALSE(Checked(invoice.pendingId)) << "after Cancel";
    EXPECT_FALSE(Checked(invoice.createId)) << "after Cancel";
    EXPECT_EQ("", Text(invoice.prefixId)) << "after Cancel";
    EXPECT_EQ(lead + "\" \" to PDA", Text(invoice.prefixRadioId)) << "after Cancel";
    EXPECT_FALSE(Enabled(invoice.prefixId)) << "after Cancel";
    EXPECT_FALSE(Enabled(IDOK)) << "after Cancel";
  });
}

}  // namespace
