// The Company page and its setting tabs in the real program's start-up,
// driven as the administrator drives them: companies attached from the file
// open in the QuickBooks stand-in (through real COM), removed with their
// database files and conflicts, and their settings edited and applied.
// Each case runs in a private copy of the test program.
#include "AP_App.h"
#include "AP_BatchChain.h"
#include "AP_ControlRec.h"
#include "AP_DbUtility.h"
#include "AP_MainFrame.h"
#include "AP_PageCompany.h"
#include "AP_PageCompanyDetails.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_ShellUtility.h"
#include "AP_UserDefaults.h"
#include "AdminAppRun.h"
#include "AdminPageTest.h"
#include "DemoSeed.h"
#include "GuiTest.h"
#include "HeldFile.h"
#include "MessagePump.h"
#include "ProgramProcess.h"
#include "ProgramRegistry.h"
#include "QS_TestCompany.h"
#include "QX_Db.h"
#include "QX_DbClaim.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_Msg.h"
#include "QX_Record.h"
#include "QX_Recordset.h"
#include "QX_Seam.h"
#include "QX_Status.h"
#include "TabQuery.h"
#include "TestHooks.h"
#include "UserDbRecords.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The stream is a temporary, so the file is written and closed by the end of the statement and a
// caller can hold, delete or look for it on the next line. Binary mode stores the bytes as given,
// with no newline translation, and existing content is replaced.
void WriteText(const QX_Path& path, const std::string& text) {
  std::ofstream(path.c_str(), std::ios::binary) << text;
}

