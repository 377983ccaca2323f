// The review's commit to QuickBooks, against the QuickBooks stand-in
// through real COM: the request sent (new quantities or differences, the
// date, the account), what QuickBooks does with it, and each refusal.
#include "AP_DbUtility.h"
#include "AP_InvAdjData.h"
#include "AP_InventoryAdjFrame.h"
#include "AP_ResourceIds.h"
#include "DialogDriver.h"
#include "WindowScreenshot.h"
#include "AP_Path.h"
#include "AP_Schema.h"
#include "DemoSeed.h"
#include "InvAdjFixture.h"
#include "QS_TestCompany.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Recordset.h"
#include "QX_MessageBox.h"
#include "TestHooks.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Returns a copy of the path, because the joined path is a temporary that ends with the statement.
std::string InProgramFolder(const char* name) { return (PTH_ProgramFolder() + name).c_str(); }

class InvAdjCommitInPrivateProgram : public InvAdjFixture {
 protected:
  // The stand-in's company pulled into the company database; Widget is its
  // first inventory item, counted 4 and 5, with the review's QOH set to 10.
  void SetUp() override {
    InvAdjFixture::SetUp();
    // A new company for each test, so quantities changed by one commit do not reach the next test.
    mQuickBooks.reset(new QS_TestCompany());
    QX_Status status;
    mCompany = DemoAddCompany(status, PTH_ProgramFolder(), "Stand-in", QX_Path(mQuickBooks->Path().c_str()), 2, 1, 0);
    DemoPullCompany(status, PTH_ProgramFolder(), mCompany);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    mDb = PTH_CompanyDbPath(status, mCompany);
    QX_Ref<QX_Recordset> items;
    RS_RsForTable(items, status, mDb, SvrSchema.FindTable(2900), 2911);
    items->MoveFirst(status);
    // Fatal, so the fields below are not read from an empty table.
    ASSERT_TRUE(status.Ok() && !items->Eof()) << status.Description().c_str();
    mWidget = items->GetFieldById(2901)->GetInt32();
    mWidgetListId = items->GetFieldById(2905)->GetString().c_str();
    items->GetFieldById(2933)->SetString("10");
    items->Update(status);
    QX_Ref<QX_Recordset> accounts;
    RS_RsForTableFilterWhereExact(accounts, status, mDb, SvrSchema.FindTable(1100), 1115, 7, -1);
    accounts->MoveFirst(status);
    ASSERT_TRUE(status.Ok() && !accounts->Eof()) << "an expense account " << status.Description().c_str();
    // A commit is refused while this field is empty, so the tests that expect a request to go out
    // need it filled here.
    SetCompanyField(718, accounts->GetFieldById(1105)->GetString().c_str());
    // Two users count the same item at the same time, so the review has to add their lines
    // together.
    const int32_t count1 = AddCount(mRep1, 1078498800);
    AddLine(count1, mWidget, 4);
    AddLine(AddCount(mAnne, 1078498800), mWidget, 5);
    // Read last, as the quantity the refusal test expects to find unchanged.
    mOnHand = StandInOnHand();
  }
  void TearDown() override {
    mQuickBooks.reset();
    InvAdjFixture::TearDown();
  }

  // Loads the company file afresh on each call, so it sees what a commit has just changed. If no
  // record has Widget's ListID, the test is marked failed and -1 is returned.
  double StandInOnHand() {
    QS_CompanyStore store(mQuickBooks->Path());
    std::string error;
    EXPECT_TRUE(store.Load(error)) << error;
    for (QS_XmlDoc::NodeId item : store.Records("ItemInventoryRet"))
      if (store.Doc().ChildText(item, "ListID") == mWidgetListId)
        return atof(store.Doc().ChildText(item, "QuantityOnHand").c_str());
    ADD_FAILURE() << "no stand-in item " << mWidgetListId;
    return -1;
  }

  // Loads the review, adjusts Widget by 2 and commits.
  QX_Status Commit(bool newQuantity, AP_InvAdjData& data) {
    QX_Status status;
    // Must come before the adjustment, which is set on an item of the loaded data.
    data.Load(status, mCompany);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    // The lookup has a status of its own, so the one returned to the test tells only of the load
    // and the commit.
    QX_Status item;
    if (AP_InvAdjItem* widget = data.ParentItem(item, mWidget)) widget->mAdjustment = 2;
    // The fixed time makes the transaction date in the request predictable. The data belongs to
    // the caller, who can change it and commit again without another load.
    data.CommitToQuickBooks(status, mCompany, newQuantity, LocalTime(2004, 3, 5, 15, 0, 0));
    return status;
  }

