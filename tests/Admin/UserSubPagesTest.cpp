// The User page's Settings, Customer, Vendor and Items sub-pages in the
// real program, driven as the administrator drives them: what they show
// of a user's stored record and what Apply stores. Each case runs in a
// private copy of the test program.
#include "AP_App.h"
#include "AP_DbUtility.h"
#include "AP_MainFrame.h"
#include "AP_PageUser.h"
#include "AP_Path.h"
#include "AP_PrintLayoutProvider.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AdminAppRun.h"
#include "AdminPageTest.h"
#include "CheckInput.h"
#include "DemoSeed.h"
#include "DialogDriver.h"
#include "MessagePump.h"
#include "ProgramProcess.h"
#include "QX_FieldValue.h"
#include "QX_MessageBox.h"
#include "QX_File.h"
#include "QX_Recordset.h"
#include "QX_Status.h"
#include "TabQuery.h"
#include "TestHooks.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Field ids in the user table (300), handed to Store, StoredText and StoredNumber. The two filters
// are kept as text, while the company is a record id and the permissions are bit masks, both read
// and written as 32-bit integers.
const int32_t kUserCompany = 307, kSalesRepFilter = 346, kCustomerTypeFilter = 347;
const int32_t kCustomerPermission = 343, kVendorPermission = 461;
const int32_t kInventoryPermission = 400, kNonInventoryPermission = 404, kServicePermission = 410;
// The values double as tab indexes: OnSubTab passes them through ShowSubTab to ClickTab, so their
// order must match the order of the tabs on the page.
enum SubTab { kSettings, kCustomer, kVendor, kItems };

// Holds bare pointers, so the strings must outlive the AddListRows call; the string literals used
// here do.
struct ListRow {
  const char* listId;
  const char* name;
};

// The helpers reach a user by two routes: Store, StoredText and StoredNumber open the user table
// directly, while the rest work on the program's windows. Those windows exist only while OnSubTab
// runs its steps, so a test prepares its records first, copies what it sees into locals inside the
// steps, and checks the copies afterwards.
class UserSubPagesInPrivateProgram : public AdminPageTest {
 protected:
  // Failures are reported with EXPECT because GoogleTest's ASSERT macros return without a value
  // and so do not compile in a function that returns one. The id is returned even after a failure.
  static int32_t AddCompany(const char* name) {
    QX_Status status;
    const QX_Path quickBooksFile((std::string("C:\\QB\\") + name + ".QBW").c_str());
    const int32_t recId = DemoAddCompany(status, PTH_ProgramFolder(), name, quickBooksFile, 1, 1, 0);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return recId;
  }
  // The company is the record id that AddCompany returned, so the company has to be made first.
  static int32_t AddUser(const char* name, int32_t company) {
    QX_Status status;
    const int32_t recId = DemoAddUser(status, PTH_ProgramFolder(), name, 1, company);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return recId;
  }
  // The sales reps (6100) or customer types (2300) of the company's
  // database, in stored order.
  static void AddListRows(int32_t company, int32_t tableId, std::initializer_list<ListRow> rows) {
    QX_Status status;
    const QX_Path path = PTH_CompanyDbPath(status, company);
    QX_Ref<QX_Recordset> table;
    // Skipped when the path lookup failed, so that the assertion below reports that first error. A
    // failed ASSERT leaves only this helper; the calling test carries on.
    if (status.Ok()) RS_RsForTable(table, status, path, SvrSchema.FindTable(tableId), -1);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // Numbering restarts at 1 on each call, so a second call for the same table of the same
    // company would repeat record ids.
    int32_t recId = 1;
    for (const ListRow& row : rows) {
      table->AddNew(status);
      // Both tables place the record id and the list id at the same offsets from the table id:
      // 6101 and 6105 for sales reps, 2301 and 2305 for customer types.
      table->GetFieldById(tableId + 1)->SetInt32(recId++);
      table->GetFieldById(tableId + 5)->SetString(row.listId);
      // The name has no common offset, being 10 past the table id for sales reps and 9 for
      // customer types. A table id other than 6100 falls through to 2309, so a third table needs
      // its own case here.
      table->GetFieldById(tableId == 6100 ? 6110 : 2309)->SetString(row.name);
      table->Update(status);
      ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    }
  }