// Returns at most 2047 characters; GetWindowTextA cuts a longer text and still ends it with a
// null. The longest texts read this way are the method and conflict descriptions, which the tests
// compare by their beginning.
std::string WindowText(HWND window) {
  char text[2048] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected. The text is then not asked
// for and the buffer returns as it was initialised, which is how a test sees that a list shows no
// choice. CB_GETLBTEXT takes no buffer size, so an entry must fit in 255 characters.
std::string SelectedText(HWND combo) {
  const LRESULT selected = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[256] = "";
  if (selected >= 0) SendMessageA(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
  return text;
}

// A radio button or check box clicked as the user clicks it: its check
// changes, and the page is told.
void ClickRadio(HWND radio) {
  // BM_CLICK acts like a mouse click: the button changes its check and notifies its parent, which
  // setting the check directly would not do. Pumping afterwards lets messages posted by the page's
  // handler run before the caller reads the controls.
  SendMessageA(radio, BM_CLICK, 0, 0);
  PumpUntilIdle();
}

// Fixture for tests that seed the administration database, drive the page inside an OnCompanyPage
// callback and then compare what was stored. Control states are copied into locals in the callback
// because the checks mostly come after it. Records are addressed by numeric table and field ids,
// with a table's record id in the field numbered one above the table: 700 has 701, 300 has 301.
class CompanyPageInPrivateProgram : public AdminPageTest {
 protected:
  void SetUp() override {
    AdminPageTest::SetUp();
    // QuickBooks' window is up: Add finds it at once and starts nothing.
    mQuickBooksWindow = MakeWindow("STATIC", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetWindowTextA(mQuickBooksWindow, "QuickBooks - Company.QBW");
  }
  void TearDown() override {
    // A null value deletes the variable from the process environment instead of setting it to an
    // empty one.
    SetEnvironmentVariableA("QBSTANDIN_OPEN_COMPANY", nullptr);
    PrivateAdminTest::TearDown();
  }
  // The folder ends in a separator, so tests append bare file names to it, as in Folder() +
  // "Acme.krv".
  static QX_Path Folder() { return PTH_ProgramFolder(); }

  // Call this before clicking Add. A later call replaces the earlier path, which is how a test
  // moves from one open company file to another while the page stays up.
  static void OpenInQuickBooks(const QS_TestCompany& company) {
    SetEnvironmentVariableA("QBSTANDIN_OPEN_COMPANY", company.Path().c_str());
  }

  // Seeds a company record without going through the page or QuickBooks. The path is made from the
  // name, so "Acme" gives C:\QB\Acme.QBW. The defaults are a daily update at 21600 seconds after
  // midnight, 6 * 3600, which the Sync Method tab shows as "Daily" and "06:00am". The returned
  // record id is the key for Stored, Number and SetSchedule.
  int32_t AddCompany(const char* name, int32_t syncMethod, int32_t frequency = 2, int32_t interval = 21600) {
    QX_Status status;
    const int32_t recId = DemoAddCompany(status, Folder(), name, QX_Path((std::string("C:\\QB\\") + name + ".QBW").c_str()),
                                         syncMethod, frequency, interval);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return recId;
  }
  // Inserts one record and returns its id, with texts and numbers given as pairs of field id and
  // value. The caller's values are written last, so they win over the defaults set for a user
  // record.
  static int32_t AddRow(int32_t table, const std::vector<std::pair<int32_t, std::string>>& texts,
                        const std::vector<std::pair<int32_t, int32_t>>& numbers,
                        const QX_Path& db = PTH_MelvarAdminDbPath()) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTable(rs, status, db, SvrSchema.FindTable(table), table + 1);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    // ASSERT macros return without a value and so cannot be used in a function that returns one.
    // The failure is recorded by EXPECT, and 0 is returned before the recordset is touched.
    if (!status.Ok()) return 0;
    rs->AddNew(status);
    // A new user record needs its defaults before the given fields are set. In the other order the
    // defaults could overwrite what the caller asked for.
    if (table == 300) {
      SetNewUserDefaults(*rs->GetRecord(), "", 1);
      SetUserPermissionDefaults(*rs->GetRecord());
    }
    AP_ControlRec control(SvrSchema);
    control.Open(status, PTH_MelvarAdminDbPath());
    // The id comes from the control record of the administration database even when db names
    // another file, so test rows share one sequence with the records the program creates itself.
    const int32_t recId = control.NextRecId(status);
    rs->GetFieldById(table + 1)->SetInt32(recId);
    for (const auto& t : texts) rs->GetFieldById(t.first)->SetString(t.second.c_str());
    for (const auto& n : numbers) rs->GetFieldById(n.first)->SetInt32(n.second);
    rs->Update(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return recId;
  }
  // Field values of every record of an administration table, as texts.
  static std::vector<std::vector<std::string>> Rows(int32_t table, const std::vector<int32_t>& fields,
                                                    const QX_Path& db = PTH_MelvarAdminDbPath()) {
    return TableFieldTexts(SvrSchema, db, table, fields, table + 1);
  }
  static std::string Stored(int32_t table, int32_t recId, int32_t field) {
    for (const auto& row : Rows(table, {table + 1, field}))
      if (row[0] == std::to_string(recId)) return row[1];
    return "<none>";
  }

  // A number or time field, as the number stored.
  static int32_t Number(int32_t table, int32_t recId, int32_t field) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(table), recId);
    // A record that cannot be opened reads as -1. That keeps it apart from 0, which the removal
    // tests expect for a stamp that has been cleared.
    return status.Ok() ? rs->GetFieldById(field)->GetInt32() : -1;
  }
  // The company's timed update period and time, and no barcode field yet.
  static void SetSchedule(int32_t recId, int32_t period, int32_t interval) {
    QX_Status status;
    QX_Ref<QX_Recordset> rs;
    RS_RsForTableOrderByRecId(rs, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(700), recId);
    // In a helper, ASSERT_TRUE leaves the helper alone: the calling test records the failure and
    // runs on.
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    rs->GetFieldById(711)->SetInt32(period);
    rs->GetFieldById(712)->SetInt32(interval);
    // Starting from 0 makes the later choice on the Barcodes tab a real change. Without the reset,
    // the second case of the schedule test would begin with the 1 that the first case applied.
    rs->GetFieldById(713)->SetInt32(0);
    rs->Update(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }

  // Looks the page up through the main frame at every call, so it is for use inside an
  // OnCompanyPage callback, while the program's window exists.
  static AP_PageCompany& Page() { return AP_App::GetMainFrame()->GetPageCompany(); }
  // IsWindowVisible also requires every parent to be visible, so a control on a hidden tab or page
  // counts as not shown even if its own style says visible.
  static bool Visible(int id) { return IsWindowVisible(Item(id)) != FALSE; }
  // Unlike the visibility check, this looks at the control's own state; a disabled parent does not
  // make it false.
  static bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  static bool Checked(int id) { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // The handle is borrowed from the control and must not be deleted here. Tests keep it past the
  // life of the window, so comparing it with null is the one use that still holds afterwards.
  static HBITMAP Picture(int id) { return reinterpret_cast<HBITMAP>(SendMessageA(Item(id), STM_GETIMAGE, IMAGE_BITMAP, 0)); }

  HWND mQuickBooksWindow = nullptr;
  // Sets the page's QuickBooks settling wait to 0 ms. As a member it is in place before SetUp runs
  // and lasts as long as the fixture.
  QX_SeamOverride<uint32_t> mSettle{AP_PageCompany::sQuickBooksSettleMs, 0};
};

}  // namespace

// Without a company only Add, Db Check... and Close are there; with
// companies the list, the first selected, and the six tabs.
TEST_F(CompanyPageInPrivateProgram, ThePageListsCompaniesOrShowsItsEmptyMode) {
  // Apart from dbCheckEnabled, these start at the opposite of what the empty page should give, so
  // a callback that never ran fails the test instead of passing it.
  bool tabsShown = true, applyShown = true, removeShown = true, addShown = false, closeShown = false;
  bool dbCheckShown = false, dbCheckEnabled = true;
  size_t listed = 1;
  OnCompanyPage([&] {
    listed = ComboTexts(Item(IDC_COMPANY_LIST)).size();
    tabsShown = Visible(IDC_COMPANY_TABS);
    // With "or", a false result proves that both buttons are hidden. The second run joins the
    // buttons with "and", where a true result proves that they are all shown.
    applyShown = Visible(IDOK) || Visible(IDCANCEL);
    removeShown = Visible(IDC_COMPANY_REMOVE);
    addShown = Visible(IDC_COMPANY_ADD);
    closeShown = Visible(IDC_COMPANY_CLOSE);
    dbCheckShown = Visible(IDC_COMPANY_DB_CHECK);
    dbCheckEnabled = Enabled(IDC_COMPANY_DB_CHECK);
  });
  EXPECT_EQ(0u, listed);
  EXPECT_FALSE(tabsShown);
  EXPECT_FALSE(applyShown);
  EXPECT_FALSE(removeShown);
  EXPECT_TRUE(addShown);
  EXPECT_TRUE(closeShown);
  EXPECT_TRUE(dbCheckShown);
  EXPECT_TRUE(dbCheckEnabled);

  // The companies are added between two runs of the program, so the second run finds them when its
  // page loads.
  AddCompany("Acme", 1);
  AddCompany("Beta", 2);
  std::vector<std::string> names, titles;
  std::string selected, path;
  bool applyEnabled = true;
  OnCompanyPage([&] {
    names = ComboTexts(Item(IDC_COMPANY_LIST));
    selected = SelectedText(Item(IDC_COMPANY_LIST));
    titles = TabTitles(Item(IDC_COMPANY_TABS));
    tabsShown = Visible(IDC_COMPANY_TABS);
    applyShown = Visible(IDOK) && Visible(IDCANCEL) && Visible(IDC_COMPANY_REMOVE);
    applyEnabled = Enabled(IDOK);
    path = WindowText(Item(IDC_DETAILS_PATH));
  });
  EXPECT_EQ((std::vector<std::string>{"Acme", "Beta"}), names);
  EXPECT_EQ("Acme", selected);
  EXPECT_EQ((std::vector<std::string>{"Details", "Barcodes", "Items", "Sync Res", "Sync Method", "Users"}), titles);
  EXPECT_TRUE(tabsShown);
  EXPECT_TRUE(applyShown);
  // Nothing has been edited yet, so Apply is visible but disabled.
  EXPECT_FALSE(applyEnabled);
  EXPECT_EQ("C:\\QB\\Acme.QBW", path);
}

// The stored period and time show; the lists follow the method.
TEST_F(CompanyPageInPrivateProgram, SyncMethodShowsTheStoredScheduleAndEachMethod) {
  const int32_t acme = AddCompany("Acme", 2, 2, 21600);
  std::string period, time;
  struct Shown {
    bool listsEnabled;
    std::string description;
    HBITMAP picture;
  };
  std::vector<Shown> shown;
  OnCompanyPage(
      [&] {
        period = SelectedText(Item(IDC_SYNC_PERIOD));
        time = SelectedText(Item(IDC_SYNC_TIME));
        // The order of the radios fixes the indexes checked below: 0 is PDA initiated, 1 timer, 2
        // manual. The period and time lists belong to the timer method and are enabled for that
        // one alone.
        for (int radio : {IDC_SYNC_PDA_INITIATED, IDC_SYNC_TIMER, IDC_SYNC_MANUAL}) {
          ClickRadio(Item(radio));
          shown.push_back({Enabled(IDC_SYNC_PERIOD) && Enabled(IDC_SYNC_TIME),
                           WindowText(Item(IDC_SYNC_DESCRIPTION)), Picture(IDC_SYNC_PICTURE)});
        }
        // The loop ended on Manual, where the lists are disabled, so the timer method has to be
        // chosen again before a period can be picked.
        ClickRadio(Item(IDC_SYNC_TIMER));
        SelectComboItem(Item(IDC_SYNC_PERIOD), 2);
        // Choosing another period refills the time list. The time is read again and joined to the
        // first reading, which gives "06:00am|on Monday".
        time = time + "|" + SelectedText(Item(IDC_SYNC_TIME));
        ClickButton(Item(IDOK));
      },
      AP_PageCompany::kSyncMethod);
  EXPECT_EQ("Daily", period);
  EXPECT_EQ("06:00am|on Monday", time);
  ASSERT_EQ(3u, shown.size());
  EXPECT_FALSE(shown[0].listsEnabled);
  EXPECT_TRUE(shown[1].listsEnabled);
  EXPECT_FALSE(shown[2].listsEnabled);
  EXPECT_EQ(0u, shown[0].description.find("When using this method, every time the PDA is cradled"));
  EXPECT_EQ(0u, shown[1].description.find("Using this method and the timer settings"));
  EXPECT_EQ(0u, shown[2].description.find("This method is similar to the 'Timer Initiated' method"));
  for (const Shown& s : shown) EXPECT_NE(nullptr, s.picture);
  // List index 2 is stored as period 3, one above its position. The meaning of field 712 follows
  // the period: 21600 was a time of day for the daily period 2, while here 1 stands for "on
  // Monday".
  EXPECT_EQ("3", Stored(700, acme, 711));
  EXPECT_EQ("1", Stored(700, acme, 712));
  EXPECT_EQ("2", Stored(700, acme, 709));
}

// A stored period or time that the Sync Method lists do not offer (the
// demo's --update-soon minute, or a value written by hand) shows no choice,
// and leaving the tab and applying another tab's change keeps it; a time
// chosen there is stored.
TEST_F(CompanyPageInPrivateProgram, SyncMethodKeepsAStoredTimeItCannotShowUntilOneIsChosen) {
  const int32_t acme = AddCompany("Acme", 2);
  const struct {
    int32_t period, interval;
    int chosenTime;  // -1: none chosen
    // In the first case period 1 is offered but 1886 is not among its times, so the time stays
    // blank and 1886 must survive. The second starts the same way and picks list entry 3, which
    // stores 1800. In the third, period 4 is not offered either, so both lists are blank and both
    // numbers must survive.
    const char *shownPeriod, *storedInterval;
  } cases[] = {{1, 1886, -1, "Hourly", "1886"}, {1, 1886, 3, "Hourly", "1800"}, {4, 600, -1, "", "600"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.period) + "/" + std::to_string(c.interval) + " chosen " +
                 std::to_string(c.chosenTime));
    SetSchedule(acme, c.period, c.interval);
    std::string period, time;
    MessageBoxScript boxes;
    OnCompanyPage(
        [&] {
          period = SelectedText(Item(IDC_SYNC_PERIOD));
          time = SelectedText(Item(IDC_SYNC_TIME));
          if (c.chosenTime >= 0) SelectComboItem(Item(IDC_SYNC_TIME), c.chosenTime);
          // Leaving Sync Method and applying from Barcodes is the risky path: a blank list must
          // not be written back as a value. The barcode choice gives Apply something to save.
          ClickTab(Item(IDC_COMPANY_TABS), AP_PageCompany::kBarcodes);
          SelectComboItem(Item(IDC_BARCODE_FIELD), 1);
          ClickButton(Item(IDOK));
        },
        AP_PageCompany::kSyncMethod);
    // No message box is expected, so no answers are scripted and any box that appears is reported
    // with its caption and text.
    for (const MessageBoxRecord& box : boxes.Boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
    EXPECT_EQ(c.shownPeriod, period);
    EXPECT_EQ("", time);
    EXPECT_EQ("1", Stored(700, acme, 713)) << "the Barcodes tab's change applied";
    EXPECT_EQ(std::to_string(c.period), Stored(700, acme, 711));
    EXPECT_EQ(c.storedInterval, Stored(700, acme, 712));
  }
}

// Add attaches the file open in QuickBooks with the new company's settings
// and its company data; the same file again is refused; a same-named file
// of another folder gets a database of its own.
TEST_F(CompanyPageInPrivateProgram, AddAttachesTheOpenCompanyOnce) {
  QS_StoreGenerator::Options options = QS_TestCompany::SmallOptions();
  options.companyName = "Nord & Sons";
  QS_TestCompany nord(options);
  options.companyName = "Twin Trading";
  QS_TestCompany twin(options);  // also "Company.QBW", in another folder
  // The four boxes are the connect prompt for the first Add, the connect prompt and the refusal
  // for the repeated Add, and the connect prompt for the other file. The refusal is therefore at
  // index 2.
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK});
  std::vector<std::string> names;
  std::string address;
  bool tabsShown = false;
  OnCompanyPage([&] {
    OpenInQuickBooks(nord);
    ClickButton(Item(IDC_COMPANY_ADD));
    address = WindowText(Item(IDC_DETAILS_ADDRESS));
    tabsShown = Visible(IDC_COMPANY_TABS) && Visible(IDOK) && Visible(IDC_COMPANY_REMOVE);
    // The environment still names the first file, so this click offers the same company a second
    // time.
    ClickButton(Item(IDC_COMPANY_ADD));
    OpenInQuickBooks(twin);
    ClickButton(Item(IDC_COMPANY_ADD));
    names = ComboTexts(Item(IDC_COMPANY_LIST));
    SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "company-page-details");
  });
  ASSERT_EQ(4u, boxes.Boxes().size());
  EXPECT_EQ("Connect to QuickBooks", boxes.Boxes()[0].caption);
  EXPECT_EQ(0u, boxes.Boxes()[0].text.find("This utility will attach to the currently open QuickBooks company file."));
  EXPECT_EQ("A company with the path\n" + nord.Path() + "\nAlready exists within Melvar\n", boxes.Boxes()[2].text);
  EXPECT_EQ("Melvar Admin", boxes.Boxes()[2].caption);
  EXPECT_EQ((std::vector<std::string>{"Nord & Sons", "Twin Trading"}), names);
  EXPECT_TRUE(tabsShown);
  EXPECT_NE(std::string::npos, address.find("\r\n")) << address;

  // Column 0 is the record id and the rest follow the order of this list, so companies[1][2] is
  // field 705, the database path of the second company.
  const auto companies = Rows(700, {701, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713});
  ASSERT_EQ(2u, companies.size());
  const std::string folder = Folder().c_str();
  // The first company takes the plain file name. For the second, that name is already used in the
  // program folder, so its record id is added: an id of 7 would give Company_7.krv, and the log
  // file follows the same pattern.
  const std::string nordDb = folder + "Company.krv", twinDb = folder + "Company_" + companies[1][0] + ".krv";
  // The time stamp of the last pull is also checked as a number, since a new company must start at
  // 0.
  EXPECT_EQ(0, Number(700, atoi(companies[0][0].c_str()), 707));
  EXPECT_EQ((std::vector<std::string>{nord.Path(), nordDb, folder + "Company.log", "", "Nord & Sons", "1", "2", "2",
                                      "21600", "0"}),
            std::vector<std::string>(companies[0].begin() + 1, companies[0].end()));
  EXPECT_EQ(twin.Path(), companies[1][1]);
  EXPECT_EQ(twinDb, companies[1][2]);
  EXPECT_EQ(folder + "Company_" + companies[1][0] + ".log", companies[1][3]);
  // Each database holds its company's data under the company's record id.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{companies[0][0], "Nord & Sons"}}),
            Rows(1700, {1701, 1709}, QX_Path(nordDb.c_str())));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{companies[1][0], "Twin Trading"}}),
            Rows(1700, {1701, 1709}, QX_Path(twinDb.c_str())));
}