  std::unique_ptr<QS_TestCompany> mQuickBooks;
  int32_t mWidget = 0;
  std::string mWidgetListId;
  double mOnHand = 0;
};

TEST_F(InvAdjCommitInPrivateProgram, NewQuantityAndDifferenceReachQuickBooks) {
  const struct {
    bool newQuantity;
    const char* element;
    double onHandAfter;  // from the stand-in's before
    bool fromZero;
  } cases[] = {{false, "<QuantityDifference>1</QuantityDifference>", 1, false},
               {true, "<NewQuantity>11</NewQuantity>", 11, true}};
  for (const auto& c : cases) {
    const double before = StandInOnHand();
    AP_InvAdjData data;
    QX_Status status = Commit(c.newQuantity, data);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    const std::string request = ReadFile(InProgramFolder("QB_ItemAdjustmentReq.xml"));
    EXPECT_NE(std::string::npos, request.find(c.element)) << request;
    EXPECT_NE(std::string::npos, request.find("<TxnDate>2004-03-05</TxnDate>")) << request;
    EXPECT_NE(std::string::npos, request.find("<ListID>" + mWidgetListId + "</ListID>")) << request;
    // Two counts of one item must become one line in the request.
    EXPECT_EQ(1u, CountOf(request, "<InventoryAdjustmentLineAdd>")) << request;
    EXPECT_NE(std::string::npos, ReadFile(InProgramFolder("QB_ItemAdjustmentResp.xml")).find("statusCode=\"0\""));
    EXPECT_EQ(c.fromZero ? c.onHandAfter : before + c.onHandAfter, StandInOnHand()) << c.element;
  }
  // Both of SetUp's counts are still there after two commits, which is also why the second case
  // could load the same numbers.
  EXPECT_EQ(2u, CountIds().size()) << "a commit leaves the count data";
}

// Only QuickBooks' own inventory items are adjusted: a counted item made
// on a device (no ListID) and a non-inventory item are left out, and said
// so in the log; with nothing else included, nothing is sent.
TEST_F(InvAdjCommitInPrivateProgram, ItemsQuickBooksCannotAdjustAreLeftOutAndLogged) {
  // The empty first argument is the missing ListID. Paint below has one but is of the wrong type,
  // so the two are left out for different reasons.
  const int32_t device = AddItem("", "Device made", "0");
  const int32_t paint = AddItem({kNonInventory, "N-1", "Paint", "", true, "", ""});
  const int32_t count = AddCount(mRep1, 1078498800);
  AddLine(count, device, 2);
  AddLine(count, paint, 3);
  LogCapture log;
  AP_InvAdjData data;
  QX_Status status = Commit(true, data);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  // The one line is Widget's; the two added items are counted in the same review but must not
  // appear.
  EXPECT_EQ(1u, CountOf(ReadFile(InProgramFolder("QB_ItemAdjustmentReq.xml")), "<InventoryAdjustmentLineAdd>"));
  for (const char* name : {"'Device made'", "'Paint'"})
    EXPECT_TRUE(log.Contains(std::string("Item ") + name + " is not a QuickBooks inventory item")) << name;

  QX_Status item;
  // Widget was the only item that could be sent, so switching it off leaves the request with
  // nothing. The same loaded data is used again.
  data.ParentItem(item, mWidget)->mSendToQB = 0;
  QX_Status none;
  data.CommitToQuickBooks(none, mCompany, true, LocalTime(2004, 3, 5, 15, 0, 0));
  EXPECT_EQ("There were no items selected for sending to QuickBooks.", std::string(none.Description().c_str()));
}