  // Opens the user table at the given record id and lends the recordset to the callback, which
  // must not keep the reference past the call. If the table cannot be opened, the ASSERT returns
  // before the callback runs, and the caller's variables keep their starting values.
  static void WithStoredUser(int32_t recId, const std::function<void(QX_Recordset&)>& use) {
    QX_Status status;
    QX_Ref<QX_Recordset> users;
    RS_RsForTableOrderByRecId(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(300), recId);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    use(*users);
  }
  // Changes one field of an existing user and saves the record. The setter has to use the type
  // that the field holds, for example SetString for a filter and SetInt32 for a permission mask.
  static void Store(int32_t recId, int32_t field, const std::function<void(QX_FieldValue&)>& set) {
    WithStoredUser(recId, [&](QX_Recordset& users) {
      set(*users.GetFieldById(field));
      QX_Status status;
      users.Update(status);
      EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    });
  }
  static std::string StoredText(int32_t recId, int32_t field) {
    // This text comes back if the user table could not be opened, which tells that case apart from
    // a field that is empty. The stored text is copied into the std::string, so it outlives the
    // recordset.
    std::string text = "<none>";
    WithStoredUser(recId, [&](QX_Recordset& users) { text = users.GetFieldById(field)->GetString().c_str(); });
    return text;
  }
  static int32_t StoredNumber(int32_t recId, int32_t field) {
    // Stays -1 if the user table could not be opened, whereas a stored 0 is returned as 0.
    int32_t number = -1;
    WithStoredUser(recId, [&](QX_Recordset& users) { number = users.GetFieldById(field)->GetInt32(); });
    return number;
  }

  // The program on the User tab's sub-tab, with the first user shown.
  static void OnSubTab(int subTab, const std::function<void()>& steps) {
    // The lambda runs inside the started program, and the steps are called from it once the wanted
    // sub-tab is showing.
    RunTestAdminApp(
        [&](TestAdminApp&) {
          ClickTab(GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS), AP_MainFrame::kTabUser);
          // The sub-tab control is missing until the User page has been created, so messages are
          // pumped for up to 5 seconds until it can be found.
          if (!PumpUntil([] { return Item(IDC_USER_TABS) != nullptr; }, 5000)) {
            ADD_FAILURE() << "the User page did not open";
            // Leaves without running the steps. The caller's locals then keep their initial
            // values, so those values should be ones that its later checks reject.
            return 0;
          }
          ShowSubTab(subTab);
          steps();
          return 0;
        },
        "", nullptr);
  }
  static void ShowSubTab(int subTab) {
    ClickTab(Item(IDC_USER_TABS), subTab);
    // Lets the messages set off by the tab change be handled before a caller reads or clicks
    // controls on the new sub-tab.
    PumpUntilIdle();
  }
  static bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  static bool Checked(int id) { return IsChecked(Item(id)); }
  static AP_PageUser& Page() { return AP_App::GetMainFrame()->GetPageUser(); }
  // The Apply button has the id IDOK, and clicking it leaves the page open, so a test can apply
  // several times in one run.
  static void Apply() { ClickButton(Item(IDOK)); }
  // Gives one entry per row in display order, so element i belongs to element i of ListRowTexts
  // for the same list.
  static std::vector<bool> RowChecks(int listId) {
    std::vector<bool> checks;
    for (size_t row = 0; row < ListRowTexts(Item(listId)).size(); ++row)
      checks.push_back(IsListRowChecked(Item(listId), static_cast<int>(row)));
    return checks;
  }
  static std::string SelectedText(int comboId) {
    const std::vector<std::string> texts = ComboTexts(Item(comboId));
    const LRESULT selected = SendMessageA(Item(comboId), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL returns -1 when nothing is selected, which yields an empty string here. The
    // upper bound keeps the index inside the texts that were read.
    return selected >= 0 && selected < static_cast<LRESULT>(texts.size()) ? texts[selected] : "";
  }
};