// A company file that reports no name keeps the file's name, after saying
// why.
TEST_F(CompanyPageInPrivateProgram, ACompanyWithoutANameTakesTheFileName) {
  QS_StoreGenerator::Options options = QS_TestCompany::SmallOptions();
  options.companyName = "";
  QS_TestCompany company(options);
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_OK});
  OnCompanyPage([&] {
    OpenInQuickBooks(company);
    ClickButton(Item(IDC_COMPANY_ADD));
  });
  ASSERT_EQ(2u, boxes.Boxes().size());
  EXPECT_EQ(0u, boxes.Boxes()[1].text.find("The company file is not reporting a company name.\n"));
  EXPECT_EQ("Melvar Admin", boxes.Boxes()[1].caption);
  // The name is that of the file without its folder and extension: "Company" from Company.QBW.
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"Company"}}), Rows(700, {708}));
}

// A QuickBooks refusal of the company query asks by its code; Yes retries
// (and succeeds, the fault spent), No drops the new company.
TEST_F(CompanyPageInPrivateProgram, QuickBooksAccessErrorsAskToRetry) {
  QS_TestCompany company;
  const std::string path = company.Path();
  // Each expected text is the beginning of the box's message. Codes 80040418 and 8004041D share
  // one wording, and 80040401, which has no wording of its own here, is reported by its number.
  const struct {
    const char* code;
    std::string text;
  } cases[] = {
      {"8004040A", "The QuickBooks company file:\n'" + path +
                       "'\nis unable to be opened, at this time, by the Melvar applications.\n\nThe reason that the "
                       "QuickBooks file cannot be opened is that the QuickBooks application has a different company "
                       "file open.\n\nPlease open the file\n'" +
                       path + "'\nin QuickBooks and click.\nYES to retry access to QuickBooks.\nNO  to skip this step."},
      {"80040414",
       "MelvarAdmin is not able to access QuickBooks at this time as\nthere is a window or dialog box opened within "
       "QuickBooks.\nClose the dialog box within QuickBooks and click\nYES to retry access to QuickBooks.\nNO  to skip "
       "this step\n"},
      {"80040418", "Company file '" + path +
                       "' is not open in QuickBooks.\n\nPlease open the file in QuickBooks and click.\nYES to retry "
                       "access to QuickBooks.\nNO  to skip this step."},
      {"8004041D", "Company file '" + path +
                       "' is not open in QuickBooks.\n\nPlease open the file in QuickBooks and click.\nYES to retry "
                       "access to QuickBooks.\nNO  to skip this step."},
      {"80040401", "QuickBooks msg [0x80040401]"},
  };
  // Yes runs through all five codes. No stops after the first, because dropping the company does
  // not depend on the code, so there are six rounds in total.
  for (int answer : {QXMB_RESULT_YES, QXMB_RESULT_NO}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.code) + (answer == QXMB_RESULT_YES ? " Yes" : " No"));
      // Each round starts without companies, otherwise those attached by earlier Yes rounds would
      // spoil the counts of 1 and 0 below.
      CleanProgramFolder();
      // The first session only asks which file is open.
      company.Control(std::string("pass: BeginSession 1\nfault: BeginSession ") + c.code + " 1\n");
      // The first answer is for the connect prompt and the second for the access error. The third
      // is there for a further box, which is why the check below asks for at least two boxes and
      // not an exact number.
      MessageBoxScript boxes({QXMB_RESULT_OK, answer, QXMB_RESULT_OK});
      size_t listed = 0;
      OnCompanyPage([&] {
        OpenInQuickBooks(company);
        ClickButton(Item(IDC_COMPANY_ADD));
        listed = ComboTexts(Item(IDC_COMPANY_LIST)).size();
      });
      ASSERT_LE(2u, boxes.Boxes().size());
      EXPECT_EQ("QuickBooks Access Error", boxes.Boxes()[1].caption);
      EXPECT_EQ(0u, boxes.Boxes()[1].text.find(c.text)) << boxes.Boxes()[1].text;
      const bool yes = answer == QXMB_RESULT_YES;
      // After Yes the one scripted fault is used up, so the retry attaches the company. After No
      // neither the list nor the table keeps a trace of it.
      EXPECT_EQ(yes ? 1u : 0u, listed);
      EXPECT_EQ(yes ? 1u : 0u, Rows(700, {701}).size());
      if (answer == QXMB_RESULT_NO) break;  // one code shows the drop
    }
  }
}