TEST_F(InvAdjCommitInPrivateProgram, RefusalsAndFailedAnswersAreReportedAndChangeNothing) {
  std::ofstream(mQuickBooks->Folder() + "\\answer3140.xml", std::ios::binary)
      << "<?xml version=\"1.0\" ?>\n<QBXML><QBXMLMsgsRs><InventoryAdjustmentAddRs requestID=\"1234\" "
         "statusCode=\"3140\" statusSeverity=\"Error\" statusMessage=\"There is an invalid reference to QuickBooks "
         "Item in the InventoryAdjustment.\"/></QBXMLMsgsRs></QBXML>\n";
  // A null account leaves the one from SetUp in place, while an empty string clears it. The
  // clearing case stands last because the account is not put back.
  const struct {
    const char* control;
    const char* account;
    std::string expected;
  } cases[] = {
      {"fault: ProcessRequest answer 1 answer3140.xml\n", nullptr,
       "Send of InventoryAdjustment to QuickBooks failed with msg 'There is an invalid reference to QuickBooks Item "
       "in the InventoryAdjustment.'"},
      {"versions: 1.0 1.1\n", nullptr,
       "Sending InventoryAdjustments to QuickBooks is not\n supported with the version of QuickBooks.\n\nQuickBooks "
       "2003 or later is required."},
      {"single-user: no\n", nullptr,
       "QuickBooks msg [0x80040410] - QuickBooks needs to be open in SingleUserMode for this transaction."},
      {"", "", "QuickBooks ItemAdjustment expense account has not been set."},
  };
  for (const auto& c : cases) {
    mQuickBooks->Control(c.control);
    if (c.account) SetCompanyField(718, c.account);
    AP_InvAdjData data;
    QX_Status status = Commit(true, data);
    EXPECT_EQ(c.expected, std::string(status.Description().c_str())) << c.control;
    // Compared with the quantity from SetUp and not with the previous case, so a change made by
    // one case would show in the following ones too.
    EXPECT_EQ(mOnHand, StandInOnHand()) << c.control;
  }
}

// The commit dialog from the review: the expense accounts of the company
// database, the one picked stored in the company record at once, and a
// failed commit shown with the button enabled again.
TEST_F(InvAdjCommitInPrivateProgram, TheCommitDialogStoresThePickedAccountAndShowsAFailure) {
  // Clears the account stored by SetUp, so the one found at the end can only come from the dialog.
  SetCompanyField(718, "");
  // These versions are too old for the request, so the commit fails even with an account picked.
  mQuickBooks->Control("versions: 1.0 1.1\n");
  MessageBoxScript boxes({QXMB_RESULT_OK});
  int accounts = 0;
  bool enabledAgain = false;
  AP_InventoryAdjFrame review(mCompany);
  DialogDriver driver("Melvar Inventory Adjustment Review", [&](DialogDriver& d) {
    d.Click(IDC_INVADJ_COMMIT);
    HWND commit = d.WaitForWindow("Send Inventory Adjustment to QuickBooks");
    if (!commit) return;
    HWND combo = GetDlgItem(commit, IDC_INVADJ_COMMIT_ACCOUNT);
    accounts = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // CB_SETCURSEL does not notify the parent window, so the selection change is posted by hand on
    // the next line.
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    PostMessageA(commit, WM_COMMAND, MAKEWPARAM(IDC_INVADJ_COMMIT_ACCOUNT, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    SaveWindowScreenshot(commit, "InventoryAdjustmentCommit");
    // Posted, so the driver does not wait for the commit and can watch for its box. Messages
    // posted to one window keep their order, so the account is picked before the commit starts.
    PostMessageA(commit, WM_COMMAND, IDC_INVADJ_COMMIT_CHANGES, 0);
    // Waiting for the box comes first: just after the post the button may still be enabled from
    // before, and the next wait would end too soon.
    d.WaitUntil([&] { return !boxes.Boxes().empty(); }, "the failure's box");
    d.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(commit, IDC_INVADJ_COMMIT_CHANGES)) != FALSE; },
                "the button enabled again");
    enabledAgain = true;
    PostMessageA(commit, WM_COMMAND, IDC_INVADJ_COMMIT_CANCEL, 0);
    // The review is closed only after the commit dialog opened from it is gone.
    d.WaitUntil([&] { return !IsWindow(commit); }, "the commit dialog to close");
    d.Click(IDC_INVADJ_CLOSE);
  }, IDC_INVADJ_CLOSE);
  // The driver is already waiting at this point, as this call returns only when the review closes.
  review.DoModal(nullptr);
  driver.Done();
  // CB_GETCOUNT gives a negative value on an error, so this fails for a missing list as well as an
  // empty one.
  EXPECT_GT(accounts, 0);
  EXPECT_TRUE(enabledAgain);
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ(0u, boxes.Boxes()[0].text.find("Sending InventoryAdjustments to QuickBooks is not"));
  QX_Status status;
  QX_Ref<QX_Recordset> company;
  // Read from the database after the failed commit and the cancel, so neither of them may take the
  // picked account back.
  RS_AdmRsForTableId(company, status, 700, mCompany);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_FALSE(company->GetFieldById(718)->GetString().IsEmpty()) << "the picked account is stored";
}

}  // namespace