// What the two filter lists show for each stored filter text, with and
// without a company.
TEST_F(UserSubPagesInPrivateProgram, TheCustomerListsShowTheStoredFilter) {
  const int32_t acme = AddCompany("Acme");
  AddListRows(acme, 6100, {{"R-1", "JS"}, {"R-2", "MK"}, {"R-3", "TB"}});
  AddListRows(acme, 2300, {{"T-1", "Retail"}, {"T-2", "Wholesale"}});
  const int32_t rep1 = AddUser("Rep1", acme);
  // The filter holds list ids, not names: R-2 is the id of MK, the second of the three reps.
  Store(rep1, kSalesRepFilter, [](QX_FieldValue& v) { v.SetString("R-2"); });
  Store(rep1, kCustomerTypeFilter, [](QX_FieldValue& v) { v.SetString("<all>"); });
  const int32_t loner = AddUser("Loner", acme);
  // The user is created with a company and detached afterwards; 0 in this field means no company.
  Store(loner, kUserCompany, [](QX_FieldValue& v) { v.SetInt32(0); });

  // One snapshot for each of the two users, filled while the windows exist and compared after the
  // program has ended.
  struct Shown {
    std::vector<std::string> reps, types;
    std::vector<bool> repChecks, typeChecks;
    bool repsEnabled, typesEnabled, repsAll, typesAll, radiosEnabled[4];
  } shown[2] = {};
  MessageBoxScript boxes;
  OnSubTab(kCustomer, [&] {
    for (int user = 0; user < 2; ++user) {
      // The first user is already shown when the steps begin, so only the second pass selects;
      // index 1 is Loner, the user added second.
      if (user == 1) SelectComboItem(Item(IDC_USER_LIST), 1);
      Shown& s = shown[user];
      s.reps = ListRowTexts(Item(IDC_USERCUST_REPS));
      s.types = ListRowTexts(Item(IDC_USERCUST_TYPES));
      s.repChecks = RowChecks(IDC_USERCUST_REPS);
      s.typeChecks = RowChecks(IDC_USERCUST_TYPES);
      s.repsEnabled = Enabled(IDC_USERCUST_REPS);
      s.typesEnabled = Enabled(IDC_USERCUST_TYPES);
      // Both radio buttons are read, so this is true only when All is on and Filter is off.
      s.repsAll = Checked(IDC_USERCUST_REPS_ALL) && !Checked(IDC_USERCUST_REPS_FILTER);
      s.typesAll = Checked(IDC_USERCUST_TYPES_ALL) && !Checked(IDC_USERCUST_TYPES_FILTER);
      const int radios[] = {IDC_USERCUST_REPS_ALL, IDC_USERCUST_REPS_FILTER, IDC_USERCUST_TYPES_ALL,
                            IDC_USERCUST_TYPES_FILTER};
      for (int i = 0; i < 4; ++i) s.radiosEnabled[i] = Enabled(radios[i]);
      if (user == 0) SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "user-customer");
    }
  });
  EXPECT_TRUE(boxes.Boxes().empty());

  const Shown& rep = shown[0];
  EXPECT_EQ((std::vector<std::string>{"JS", "MK", "TB"}), rep.reps);
  // The stored R-2 matches the second row alone, so only MK is checked.
  EXPECT_EQ((std::vector<bool>{false, true, false}), rep.repChecks);
  EXPECT_TRUE(rep.repsEnabled);
  EXPECT_FALSE(rep.repsAll);
  EXPECT_EQ((std::vector<std::string>{"Retail", "Wholesale"}), rep.types);
  // With <all> stored, the rows are shown checked but the list is disabled, because single rows
  // can be chosen only under Filter.
  EXPECT_EQ((std::vector<bool>{true, true}), rep.typeChecks);
  EXPECT_FALSE(rep.typesEnabled);
  EXPECT_TRUE(rep.typesAll);
  for (bool enabled : rep.radiosEnabled) EXPECT_TRUE(enabled);

  const Shown& loner_ = shown[1];
  EXPECT_TRUE(loner_.reps.empty());
  EXPECT_TRUE(loner_.types.empty());
  // Without a company there are no rows to offer, and the lists and all four radio buttons are
  // disabled.
  EXPECT_FALSE(loner_.repsEnabled);
  EXPECT_FALSE(loner_.typesEnabled);
  for (bool enabled : loner_.radiosEnabled) EXPECT_FALSE(enabled);
}