// Add while another thread's scope holds the administration database (a
// batch in the midst of its work): the administrator is told the busy text
// once QuickBooks named its file, and nothing of the company is stored,
// not even a record id taken; once the scope let go, Add attaches it.
TEST_F(CompanyPageInPrivateProgram, AddThatMeetsABusyAdministrationDatabaseSaysSoAndStoresNothing) {
  QS_TestCompany company;
  // Add has to run into the claim and give up, so the wait is cut to 10 ms.
  QX_SeamOverride<uint32_t> shortWait(QX_DbClaim::sUiClaimWaitMs, 10);
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_OK, QXMB_RESULT_OK});
  LogCapture log;
  std::vector<MessageBoxRecord> told;
  size_t listedWhileHeld = 0, listed = 0;
  int32_t counterBefore = 0, counterAfter = 0;
  // Reads the counter straight from the control record without taking an id. Field 103 holds the
  // next id to be given out, as the last check shows: the company attached later gets exactly the
  // number read before the first try.
  const auto counter = [] {
    QX_Status status;
    AP_ControlRec control(SvrSchema);
    control.Open(status, PTH_MelvarAdminDbPath());
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return control.GetFieldById(103)->GetInt32();
  };
  OnCompanyPage([&] {
    OpenInQuickBooks(company);
    counterBefore = counter();
    // The scope must belong to another thread and be in place before the click, because the click
    // runs on the thread that owns the page.
    std::unique_ptr<OtherThreadScope> scope = HoldChanged(PTH_MelvarAdminDbPath(), SvrSchema);
    ClickButton(Item(IDC_COMPANY_ADD));
    listedWhileHeld = ComboTexts(Item(IDC_COMPANY_LIST)).size();
    scope->LetGo();
    // Copied before the second Add, so that the connect prompt of that Add is not counted among
    // the boxes of the refused one.
    told = boxes.Boxes();
    counterAfter = counter();
    EXPECT_TRUE(Rows(700, {701}).empty());
    EXPECT_FALSE(QXU_FileExists(Folder() + "Company.krv"));
    ClickButton(Item(IDC_COMPANY_ADD));
    listed = ComboTexts(Item(IDC_COMPANY_LIST)).size();
  });
  ASSERT_EQ(2u, told.size());
  EXPECT_EQ("Connect to QuickBooks", told[0].caption);
  EXPECT_EQ(BusyText(PTH_MelvarAdminDbPath()), told[1].text);
  EXPECT_TRUE(log.Contains("Unable to get control record when adding company " + company.Path()));
  EXPECT_EQ(0u, listedWhileHeld);
  EXPECT_EQ(counterBefore, counterAfter);
  EXPECT_EQ(3u, boxes.Boxes().size()) << "Add once the scope let go asks only to connect";
  EXPECT_EQ(1u, listed);
  EXPECT_EQ((std::vector<std::vector<std::string>>{{std::to_string(counterBefore), company.Path()}}),
            Rows(700, {701, 704}));
}

// A company with two users (one of another company) and conflicts of both
// companies, its databases on disk.
class CompanyRemoveInPrivateProgram : public CompanyPageInPrivateProgram {
 protected:
  // Other is added before Acme, which makes Acme entry 1 of the company list; RemoveAcme relies on
  // that position. Records of both companies are created so that a test can tell what belongs to
  // Acme from what must stay untouched.
  void SetUp() override {
    CompanyPageInPrivateProgram::SetUp();
    mOther = AddCompany("Other", 1);
    mAcme = AddCompany("Acme", 2);
    mAcmeDb = Folder() + "Acme.krv";
    // The content does not matter: the tests look at whether the file is there or gone.
    WriteText(mAcmeDb, "company");
    const QX_Path rep1Db = Folder() + "Acme_Rep1_Palm.krv";
    WriteText(rep1Db, "user");
    // Field 306 names the user's own database, which puts it in the list of files to delete.
    // Fields 307 and 308 tie the user to the company, and 318 gets a nonzero time so that a reset
    // to 0 can be seen.
    mRep1 = AddRow(300, {{305, "Rep1"}, {306, rep1Db.c_str()}, {310, "Acme"}},
                   {{307, mAcme}, {308, mAcme}, {318, 1700000000}});
    mOtherUser = AddRow(300, {{305, "Anne"}, {310, "Other"}}, {{307, mOther}, {308, mOther}});
    // Their number and layout flags cleared, as after a transfer.
    for (int32_t user : {mRep1, mOtherUser}) ClearFlags(user);
    // Two conflicts belong to Acme and one to Other, so the removal prompt must say 2 and one row
    // must remain.
    for (int32_t company : {mAcme, mAcme, mOther}) AddRow(500, {{503, "conflict"}}, {{506, company}});
    // A pull stamped the company.
    QX_Status status;
    QX_Ref<QX_Recordset> companies;
    RS_RsForTableOrderByRecId(companies, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(700), mAcme);
    // A nonzero stamp lets the tests tell a refresh, which sets it to 0, from a refused removal,
    // which must leave 1700000000 in place.
    companies->GetFieldById(707)->SetInt32(1700000000);
    companies->Update(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  // Remove on Acme (the second listed) with the answers; the combo's texts
  // afterwards.
  std::vector<std::string> RemoveAcme(std::deque<int> answers, std::vector<MessageBoxRecord>& boxes) {
    MessageBoxScript script(answers);
    std::vector<std::string> names;
    OnCompanyPage([&] {
      SelectComboItem(Item(IDC_COMPANY_LIST), 1);
      ClickButton(Item(IDC_COMPANY_REMOVE));
      names = ComboTexts(Item(IDC_COMPANY_LIST));
    });
    // The script has to live while the page runs because it answers the boxes. Its records are
    // copied out here, before it goes out of scope.
    boxes = script.Boxes();
    return names;
  }
  // The user flags that ClearFlags resets and Flags reads, in this order. The tests compare
  // against vectors of length 8, so a change to this list has to be made there too.
  static const std::vector<int32_t>& FlagIds() {
    static const std::vector<int32_t> ids = {350, 373, 382, 448, 357, 379, 388, 454};
    return ids;
  }
  static void ClearFlags(int32_t user) {
    QX_Status status;
    QX_Ref<QX_Recordset> users;
    RS_RsForTableOrderByRecId(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(300), user);
    for (int32_t flag : FlagIds()) users->GetFieldById(flag)->SetBool(false);
    users->Update(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
  static std::vector<bool> Flags(int32_t user) {
    std::vector<bool> values;
    QX_Status status;
    QX_Ref<QX_Recordset> users;
    RS_RsForTableOrderByRecId(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(300), user);
    // If the user record could not be opened, the status test stops the field access and every
    // flag reads as false, still giving one value per id.
    for (int32_t flag : FlagIds()) values.push_back(status.Ok() && users->GetFieldById(flag)->GetBool());
    return values;
  }

  int32_t mOther = 0, mAcme = 0, mRep1 = 0, mOtherUser = 0;
  QX_Path mAcmeDb;
};

// OK confirms the deletion and Yes limits it to a refresh: the database files and Acme's conflicts
// go and the company's stamp returns to 0, while the company and its user stay attached. The
// user's flags all turn true, and Other's user and conflict are not touched.
TEST_F(CompanyRemoveInPrivateProgram, RefreshOnlyKeepsTheRecordsAndReloadsEverything) {
  std::vector<MessageBoxRecord> boxes;
  const auto names = RemoveAcme({QXMB_RESULT_OK, QXMB_RESULT_YES}, boxes);
  ASSERT_EQ(2u, boxes.size());
  const std::string folder = Folder().c_str();
  EXPECT_EQ("You are about to delete the Melvar files and records for\n'Acme'\n\n" + folder + "Acme.krv\n" + folder +
                "Acme_Rep1_Palm.krv\nand 2 conflicts.\n\nPressing <OK> will delete these file(s)\nPressing <Cancel> "
                "will abort the deletion of these file(s)",
            boxes[0].text);
  EXPECT_EQ("Zell Technologies Melvar", boxes[0].caption);
  EXPECT_EQ((std::vector<std::string>{"Other", "Acme"}), names);
  EXPECT_FALSE(QXU_FileExists(mAcmeDb));
  EXPECT_FALSE(QXU_FileExists(Folder() + "Acme_Rep1_Palm.krv"));
  EXPECT_EQ(0, Number(700, mAcme, 707));
  EXPECT_EQ(std::to_string(mAcme), Stored(300, mRep1, 307));
  EXPECT_EQ(std::vector<bool>(8, true), Flags(mRep1));
  EXPECT_EQ(std::vector<bool>(8, false), Flags(mOtherUser));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{std::to_string(mOther)}}), Rows(500, {506}));
}

// Answering No to the second question removes the company record as well. Its user survives with
// company fields 307 and 308 at 0, while the user of the other company keeps its values.
TEST_F(CompanyRemoveInPrivateProgram, FullRemovalDetachesTheUsers) {
  std::vector<MessageBoxRecord> boxes;
  const auto names = RemoveAcme({QXMB_RESULT_OK, QXMB_RESULT_NO}, boxes);
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ(0u, boxes[1].text.find("Would you like to just delete the desktop and\npda databases"));
  EXPECT_EQ((std::vector<std::string>{"Other"}), names);
  EXPECT_EQ((std::vector<std::vector<std::string>>{{std::to_string(mOther)}}), Rows(700, {701}));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{std::to_string(mRep1), "0", "0", "", ""},
                                                   {std::to_string(mOtherUser), std::to_string(mOther),
                                                    std::to_string(mOther), "", "Other"}}),
            Rows(300, {301, 307, 308, 306, 310}));
  // The setup stored 1700000000 here, so 0 shows that the removal reset it.
  EXPECT_EQ(0, Number(300, mRep1, 318));
  EXPECT_EQ(std::vector<bool>(8, true), Flags(mRep1));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{std::to_string(mOther)}}), Rows(500, {506}));
}