// A company database that cannot be opened: both lists stay empty and the
// administrator is told why.
TEST_F(UserSubPagesInPrivateProgram, AnUnreadableCompanyDatabaseLeavesTheListsEmptyAndSaysWhy) {
  const int32_t acme = AddCompany("Acme");
  AddUser("Rep1", acme);
  QX_Status status;
  const QX_Path companyDb = PTH_CompanyDbPath(status, acme);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // A folder where the database file should be.
  DeleteFileA(companyDb.c_str());
  // CreateDirectoryA fails while a file of that name exists, so this also proves that the database
  // file was deleted.
  ASSERT_TRUE(CreateDirectoryA(companyDb.c_str(), nullptr));
  // The placeholders make the later emptiness checks meaningful: the vectors become empty only if
  // the steps ran and read empty lists.
  std::vector<std::string> reps = {"?"}, types = {"?"};
  MessageBoxScript boxes;
  OnSubTab(kCustomer, [&] {
    reps = ListRowTexts(Item(IDC_USERCUST_REPS));
    types = ListRowTexts(Item(IDC_USERCUST_TYPES));
  });
  // Done after the program has ended, so the folder is in place for the whole run.
  RemoveDirectoryA(companyDb.c_str());
  EXPECT_TRUE(reps.empty());
  EXPECT_TRUE(types.empty());
  // An ASSERT, because the next check indexes the first box and must not run when there is none.
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_NE(std::string::npos, boxes.Boxes()[0].text.find(companyDb.c_str())) << boxes.Boxes()[0].text;
}

// "Filter" stores the empty set, checked rows their list ids; the edits
// stay through Apply and go with Cancel.
TEST_F(UserSubPagesInPrivateProgram, FilterEditsAreStoredByApply) {
  const int32_t acme = AddCompany("Acme");
  AddListRows(acme, 2300, {{"T-1", "Retail"}, {"T-2", "Wholesale"}, {"T-3", "Online"}});
  const int32_t rep1 = AddUser("Rep1", acme);
  Store(rep1, kCustomerTypeFilter, [](QX_FieldValue& v) { v.SetString("<all>"); });
  // This company has no sales reps, so R-9 matches no row. It shows at the end that applying an
  // edit to the type filter does not rewrite the rep filter.
  Store(rep1, kSalesRepFilter, [](QX_FieldValue& v) { v.SetString("R-9"); });
  // Read before the program starts, as the base for the bit comparison at the end.
  const int32_t permission = StoredNumber(rep1, kCustomerPermission);

  std::string afterFilter, afterChecks, afterSecondApply;
  std::vector<bool> checksAfterFilter, checksAfterApply, checksAfterCancel;
  bool listEnabled = false;
  MessageBoxScript boxes;
  OnSubTab(kCustomer, [&] {
    // Going from All to Filter clears the row checks and enables the list, so the filter begins
    // with nothing chosen.
    ClickCheck(Item(IDC_USERCUST_TYPES_FILTER));
    checksAfterFilter = RowChecks(IDC_USERCUST_TYPES);
    listEnabled = Enabled(IDC_USERCUST_TYPES);
    Apply();
    // The record is read while the program is still running, which ties each stored value to the
    // Apply just before it and not to a later one.
    afterFilter = StoredText(rep1, kCustomerTypeFilter);
    // Rows 0 and 2 are Retail and Online, with the ids T-1 and T-3; the ids are stored in row
    // order, joined by a semicolon.
    ClickListCheck(Item(IDC_USERCUST_TYPES), 0);
    ClickListCheck(Item(IDC_USERCUST_TYPES), 2);
    Apply();
    afterChecks = StoredText(rep1, kCustomerTypeFilter);
    checksAfterApply = RowChecks(IDC_USERCUST_TYPES);
    // Another change applied keeps the filter as it was applied.
    ClickCheck(Item(IDC_USERCUST_BALANCE));
    Apply();
    afterSecondApply = StoredText(rep1, kCustomerTypeFilter);
    // Cancel drops an edit not applied.
    ClickListCheck(Item(IDC_USERCUST_TYPES), 1);
    ClickButton(Item(IDCANCEL));
    checksAfterCancel = RowChecks(IDC_USERCUST_TYPES);
  });
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ((std::vector<bool>{false, false, false}), checksAfterFilter);
  EXPECT_TRUE(listEnabled);
  // An empty choice is stored as the word <blank>, which keeps it distinct from <all>.
  EXPECT_EQ("<blank>", afterFilter);
  EXPECT_EQ("T-1;T-3", afterChecks);
  EXPECT_EQ((std::vector<bool>{true, false, true}), checksAfterApply);
  EXPECT_EQ("T-1;T-3", afterSecondApply);
  EXPECT_EQ((std::vector<bool>{true, false, true}), checksAfterCancel);
  EXPECT_EQ("R-9", StoredText(rep1, kSalesRepFilter));
  // The balance box was clicked once, which flips bit 0x100 whichever way it stood. The XOR
  // expects exactly that flip, so a change to another bit of the mask would fail here too.
  EXPECT_EQ(permission ^ 0x100, StoredNumber(rep1, kCustomerPermission));
}

// The vendor boxes follow their bits; unchecking one clears its bit only.
TEST_F(UserSubPagesInPrivateProgram, VendorBoxesFollowTheirBits) {
  const int32_t acme = AddCompany("Acme");
  const int32_t rep1 = AddUser("Rep1", acme);
  // 0x117 is 0x100 + 0x10 + 0x4 + 0x2 + 0x1, and with these bits set the four boxes below must all
  // start checked.
  Store(rep1, kVendorPermission, [](QX_FieldValue& v) { v.SetInt32(0x117); });
  bool checked[4] = {};
  MessageBoxScript boxes;
  OnSubTab(kVendor, [&] {
    const int ids[] = {IDC_USERVEND_VIEW, IDC_USERVEND_EDIT, IDC_USERVEND_CREATE, IDC_USERVEND_BALANCE};
    for (int i = 0; i < 4; ++i) checked[i] = Checked(ids[i]);
    SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "user-vendor");
    ClickCheck(Item(IDC_USERVEND_VIEW));
    Apply();
  });
  EXPECT_TRUE(boxes.Boxes().empty());
  for (bool box : checked) EXPECT_TRUE(box);
  // Unchecking View takes away 0x4 alone: 0x117 - 0x4 = 0x113. The bits of the other boxes stay
  // set even though View is off.
  EXPECT_EQ(0x113, StoredNumber(rep1, kVendorPermission));
}

// Editing a purchase price needs the cost in view, kind by kind.
TEST_F(UserSubPagesInPrivateProgram, UncheckingViewCostTakesThePurchasePriceOfItsKindOnly) {
  const int32_t acme = AddCompany("Acme");
  const int32_t rep1 = AddUser("Rep1", acme);
  // The bits add up to 0x7041. The three kinds of item get the same mask, so a difference between
  // them afterwards can come only from the click.
  const int32_t all = 0x1 | 0x40 | 0x1000 | 0x2000 | 0x4000;
  for (int32_t field : {kInventoryPermission, kNonInventoryPermission, kServicePermission})
    Store(rep1, field, [&](QX_FieldValue& v) { v.SetInt32(all); });
  bool before[3] = {}, enabled[3] = {}, checked[3] = {};
  MessageBoxScript boxes;
  OnSubTab(kItems, [&] {
    const int purchase[] = {IDC_USERITEM_PURCHASE_INV, IDC_USERITEM_PURCHASE_NONINV, IDC_USERITEM_PURCHASE_SERVICE};
    // The purchase boxes must be both usable and checked at the start, or losing those states
    // later would prove nothing.
    for (int i = 0; i < 3; ++i) before[i] = Enabled(purchase[i]) && Checked(purchase[i]);
    SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "user-items");
    // The box starts checked, so this click unchecks the cost for service items; the other two
    // kinds are left alone.
    ClickCheck(Item(IDC_USERITEM_COST_SERVICE));
    for (int i = 0; i < 3; ++i) {
      enabled[i] = Enabled(purchase[i]);
      checked[i] = Checked(purchase[i]);
    }
    Apply();
  });
  EXPECT_TRUE(boxes.Boxes().empty());
  for (bool box : before) EXPECT_TRUE(box);
  EXPECT_TRUE(enabled[0] && enabled[1] && checked[0] && checked[1]);
  EXPECT_FALSE(enabled[2]);
  EXPECT_FALSE(checked[2]);
  EXPECT_EQ(all, StoredNumber(rep1, kInventoryPermission));
  EXPECT_EQ(all, StoredNumber(rep1, kNonInventoryPermission));
  // One click clears two bits, that of the cost and that of the purchase price which depends on
  // it: 0x7041 without 0x2040 leaves 0x5001.
  EXPECT_EQ(all & ~(0x40 | 0x2000), StoredNumber(rep1, kServicePermission));
}