// While the databases are busy, or while a file cannot go, nothing changes.
TEST_F(CompanyRemoveInPrivateProgram, BusyDatabasesOrAHeldFileChangeNothing) {
  // Taken before any attempt, so the three refusals below can be checked against the same starting
  // state at the end.
  const auto before = Rows(300, {301, 307, 308, 306, 310});
  const auto flagsBefore = Flags(mRep1);
  {
    SCOPED_TRACE("DbLock");
    // The box offers a retry while the lock is held; Cancel ends the attempt after one box.
    MessageBoxScript script({QXMB_RESULT_CANCEL});
    OnCompanyPage([&] {
      mRegistry->Set("DbLock", "MelvarAdmin");
      SelectComboItem(Item(IDC_COMPANY_LIST), 1);
      ClickButton(Item(IDC_COMPANY_REMOVE));
    });
    // The lock is removed before the next block, which has to meet a running chain and not this
    // registry value.
    mRegistry->Remove("DbLock");
    ASSERT_EQ(1u, script.Boxes().size());
    EXPECT_EQ("Databases In Use", script.Boxes()[0].caption);
    EXPECT_EQ("Process MelvarAdmin is seems to be accessing the databases.\n\nClick OK if you wish to retry.",
              script.Boxes()[0].text);
  }
  {
    SCOPED_TRACE("a chain running");
    MessageBoxScript script({QXMB_RESULT_CANCEL});
    OnCompanyPage([&] {
      // A round trip of the other company: it takes no DbLock.
      AP_App::GetApp()->StartRoundTrip(mOther, mOtherUser);
      // Starting the round trip queues the work; polling once gives the chain the chance to take
      // it up and become active before Remove is clicked.
      AP_App::GetApp()->GetBatchChain().Poll();
      SelectComboItem(Item(IDC_COMPANY_LIST), 1);
      // Clicked only while the chain is active, since a Remove on an idle program could go ahead.
      // If the chain never became active, the missing "Databases In Use" box fails the test.
      if (AP_App::GetApp()->GetBatchChain().IsActive()) ClickButton(Item(IDC_COMPANY_REMOVE));
    });
    const auto boxes = script.Boxes();
    EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(),
                            [](const MessageBoxRecord& box) { return box.caption == "Databases In Use"; }));
  }
  {
    SCOPED_TRACE("held");
    // Keeps Acme's database file held through the whole removal attempt. Both questions are
    // answered as for a full removal, and the third box reports the file that could not go.
    HeldFile held(mAcmeDb);
    std::vector<MessageBoxRecord> boxes;
    RemoveAcme({QXMB_RESULT_OK, QXMB_RESULT_NO, QXMB_RESULT_OK}, boxes);
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ("Company Remove Failed", boxes[2].caption);
    EXPECT_NE(std::string::npos, boxes[2].text.find(mAcmeDb.c_str())) << boxes[2].text;
  }
  EXPECT_TRUE(QXU_FileExists(mAcmeDb));
  EXPECT_EQ(before, Rows(300, {301, 307, 308, 306, 310}));
  EXPECT_EQ(flagsBefore, Flags(mRep1));
  // Both companies and all three conflicts remain, as do the users' fields and flags, so a failure
  // at a file must come before any record is changed.
  EXPECT_EQ(3u, Rows(500, {506}).size());
  EXPECT_EQ(2u, Rows(700, {701}).size());
  EXPECT_EQ(1700000000, Number(700, mAcme, 707));
}

// Commit Changes refuses a pending edit, stops at No to the full refresh,
// and otherwise queues the company's batch and shows the Status tab.
TEST_F(CompanyPageInPrivateProgram, CommitChangesStartsTheBatchOnlyWhenAllowed) {
  AddCompany("Acme", 2);
  struct Outcome {
    std::vector<MessageBoxRecord> boxes;
    bool started = true, forceChecked = true;
    int mainTab = -1;
  };
  // Runs the program once per call. edit leaves an unapplied change on the tab, force ticks the
  // full refresh box, and answers are given to the message boxes in order.
  const auto commit = [&](std::deque<int> answers, bool edit, bool force) {
    Outcome outcome;
    MessageBoxScript script(answers);
    OnCompanyPage(
        [&] {
          if (edit) ClickRadio(Item(IDC_SYNC_MANUAL));
          if (force) ClickRadio(Item(IDC_SYNC_FORCE_REFRESH));
          ClickButton(Item(IDC_SYNC_COMMIT));
          AP_BatchChain& chain = AP_App::GetApp()->GetBatchChain();
          // The batch may still wait in the queue or may already have been taken up by the chain,
          // so either state counts as started.
          outcome.started = chain.QueuedCount() > 0 || chain.IsActive();
          outcome.mainTab = AP_App::GetMainFrame()->GetTabCtrl().GetCurSel();
          // Without the force option the check box is not read, and forceChecked keeps its initial
          // true.
          if (!force) return;
          outcome.forceChecked = Checked(IDC_SYNC_FORCE_REFRESH);
        },
        AP_PageCompany::kSyncMethod);
    outcome.boxes = script.Boxes();
    return outcome;
  };
  Outcome pending = commit({}, true, false);
  ASSERT_EQ(1u, pending.boxes.size());
  EXPECT_EQ("You must apply any changes before running a sync.", pending.boxes[0].text);
  EXPECT_FALSE(pending.started);

  Outcome declined = commit({QXMB_RESULT_NO}, false, true);
  ASSERT_EQ(1u, declined.boxes.size());
  EXPECT_EQ(0u, declined.boxes[0].text.find("The check box option 'Force Full Refresh' is checked."));
  EXPECT_FALSE(declined.started);
  // Saying No also clears the check box, so a later commit does not ask again for a full refresh
  // that was declined.
  EXPECT_FALSE(declined.forceChecked);

  Outcome started = commit({}, false, false);
  EXPECT_TRUE(started.boxes.empty());
  EXPECT_TRUE(started.started);
  EXPECT_EQ(AP_MainFrame::kTabStatus, started.mainTab);
}

// Apply writes the page's edits only (a pull's stamp since the page read the
// record stays); while a batch holds the databases it refuses and the edits
// stay, also when the administrator leaves the tab.
TEST_F(CompanyPageInPrivateProgram, ApplyWritesTheEditsOnlyAndRefusesWhileBusy) {
  const int32_t acme = AddCompany("Acme", 2);
  // The answers follow the order of events: OK to the busy message from Apply, Yes to saving when
  // the User tab is clicked, and OK to the busy message that this save meets.
  MessageBoxScript boxes({QXMB_RESULT_OK, QXMB_RESULT_YES, QXMB_RESULT_OK});
  bool modifiedAfterApply = false, modifiedAfterLeaving = false, applied = false;
  int mainTab = -1;
  OnCompanyPage(
      [&] {
        // The edit is made before the stamp is written through a separate recordset, so the page
        // still holds the record as it was when Apply runs.
        ClickRadio(Item(IDC_RES_MANUAL));
        // A pull stamps the company while the page shows it.
        QX_Status status;
        QX_Ref<QX_Recordset> companies;
        RS_RsForTableOrderByRecId(companies, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(700), acme);
        companies->GetFieldById(707)->SetInt32(1700000000);
        companies->Update(status);
        ClickButton(Item(IDOK));
        applied = !Page().IsModified();

        // A second edit is needed because the first has been applied; with nothing changed there
        // would be nothing to refuse.
        ClickRadio(Item(IDC_RES_PDA_WINS));
        mRegistry->Set("DbLock", "MelvarAdmin");
        ClickButton(Item(IDOK));
        modifiedAfterApply = Page().IsModified();
        // Leaving with a pending edit asks to save. Saving fails because of the lock, so the frame
        // stays on the Company tab and the edit is kept.
        ClickTab(AP_App::GetMainFrame()->GetTabCtrl().GetHandle(), AP_MainFrame::kTabUser);
        modifiedAfterLeaving = Page().IsModified();
        mainTab = AP_App::GetMainFrame()->GetTabCtrl().GetCurSel();
      },
      AP_PageCompany::kSyncRes);
  mRegistry->Remove("DbLock");
  EXPECT_TRUE(applied);
  EXPECT_EQ(1700000000, Number(700, acme, 707));
  // 4 is the stored value of the manual choice applied first. It also shows that the later PDA
  // choice, refused twice, was not written.
  EXPECT_EQ(4, Number(700, acme, 710));
  QX_String busy;
  // Builds the expected text from the program's own message key, so the test does not repeat the
  // wording.
  QXU_MsgFormat(busy, "ERR_SYNC_IN_PROGRESS", nullptr);
  ASSERT_EQ(3u, boxes.Boxes().size());
  EXPECT_EQ(busy.c_str(), boxes.Boxes()[0].text);
  EXPECT_EQ("The current record has changed, do you wish to save the changes?", boxes.Boxes()[1].text);
  EXPECT_EQ(busy.c_str(), boxes.Boxes()[2].text);
  EXPECT_TRUE(modifiedAfterApply);
  EXPECT_TRUE(modifiedAfterLeaving);
  EXPECT_EQ(AP_MainFrame::kTabCompany, mainTab);
}