// The companies in record-id order and the stored layouts; the company
// chosen goes through the User page's save, and the filter of a user whose
// Customer tab was never shown stays as stored.
TEST_F(UserSubPagesInPrivateProgram, SettingsAssignTheCompanyThroughTheSave) {
  // Zeta is added before Alpha so that record-id order and alphabetical order differ, and the
  // expected list can tell them apart.
  const int32_t zeta = AddCompany("Zeta");
  const int32_t alpha = AddCompany("Alpha");
  const int32_t rep1 = AddUser("Rep1", zeta);
  // No database yet: the save asks nothing before making Alpha's.
  Store(rep1, 306, [](QX_FieldValue& v) { v.SetString(""); });
  Store(rep1, kSalesRepFilter, [](QX_FieldValue& v) { v.SetString("R-1;R-2"); });
  Store(rep1, kCustomerTypeFilter, [](QX_FieldValue& v) { v.SetString("<blank>"); });
  // Start-up stores the built-in layouts.
  RunTestAdminApp([](TestAdminApp&) { return 0; }, "", nullptr);
  QX_Status status;
  AP_PrintLayoutProvider invoices("InvoicePrintLayout"), estimates("EstimatePrintLayout");
  invoices.Load(status);
  estimates.Load(status);
  // Both counts must be above zero, because the lines below take the last estimate layout by index
  // Count() - 1.
  ASSERT_TRUE(status.Ok() && invoices.Count() > 0 && estimates.Count() > 0) << status.Description().c_str();
  std::vector<std::string> expectedLayouts;
  for (int32_t i = 0; i < invoices.Count(); ++i) expectedLayouts.push_back(invoices.GetAt(i)->GetName().c_str());
  // The last layout is used so that, when there is more than one, the match cannot come from a
  // combo box that simply selects its first row.
  const int32_t estimate = estimates.GetAt(estimates.Count() - 1)->GetRecId();
  Store(rep1, 378, [&](QX_FieldValue& v) { v.SetInt32(estimate); });
  // A layout record id no stored layout has.
  Store(rep1, 387, [](QX_FieldValue& v) { v.SetInt32(99999); });
  std::vector<std::string> companies, invoiceLayouts;
  std::string shownCompany, shownInvoice, shownEstimate;
  MessageBoxScript boxes;
  OnSubTab(kSettings, [&] {
    companies = ComboTexts(Item(IDC_USERSET_COMPANY));
    invoiceLayouts = ComboTexts(Item(IDC_USERSET_INVOICE_LAYOUT));
    shownCompany = SelectedText(IDC_USERSET_COMPANY);
    shownInvoice = SelectedText(IDC_USERSET_INVOICE_LAYOUT);
    shownEstimate = SelectedText(IDC_USERSET_ESTIMATE_LAYOUT);
    SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "user-settings");
    // Index 1 is Alpha, the second company in record-id order.
    SelectComboItem(Item(IDC_USERSET_COMPANY), 1);
    Apply();
  });
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ((std::vector<std::string>{"Zeta", "Alpha"}), companies);
  EXPECT_EQ("Zeta", shownCompany);
  EXPECT_EQ(expectedLayouts, invoiceLayouts);
  // The stored id 99999 matches no layout, so the combo box shows no selection and does not fall
  // back to another layout.
  EXPECT_EQ("", shownInvoice);
  EXPECT_EQ(estimates.GetAt(estimates.Count() - 1)->GetName().c_str(), shownEstimate);
  EXPECT_EQ(estimate, StoredNumber(rep1, 378));
  EXPECT_EQ(alpha, StoredNumber(rep1, kUserCompany));
  EXPECT_EQ("Alpha", StoredText(rep1, 310));
  const std::string userDb = StoredText(rep1, 306);
  // The save builds the database name from the company and the user, Alpha and Rep1 here. Only the
  // file name is searched for, since the stored path also holds a folder.
  EXPECT_NE(std::string::npos, userDb.find("Alpha_Rep1_Palm.krv")) << userDb;
  EXPECT_TRUE(QXU_FileExists(QX_Path(userDb.c_str())));
  // The save writes the user's record although the filter lists were never filled in this run, so
  // it must not take their lack of rows for an empty filter.
  EXPECT_EQ("R-1;R-2", StoredText(rep1, kSalesRepFilter));
  EXPECT_EQ("<blank>", StoredText(rep1, kCustomerTypeFilter));
  // No selection stores an empty field.
  EXPECT_EQ(0, StoredNumber(rep1, 387));
}