// The address lines: the postal code follows the state, or the city when
// there is no state.
TEST(AP_PageCompanyDetails, TheAddressPutsThePostalCodeAfterTheLastFilledLine) {
  const struct {
    const char *street, *city, *state, *postal, *country, *shown;
  } cases[] = {
      {"1 Main St", "Springfield", "IL", "62701", "US", "1 Main St\r\nSpringfield\r\nIL, 62701\r\nUS"},
      {"1 Main St", "Oslo", "", "0150", "Norway", "1 Main St\r\nOslo, 0150\r\nNorway"},
      {"", "", "", "", "", "\r\n"},
  };
  // In the first case the postal code joins the state line, "IL, 62701"; in the second there is no
  // state and it joins the city, "Oslo, 0150". The country follows on a line of its own.
  for (const auto& c : cases)
    EXPECT_EQ(c.shown, std::string(AP_PageCompanyDetails::AddressText(c.street, c.city, c.state, c.postal, c.country)
                                       .c_str()));
}

// A picture of each tab with a company added from QuickBooks, and of each
// choice of Sync Method and Sync Res with its own bitmap and text.
TEST_F(CompanyPageInPrivateProgram, EachTabAndChoiceIsPictured) {
  QS_StoreGenerator::Options options = QS_TestCompany::SmallOptions();
  options.companyName = "Demo Company";
  QS_TestCompany company(options);
  MessageBoxScript boxes({QXMB_RESULT_OK});
  std::string address;
  std::vector<std::string> descriptions;
  std::vector<HBITMAP> pictures;
  OnCompanyPage([&] {
    OpenInQuickBooks(company);
    ClickButton(Item(IDC_COMPANY_ADD));
    HWND window = AP_App::GetMainFrame()->GetHandle();
    address = WindowText(Item(IDC_DETAILS_ADDRESS));
    SaveWindowScreenshot(window, "company-page-Details");
    ClickTab(Item(IDC_COMPANY_TABS), AP_PageCompany::kBarcodes);
    SaveWindowScreenshot(window, "company-page-Barcodes");
    // The rows must stay in the same order as the starts array below, because descriptions are
    // compared by index.
    const struct {
      int tab, radio, description, picture;
      const char* name;
    } choices[] = {
        {AP_PageCompany::kSyncMethod, IDC_SYNC_MANUAL, IDC_SYNC_DESCRIPTION, IDC_SYNC_PICTURE, "SyncMethod-Manual"},
        {AP_PageCompany::kSyncMethod, IDC_SYNC_PDA_INITIATED, IDC_SYNC_DESCRIPTION, IDC_SYNC_PICTURE,
         "SyncMethod-PdaInitiated"},
        {AP_PageCompany::kSyncMethod, IDC_SYNC_TIMER, IDC_SYNC_DESCRIPTION, IDC_SYNC_PICTURE, "SyncMethod-Timer"},
        {AP_PageCompany::kSyncRes, IDC_RES_QUICKBOOKS_WINS, IDC_RES_DESCRIPTION, IDC_RES_PICTURE,
         "SyncRes-QuickBooksWins"},
        {AP_PageCompany::kSyncRes, IDC_RES_PDA_WINS, IDC_RES_DESCRIPTION, IDC_RES_PICTURE, "SyncRes-PdaWins"},
        {AP_PageCompany::kSyncRes, IDC_RES_MANUAL, IDC_RES_DESCRIPTION, IDC_RES_PICTURE, "SyncRes-Manual"},
    };
    for (const auto& choice : choices) {
      ClickTab(Item(IDC_COMPANY_TABS), choice.tab);
      ClickRadio(Item(choice.radio));
      // Description and picture are collected right after the click, since the next choice on the
      // same tab replaces both.
      descriptions.push_back(WindowText(Item(choice.description)));
      pictures.push_back(Picture(choice.picture));
      SaveWindowScreenshot(window, (std::string("company-page-") + choice.name).c_str());
    }
    // The radio clicks left unapplied edits. Cancel drops them before the program ends, so no
    // question about saving comes up, for which no answer is scripted.
    ClickButton(Item(IDCANCEL));
  });
  EXPECT_EQ("11 Market Street\r\nSpringfield\r\nCA, 90001\r\n", address);
  const char* const starts[] = {
      "This method is similar to the 'Timer Initiated' method",
      "When using this method, every time the PDA is cradled",
      "Using this method and the timer settings",
      "During a sync, conflicts can occur if the same information has been updated in QuickBooks and on the PDA. "
      "With this setting the information within QuickBooks will be chosen as the correct entry.",
      "During a sync, conflicts can occur if the same information has been updated in QuickBooks and on the PDA. "
      "With this setting the information from the PDA will be chosen as the correct entry.",
      "During a sync, conflicts can occur if the same information has been updated in QuickBooks and on the PDA. "
      "With this setting an entries are made in the conflicts list which are resolved manually.",
  };
  // Stops the test if a choice is missing; the loop below indexes starts and pictures by the
  // position in descriptions.
  ASSERT_EQ(6u, descriptions.size());
  for (size_t i = 0; i < descriptions.size(); ++i) {
    EXPECT_EQ(0u, descriptions[i].find(starts[i])) << descriptions[i];
    EXPECT_NE(nullptr, pictures[i]) << starts[i];
  }
}