// Edit... opens the editor on the list's type; afterwards the list shows
// the layouts as they are, and a layout deleted there is no longer chosen.
TEST_F(UserSubPagesInPrivateProgram, EditRunsTheLayoutEditorAndShowsWhatItLeft) {
  const int32_t acme = AddCompany("Acme");
  const int32_t rep1 = AddUser("Rep1", acme);
  // Start-up stores the built-in layouts; a second invoice layout can go.
  RunTestAdminApp([](TestAdminApp&) { return 0; }, "", nullptr);
  QX_Status status;
  AP_PrintLayoutProvider invoices("InvoicePrintLayout");
  invoices.Load(status);
  ASSERT_TRUE(status.Ok() && invoices.Count() > 0) << status.Description().c_str();
  const QX_String xml = invoices.GetDefaultXml();
  AP_PrintLayoutEntry spare(0, "InvoicePrintLayout", "Spare");
  spare.SetXml(status, xml.c_str(), xml.Length());
  // The reload shows that SetXml stored the new entry, which was built with record id 0, and it
  // supplies the record id under which the layout can now be found.
  invoices.Load(status);
  ASSERT_TRUE(status.Ok() && invoices.FindByName("Spare")) << status.Description().c_str();
  const int32_t spareId = invoices.FindByName("Spare")->GetRecId();
  Store(rep1, 387, [&](QX_FieldValue& v) { v.SetInt32(spareId); });
  AP_PrintLayoutProvider estimates("EstimatePrintLayout");
  estimates.Load(status);
  ASSERT_TRUE(status.Ok() && estimates.Count() > 0) << status.Description().c_str();
  const std::string estimate = estimates.GetAt(0)->GetName().c_str();
  // The user also gets an estimate layout, to show later that editing the invoice layouts leaves
  // the other choice alone.
  Store(rep1, 378, [&](QX_FieldValue& v) { v.SetInt32(estimates.GetAt(0)->GetRecId()); });

  std::vector<std::string> before, after;
  std::string chosenBefore, chosenAfter, estimateAfter;
  bool driven = false;
  // Holds the Yes that answers the question asked when the layout is deleted.
  MessageBoxScript boxes({QXMB_RESULT_YES});
  OnSubTab(kSettings, [&] {
    before = ComboTexts(Item(IDC_USERSET_INVOICE_LAYOUT));
    chosenBefore = SelectedText(IDC_USERSET_INVOICE_LAYOUT);
    // Set up before the click that opens the editor, so that the driver is waiting when the dialog
    // appears. The title names the layout type, so an editor opened on another type would not be
    // the one driven.
    DialogDriver editor("Printer Layout Edit - InvoicePrintLayout", [](DialogDriver& d) {
      const int count = static_cast<int>(SendMessageA(d.Item(IDC_LAYOUT_LIST), CB_GETCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) {
        char name[256] = "";
        SendMessageA(d.Item(IDC_LAYOUT_LIST), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
        // The row is found by name because its position depends on the stored layouts. If there
        // were no match, Delete would act on whatever the editor had selected, which the check of
        // the message text below would reveal.
        if (std::string(name) == "Spare") d.SelectCombo(IDC_LAYOUT_LIST, i);
      }
      d.Click(IDC_LAYOUT_DELETE);
      // Cancel closes the editor but does not undo the deletion, which is already stored.
      d.Command(IDCANCEL);
    });
    ClickButton(Item(IDC_USERSET_INVOICE_EDIT));
    driven = editor.Done();
    after = ComboTexts(Item(IDC_USERSET_INVOICE_LAYOUT));
    chosenAfter = SelectedText(IDC_USERSET_INVOICE_LAYOUT);
    estimateAfter = SelectedText(IDC_USERSET_ESTIMATE_LAYOUT);
  });
  EXPECT_TRUE(driven);
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("Are you sure you want to delete\n'Spare' print layout?", boxes.Boxes()[0].text);
  EXPECT_EQ("Spare", chosenBefore);
  EXPECT_NE(before.end(), std::find(before.begin(), before.end(), "Spare"));
  // Exactly one layout fewer, so the refreshed list has neither lost nor repeated another one.
  EXPECT_EQ(before.size() - 1, after.size());
  EXPECT_EQ(after.end(), std::find(after.begin(), after.end(), "Spare"));
  // The deleted layout was the user's choice; the list ends with nothing selected and does not
  // move on to a neighbouring layout.
  EXPECT_EQ("", chosenAfter);
  EXPECT_EQ(estimate, estimateAfter);
}

}  // namespace
