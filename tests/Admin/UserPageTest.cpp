// The User page and the discovery of device users in the real program's
// start-up, driven as the administrator drives them: the users the
// desktop synchronisation libraries of the program folder list are added,
// reactivated or offered for removal; the page lists the users, saves a
// user with its company and user database, and rebuilds a user's data.
// Each case runs in a private copy of the test program, whose folder holds
// the stand-in libraries a case installs.
#include "AP_App.h"
#include "AP_ControlRec.h"
#include "AP_MainFrame.h"
#include "AP_PageUser.h"
#include "AP_Path.h"
#include "AP_ResourceIds.h"
#include "AP_Schema.h"
#include "AP_UserDefaults.h"
#include "AdminAppRun.h"
#include "AdminPageTest.h"
#include "AP_DbUtility.h"
#include "DemoSeed.h"
#include "DialogDriver.h"
#include "GuiTest.h"
#include "MessagePump.h"
#include "ProgramProcess.h"
#include "ProgramRegistry.h"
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

struct StoredUser {
  int32_t recId;
  std::string name;
  int32_t pdaType;
  std::string magic;
  std::string file;
  int32_t company, companyPda;
  std::string companyName;
};

void WriteText(const QX_Path& path, const std::string& text) {
  std::ofstream(path.c_str(), std::ios::binary) << text;
}

class UserPageInPrivateProgram : public AdminPageTest {
 protected:
  static QX_Path Folder() { return PTH_ProgramFolder(); }

  // The ActiveSync stand-in with its partnerships ("<id> <name>" lines).
  static void InstallActiveSync(const std::string& profiles) {
    ASSERT_TRUE(CopyFileA(MELVAR_STANDINS_DIR "\\CEUTIL.dll", (Folder() + "CEUTIL.DLL").c_str(), FALSE));
    WriteText(Folder() + "CeUtilProfiles.txt", profiles);
  }

  // The HotSync stand-in with its users file.
  static void InstallHotSync(const std::string& users) {
    ASSERT_TRUE(CopyFileA(MELVAR_STANDINS_DIR "\\Instaide.dll", (Folder() + "Instaide.dll").c_str(), FALSE));
    WriteText(Folder() + "InstaideUsers.txt", users);
  }

  int32_t AddCompany(const char* name, int32_t syncMethod) {
    QX_Status status;
    const int32_t recId = DemoAddCompany(status, Folder(), name, QX_Path((std::string("C:\\QB\\") + name + ".QBW").c_str()),
                                         syncMethod, 1, 0);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return recId;
  }

  // A user as discovery adds one, with its number and layout flags cleared
  // and a default inventory item account; company 0 is none.
  int32_t StoreUser(const char* name, int32_t pdaType, const char* magic = "", const std::string& file = "",
                    int32_t company = 0) {
    if (!QXU_FileExists(PTH_MelvarAdminDbPath())) AddCompany("Seed", 1);  // makes the administration database
    QX_Status status;
    QX_Ref<QX_Recordset> users;
    RS_RsForTable(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(300), 301);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    if (!status.Ok()) return 0;
    users->AddNew(status);
    SetNewUserDefaults(*users->GetRecord(), name, pdaType);
    SetUserPermissionDefaults(*users->GetRecord());
    AP_ControlRec control(SvrSchema);
    control.Open(status, PTH_MelvarAdminDbPath());
    const int32_t recId = control.NextRecId(status);
    users->GetFieldById(301)->SetInt32(recId);
    users->GetFieldById(313)->SetString(magic);
    users->GetFieldById(306)->SetString(file.c_str());
    users->GetFieldById(307)->SetInt32(company);
    users->GetFieldById(412)->SetString("Inventory");
    for (int32_t flag : {350, 373, 382, 448, 357, 379, 388, 454}) users->GetFieldById(flag)->SetBool(false);
    users->Update(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
    return recId;
  }

  static std::vector<StoredUser> Users() {
    std::vector<StoredUser> found;
    QX_Status status;
    QX_Ref<QX_Recordset> users;
    RS_RsForTable(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(300), 301);
    if (!status.Ok()) return found;
    const int32_t count = users->Count(status);
    users->MoveFirst(status);
    for (int32_t i = 0; i < count && status.Ok(); ++i, users->MoveNext(status)) {
      auto text = [&](int32_t field) { return std::string(users->GetFieldById(field)->GetString().c_str()); };
      auto number = [&](int32_t field) { return users->GetFieldById(field)->GetInt32(); };
      found.push_back({number(301), text(305), number(317), text(313), text(306), number(307), number(308), text(310)});
    }
    return found;
  }
  static QX_String StoredText(int32_t recId, int32_t field) {
    QX_Status status;
    QX_Ref<QX_Recordset> users;
    RS_RsForTableOrderByRecId(users, status, PTH_MelvarAdminDbPath(), SvrSchema.FindTable(300), recId);
    QX_String text("<none>");
    if (status.Ok()) users->GetFieldById(field)->GetAsString(text, true);
    return text;
  }
  static int32_t StoredNumber(int32_t recId, int32_t field) { return atoi(StoredText(recId, field).c_str()); }

  // The program on the User tab.
  void OnUserPage(const std::function<void()>& steps) {
    RunProgram([&] {
      ClickTab(Tabs(), AP_MainFrame::kTabUser);
      if (!PumpUntil([] { return Item(IDC_USER_LIST) != nullptr; }, 5000)) {
        ADD_FAILURE() << "the User page did not open";
        return;
      }
      steps();
    });
  }

  static HWND Tabs() { return GetDlgItem(AP_App::GetMainFrame()->GetChildDialog(), IDC_MAIN_TABS); }
  static AP_PageUser& Page() { return AP_App::GetMainFrame()->GetPageUser(); }
  static std::vector<std::string> ListedUsers() { return ComboTexts(Item(IDC_USER_LIST)); }
  static std::string SelectedUser() {
    HWND list = Item(IDC_USER_LIST);
    const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    char text[256] = "";
    if (selected >= 0) SendMessageA(list, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
    return text;
  }
  static bool Visible(int id) { return IsWindowVisible(Item(id)) != FALSE; }
  static bool Enabled(int id) { return IsWindowEnabled(Item(id)) != FALSE; }
  // What a sub-page does when the administrator edits a field.
  static void Edit(int32_t field, const std::function<void(QX_FieldValue&)>& change) {
    change(*Page().GetUserRecordset()->GetFieldById(field));
    Page().SetModified(true);
  }
  // Picks the company on the Settings sub-tab, which the page opens on.
  static void ChooseCompany(int32_t recId) {
    HWND companies = Item(IDC_USERSET_COMPANY);
    const int count = static_cast<int>(SendMessageA(companies, CB_GETCOUNT, 0, 0));
    for (int entry = 0; entry < count; ++entry)
      if (SendMessageA(companies, CB_GETITEMDATA, entry, 0) == recId) return SelectComboItem(companies, entry);
    ADD_FAILURE() << "no company " << recId << " on the Settings sub-tab";
  }
};

// Discovery against the ActiveSync partnerships (Anne) and the HotSync
// users: which users it adds, reactivates, keeps and asks about.
TEST_F(UserPageInPrivateProgram, DiscoveryFollowsTheSynchronisationLibraries) {
  struct Case {
    const char* what;
    const char* hotSync;  // the HotSync users file; null: no HotSync library
    std::vector<std::pair<std::string, int32_t>> stored;  // name, type; "-" prefix: removed
    const char* inactiveUsers;
    std::deque<int> answers;
    std::vector<std::string> expected;  // "name type magic", in record order
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"a new partnership", nullptr, {}, nullptr, {}, {"Anne 2 "}, {}},
      {"another case is another user", nullptr, {{"anne", 2}}, nullptr, {QXMB_RESULT_NO}, {"anne 2 ", "Anne 2 "},
       {"anne"}},
      {"a removed user listed again", nullptr, {{"-Anne", 2}}, nullptr, {}, {"Anne 2 "}, {}},
      {"a known name keeps its type", nullptr, {{"Anne", 1}}, nullptr, {}, {"Anne 1 "}, {}},
      {"Leave asks nothing", nullptr, {{"Bob", 2}}, "Leave", {}, {"Bob 2 ", "Anne 2 "}, {}},
      {"Yes removes", nullptr, {{"Bob", 2}, {"Carl", 2}}, nullptr, {QXMB_RESULT_YES, QXMB_RESULT_YES}, {"Anne 2 "},
       {"Bob", "Carl"}},
      {"a Palm user without the Palm library is kept", nullptr, {{"Rep1", 1}}, nullptr, {}, {"Rep1 1 ", "Anne 2 "},
       {}},
      {"a HotSync user", "Rep1\r\n", {}, nullptr, {}, {"Rep1 1 ", "Anne 2 "}, {}},
      {"another case is another Palm user", "Rep1\r\n", {{"rep1", 1}}, nullptr, {QXMB_RESULT_NO},
       {"rep1 1 ", "Rep1 1 ", "Anne 2 "}, {"rep1"}},
      {"a Palm user HotSync no longer lists", "", {{"Rep9", 1}}, nullptr, {QXMB_RESULT_YES}, {"Anne 2 "}, {"Rep9"}},
      {"a PocketPC user only HotSync lists", "Rep1\r\n", {{"Rep1", 2}}, nullptr, {QXMB_RESULT_NO},
       {"Rep1 2 ", "Anne 2 "}, {"Rep1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CleanProgramFolder();
    mRegistry->Remove("InactiveUsers");
    if (c.inactiveUsers) mRegistry->Set("InactiveUsers", c.inactiveUsers);
    // An id the library uses for no profile, and a profile whose name
    // cannot be read.
    InstallActiveSync("ffffffff Ghost\n0000002a Anne\n0000002b\n");
    DeleteFileA((Folder() + "Instaide.dll").c_str());
    if (c.hotSync) InstallHotSync(c.hotSync);
    for (const auto& user : c.stored) {
      const bool removed = user.first[0] == '-';
      StoreUser(user.first.c_str() + (removed ? 1 : 0), user.second, removed ? "Removed" : "");
    }
    MessageBoxScript boxes(c.answers);
    LogCapture log;
    RunProgram(nullptr);
    std::vector<std::string> users;
    for (const StoredUser& user : Users())
      users.push_back(user.name + " " + std::to_string(user.pdaType) + " " + user.magic);
    EXPECT_EQ(c.expected, users);
    std::vector<std::string> asked;
    for (const auto& box : boxes.Boxes()) {
      EXPECT_EQ("Melvar Admin Msg", box.caption);
      const std::string tail =
          "' seems unknown to ActiveSync or HotSync.\nIs it ok for MelvarAdmin to remove this user?";
      const size_t end = box.text.find(tail);
      EXPECT_TRUE(box.text.find("User '") == 0 && end != std::string::npos) << box.text;
      if (end != std::string::npos) asked.push_back(box.text.substr(6, end - 6));
    }
    EXPECT_EQ(c.asked, asked);
    EXPECT_EQ(!c.hotSync || !*c.hotSync, log.Contains("There are no Palm PDA users defined"));
    // Every name not stored before is logged as added.
    for (const std::string& user : c.expected) {
      const std::string name = user.substr(0, user.find(' '));
      const bool stored = std::any_of(c.stored.begin(), c.stored.end(), [&](const std::pair<std::string, int32_t>& s) {
        return s.first == name || s.first == "-" + name;
      });
      EXPECT_EQ(!stored, log.Contains("User '" + name + "' automatically added")) << name;
    }
    EXPECT_FALSE(log.Contains("Ghost"));
  }
}

TEST_F(UserPageInPrivateProgram, DiscoveryAddsAUserWithItsDefaultsAndLogsIt) {
  InstallActiveSync("00000001 Anne\n");
  LogCapture log;
  RunProgram(nullptr);
  const std::vector<StoredUser> users = Users();
  ASSERT_EQ(1u, users.size());
  EXPECT_EQ("Anne", users[0].name);
  EXPECT_EQ(2, users[0].pdaType);
  EXPECT_GT(users[0].recId, 1) << "a record id from the control record";
  EXPECT_EQ("", users[0].file);
  EXPECT_TRUE(log.Contains("User 'Anne' automatically added"));
}

// Discovery beside another thread's scope that holds the administration
// database: a new user that meets it busy is logged as not added, with the
// busy text, and is not stored; the user after it, tried once the scope
// let go, is stored and logged as added. The next start adds whoever is
// left out.
TEST_F(UserPageInPrivateProgram, DiscoveryLogsEachUserItCouldNotStoreAndOnlyTheStoredAsAdded) {
  InstallActiveSync("00000001 Anne\n00000002 Bob\n");
  QX_SeamOverride<uint32_t> shortWait(QX_DbClaim::sUiClaimWaitMs, 10);
  std::unique_ptr<OtherThreadScope> scope;
  // The Palm pass (no library) ends before the users are sought; Anne's
  // outcome, whatever it is, lets the scope go.
  LogCapture log([&](const std::string& line) {
    if (line.find("There are no Palm PDA users defined") != std::string::npos)
      scope = HoldChanged(PTH_MelvarAdminDbPath(), SvrSchema);
    if (line.find("User 'Anne'") != std::string::npos && scope) scope->LetGo();
  });
  RunProgram(nullptr);
  ASSERT_TRUE(scope) << "the Palm pass was not logged";
  scope.reset();
  const auto storedNames = [] {
    std::vector<std::string> names;
    for (const StoredUser& user : Users()) names.push_back(user.name);
    return names;
  };
  const std::vector<std::string> stored = storedNames();
  const std::string lines = testing::PrintToString(log.Lines());
  EXPECT_EQ(stored.end(), std::find(stored.begin(), stored.end(), "Anne"));
  EXPECT_TRUE(log.Contains("User 'Anne' not added: " + BusyText(PTH_MelvarAdminDbPath()))) << lines;
  // Bob was tried after the scope let go: Anne's failure is not his, and
  // closed nothing he needs.
  EXPECT_FALSE(log.Contains("User 'Bob' not added: " + BusyText(PTH_MelvarAdminDbPath()))) << lines;
  EXPECT_NE(stored.end(), std::find(stored.begin(), stored.end(), "Bob")) << lines;
  for (const std::string name : {"Anne", "Bob"}) {
    const bool added = std::find(stored.begin(), stored.end(), name) != stored.end();
    EXPECT_EQ(added, log.Contains("User '" + name + "' automatically added")) << name << lines;
    EXPECT_EQ(!added, log.Contains("User '" + name + "' not added: ")) << name << lines;
  }

  LogCapture next;
  RunProgram(nullptr);
  std::vector<std::string> after = storedNames();
  std::sort(after.begin(), after.end());
  EXPECT_EQ((std::vector<std::string>{"Anne", "Bob"}), after);
  EXPECT_TRUE(next.Contains("User 'Anne' automatically added"));
}

// Yes to every question removes each unknown user and its database once; a
// database the record places outside the program folder stays.
TEST_F(UserPageInPrivateProgram, RemovingUnknownUsersDeletesOnlyTheirDatabasesInTheProgramFolder) {
  InstallActiveSync("00000001 Anne\n");
  char temp[MAX_PATH] = "";
  GetTempPathA(sizeof temp, temp);
  const QX_Path outside = QX_Path(temp) + "MelvarOutside_Dave_CE.krv";
  const QX_Path bob = Folder() + "Co_Bob_CE.krv", carl = Folder() + "Co_Carl_CE.krv";
  for (const QX_Path& file : {outside, bob, carl}) WriteText(file, "data");
  StoreUser("Bob", 2, "", bob.c_str());
  StoreUser("Anne", 2);
  StoreUser("Carl", 2, "", carl.c_str());
  StoreUser("Dave", 2, "", outside.c_str());
  MessageBoxScript boxes({QXMB_RESULT_YES, QXMB_RESULT_YES, QXMB_RESULT_YES});
  LogCapture log;
  RunProgram(nullptr);
  std::vector<std::string> asked;
  for (const auto& box : boxes.Boxes()) asked.push_back(box.text.substr(0, box.text.find("' seems")));
  EXPECT_EQ((std::vector<std::string>{"User 'Bob", "User 'Carl", "User 'Dave"}), asked);
  const std::vector<StoredUser> users = Users();
  ASSERT_EQ(1u, users.size());
  EXPECT_EQ("Anne", users[0].name);
  EXPECT_FALSE(QXU_FileExists(bob));
  EXPECT_FALSE(QXU_FileExists(carl));
  EXPECT_TRUE(QXU_FileExists(outside));
  EXPECT_TRUE(log.Contains(std::string("User database file: '") + outside.c_str() + "' could not be removed"));
  QX_Status ignored;
  QXU_FileDelete(ignored, outside);
}

TEST_F(UserPageInPrivateProgram, WithoutLibrariesNothingIsAsked) {
  StoreUser("Rep1", 1);
  StoreUser("Anne", 2);
  MessageBoxScript boxes;
  LogCapture log;
  RunProgram(nullptr);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(2u, Users().size());
  EXPECT_TRUE(log.Contains("There are no Palm PDA users defined"));
  EXPECT_TRUE(log.Contains("There are no CE PDA users defined"));
}

// The list and the two modes of the page.
TEST_F(UserPageInPrivateProgram, ThePageListsUsersOrShowsItsEmptyMode) {
  bool emptyList = false, tabsShown = true, applyShown = true;
  OnUserPage([&] {
    emptyList = ListedUsers().empty();
    tabsShown = Visible(IDC_USER_TABS);
    applyShown = Visible(IDOK) || Visible(IDCANCEL);
    SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "user-page-empty");
  });
  EXPECT_TRUE(emptyList);
  EXPECT_FALSE(tabsShown);
  EXPECT_FALSE(applyShown);

  StoreUser("Rep1", 1);
  StoreUser("Gone", 2, "Removed");
  StoreUser("Anne", 2);
  const int32_t damaged = StoreUser("Odd", 7);
  (void)damaged;
  std::vector<std::string> listed, titles;
  std::string selected;
  bool applyEnabled = true;
  OnUserPage([&] {
    listed = ListedUsers();
    selected = SelectedUser();
    tabsShown = Visible(IDC_USER_TABS);
    applyShown = Visible(IDOK) && Visible(IDCANCEL);
    applyEnabled = Enabled(IDOK);
    titles = TabTitles(Item(IDC_USER_TABS));
    SaveWindowScreenshot(AP_App::GetMainFrame()->GetHandle(), "user-page-edit");
  });
  EXPECT_EQ((std::vector<std::string>{"Rep1 (Palm)", "Anne (CE)", "Odd (Unknown)"}), listed);
  EXPECT_EQ("Rep1 (Palm)", selected);
  EXPECT_TRUE(tabsShown);
  EXPECT_TRUE(applyShown);
  EXPECT_FALSE(applyEnabled);
  EXPECT_EQ((std::vector<std::string>{"Settings", "Customer", "Vendor", "Items", "Invoice", "Credit Memo", "Estimate",
                                      "Purchase Order"}),
            titles);
}

// Changing only the invoice number flags it alone.
TEST_F(UserPageInPrivateProgram, ApplyFlagsTheChangedNumberOnly) {
  const int32_t anne = StoreUser("Anne", 2);
  MessageBoxScript boxes;
  bool appliedClean = false;
  OnUserPage([&] {
    Edit(381, [](QX_FieldValue& v) { v.SetInt32(v.GetInt32() + 5); });
    ClickButton(Item(IDOK));
    appliedClean = !Page().IsModified();
  });
  EXPECT_TRUE(appliedClean);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(1, StoredNumber(anne, 382));
  for (int32_t flag : {373, 350, 448}) EXPECT_EQ(0, StoredNumber(anne, flag)) << flag;
}

// A company assigned: the user database beside the company's, named
// safely and uniquely.
TEST_F(UserPageInPrivateProgram, AssigningACompanyCreatesTheUserDatabase) {
  const int32_t company = AddCompany("Acme", 1);
  const int32_t upper = StoreUser("Rep1", 1);
  const int32_t lower = StoreUser("rep1", 1);
  const int32_t colon = StoreUser("A:B", 2);
  MessageBoxScript boxes;
  OnUserPage([&] {
    for (int entry = 0; entry < 3; ++entry) {
      SelectComboItem(Item(IDC_USER_LIST), entry);
      ChooseCompany(company);
      ClickButton(Item(IDOK));
    }
  });
  EXPECT_TRUE(boxes.Boxes().empty());
  const std::string folder = Folder().c_str();
  const struct {
    int32_t recId;
    std::string file;
  } expected[] = {{upper, folder + "Acme_Rep1_Palm.krv"},
                  {lower, folder + "Acme_rep1_Palm_" + std::to_string(lower) + ".krv"},
                  {colon, folder + "Acme_A_B_CE.krv"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.file);
    EXPECT_EQ(e.file, StoredText(e.recId, 306).c_str());
    EXPECT_TRUE(QXU_FileExists(QX_Path(e.file.c_str())));
    EXPECT_EQ(company, StoredNumber(e.recId, 307));
    EXPECT_EQ(company, StoredNumber(e.recId, 308));
    EXPECT_EQ("Acme", std::string(StoredText(e.recId, 310).c_str()));
  }
}

// Moving a user with a database to another company asks first.
TEST_F(UserPageInPrivateProgram, ChangingTheCompanyAsksBeforeRemovingTheOldDatabase) {
  for (int answer : {QXMB_RESULT_NO, QXMB_RESULT_YES}) {
    SCOPED_TRACE(answer == QXMB_RESULT_YES ? "Yes" : "No");
    CleanProgramFolder();
    const int32_t acme = AddCompany("Acme", 1), beta = AddCompany("Beta", 1);
    const QX_Path old = Folder() + "Acme_Anne_CE.krv";
    const int32_t anne = StoreUser("Anne", 2, "", old.c_str(), acme);
    WriteText(old, "data");
    MessageBoxScript boxes({answer});
    bool modified = true;
    OnUserPage([&] {
      ChooseCompany(beta);
      ClickButton(Item(IDOK));
      modified = Page().IsModified();
    });
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Melvar Admin", boxes.Boxes()[0].caption);
    EXPECT_EQ(0u, boxes.Boxes()[0].text.find("Warning!  You have changed the company associated with a user.\n"));
    EXPECT_FALSE(modified);
    const bool yes = answer == QXMB_RESULT_YES;
    EXPECT_EQ(yes ? beta : acme, StoredNumber(anne, 307));
    EXPECT_EQ(!yes, QXU_FileExists(old));
    EXPECT_EQ(yes ? "" : "Inventory", std::string(StoredText(anne, 412).c_str()));
    EXPECT_EQ(yes ? std::string(Folder().c_str()) + "Beta_Anne_CE.krv" : std::string(old.c_str()),
              StoredText(anne, 306).c_str());
  }
}

TEST_F(UserPageInPrivateProgram, ASyncInProgressRefusesTheSave) {
  const int32_t anne = StoreUser("Anne", 2);
  MessageBoxScript boxes;
  bool modified = false, applyEnabled = false;
  OnUserPage([&] {
    // Start-up frees a lock it finds; a batch takes it while the page shows.
    mRegistry->Set("DbLock", "MelvarAdmin");
    Edit(381, [](QX_FieldValue& v) { v.SetInt32(99); });
    ClickButton(Item(IDOK));
    modified = Page().IsModified();
    applyEnabled = Enabled(IDOK);
  });
  mRegistry->Remove("DbLock");
  ASSERT_EQ(1u, boxes.Boxes().size());
  QX_String expected;
  QXU_MsgFormat(expected, "ERR_SYNC_IN_PROGRESS", nullptr);
  EXPECT_EQ(expected.c_str(), boxes.Boxes()[0].text);
  EXPECT_EQ(0u, boxes.Boxes()[0].text.find("MsgId: MSG_SYNC_IN_PROGRESS"));
  EXPECT_TRUE(modified);
  EXPECT_TRUE(applyEnabled);
  EXPECT_NE(99, StoredNumber(anne, 381));
}

// The command line naming a user, exactly, opens the User tab on that user;
// a removed user named there is not listed, and the first listed is shown.
TEST_F(UserPageInPrivateProgram, TheCommandLineOpensAUser) {
  StoreUser("Rep1", 1);
  StoreUser("Gone", 2, "Removed");
  StoreUser("Anne", 2);
  const struct {
    const char* line;
    int tab;
    const char* selected;
  } cases[] = {
      {"Anne", AP_MainFrame::kTabUser, "Anne (CE)"},
      {"anne", AP_MainFrame::kTabCompany, nullptr},
      {"Gone", AP_MainFrame::kTabUser, "Rep1 (Palm)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    int tab = -1;
    std::string selected;
    RunProgram(
        [&] {
          tab = AP_App::GetMainFrame()->GetTabCtrl().GetCurSel();
          if (Item(IDC_USER_LIST)) selected = SelectedUser();
        },
        c.line);
    EXPECT_EQ(c.tab, tab);
    if (c.selected) {
      EXPECT_EQ(c.selected, selected);
    }
  }
}

// The refresh utility: nothing without a company; with one the user
// database goes and the user's numbers and layouts are sent again, by a
// batch only where the company is updated from the desktop.
TEST_F(UserPageInPrivateProgram, RefreshingUserDataFollowsTheCompanysSyncMethod) {
  const int32_t loner = StoreUser("Loner", 2);
  (void)loner;
  {
    MessageBoxScript boxes;
    OnUserPage([&] { ClickButton(Item(IDC_USER_REFRESH)); });
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("User 'Loner' is *not* attached to a company\nso this utility will have no effect.",
              boxes.Boxes()[0].text);
  }
  const int32_t kDeviceInitiated = 1, kTimer = 2;
  for (int32_t method : {kDeviceInitiated, kTimer}) {
    SCOPED_TRACE(method);
    CleanProgramFolder();
    const int32_t company = AddCompany("Acme", method);
    const QX_Path file = Folder() + "Acme_Anne_CE.krv";
    const int32_t anne = StoreUser("Anne", 2, "", file.c_str(), company);
    WriteText(file, "data");
    MessageBoxScript boxes({QXMB_RESULT_YES});
    int32_t batches = 0, tab = -1;
    OnUserPage([&] {
      ClickButton(Item(IDC_USER_REFRESH));
      AP_BatchChain& chain = AP_App::GetApp()->GetBatchChain();
      batches = chain.QueuedCount() + (chain.IsActive() ? 1 : 0);
      tab = AP_App::GetMainFrame()->GetTabCtrl().GetCurSel();
    });
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(0u, boxes.Boxes()[0].text.find("This utility will force a refresh of the data\n"));
    EXPECT_FALSE(QXU_FileExists(file));
    for (int32_t flag : {350, 373, 382, 448, 357, 379, 388, 454}) EXPECT_EQ(1, StoredNumber(anne, flag)) << flag;
    EXPECT_EQ(method == kTimer ? 1 : 0, batches);
    EXPECT_EQ(method == kTimer ? AP_MainFrame::kTabStatus : AP_MainFrame::kTabUser, tab);
  }
}

}  // namespace

namespace {

// Leaving the User tab with changes asks to save them; the page comes back
// on the same user and sub-tab.
TEST_F(UserPageInPrivateProgram, LeavingTheTabAsksAndComesBackToTheSameUserAndSubTab) {
  StoreUser("Rep1", 1);
  const int32_t anne = StoreUser("Anne", 2);
  const int32_t before = StoredNumber(anne, 381);
  MessageBoxScript boxes({QXMB_RESULT_NO});
  int tabAfterLeaving = -1, subTab = -1;
  std::string selected;
  OnUserPage([&] {
    SelectComboItem(Item(IDC_USER_LIST), 1);
    ClickTab(Item(IDC_USER_TABS), AP_PageUser::kInvoice);
    PumpUntil([] { return TabCtrl_GetCurSel(Item(IDC_USER_TABS)) == AP_PageUser::kInvoice; }, 5000);
    Edit(381, [](QX_FieldValue& v) { v.SetInt32(v.GetInt32() + 7); });
    ClickTab(Tabs(), AP_MainFrame::kTabStatus);
    PumpUntil([] { return AP_App::GetMainFrame()->GetTabCtrl().GetCurSel() == AP_MainFrame::kTabStatus; }, 5000);
    tabAfterLeaving = AP_App::GetMainFrame()->GetTabCtrl().GetCurSel();
    ClickTab(Tabs(), AP_MainFrame::kTabUser);
    PumpUntil([] { return Item(IDC_USER_LIST) != nullptr; }, 5000);
    selected = SelectedUser();
    subTab = TabCtrl_GetCurSel(Item(IDC_USER_TABS));
  });
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ("The current record has changed, do you wish to save the changes?", boxes.Boxes()[0].text);
  EXPECT_EQ("Melvar Admin Msg", boxes.Boxes()[0].caption);
  EXPECT_EQ(AP_MainFrame::kTabStatus, tabAfterLeaving);
  EXPECT_EQ(before, StoredNumber(anne, 381)) << "No stores nothing";
  EXPECT_EQ("Anne (CE)", selected);
  EXPECT_EQ(AP_PageUser::kInvoice, subTab);
}

}  // namespace

namespace {

// A pick from the open drop-down reaches the page twice: one question. A
// save that fails keeps the edited user shown with its edits.
TEST_F(UserPageInPrivateProgram, PickingAnotherUserAsksOnce) {
  const struct {
    const char* what;
    bool locked;
    std::deque<int> answers;
    size_t boxes;
    const char* shown;
    bool modified;
  } cases[] = {
      {"No", false, {QXMB_RESULT_NO}, 1, "Anne (CE)", false},
      {"Yes, saved", false, {QXMB_RESULT_YES}, 1, "Anne (CE)", false},
      {"Yes, refused", true, {QXMB_RESULT_YES, QXMB_RESULT_OK}, 2, "Rep1 (Palm)", true},
  };
  StoreUser("Rep1", 1);
  StoreUser("Anne", 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxScript boxes(c.answers);
    std::string shown;
    bool modified = false;
    OnUserPage([&] {
      if (c.locked) mRegistry->Set("DbLock", "MelvarAdmin");
      Edit(381, [](QX_FieldValue& v) { v.SetInt32(v.GetInt32() + 1); });
      SelectComboItem(Item(IDC_USER_LIST), 1);
      // The drop-down's own report of the same pick.
      SendMessageA(GetParent(Item(IDC_USER_LIST)), WM_COMMAND, MAKEWPARAM(IDC_USER_LIST, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Item(IDC_USER_LIST)));
      PumpUntilIdle();
      shown = SelectedUser();
      modified = Page().IsModified();
      mRegistry->Remove("DbLock");
      Page().SetModified(false);
    });
    EXPECT_EQ(c.boxes, boxes.Boxes().size());
    EXPECT_EQ(c.shown, shown);
    EXPECT_EQ(c.modified, modified);
  }
}

}  // namespace

namespace {

// The install button opens the device installation of the shown user.
TEST_F(UserPageInPrivateProgram, InstallOpensTheShownUsersInstallation) {
  StoreUser("Rep1", 1);
  StoreUser("Anne", 2);
  for (int entry : {0, 1}) {
    SCOPED_TRACE(entry);
    std::string caption;
    bool ipConfigShown = false;
    OnUserPage([&] {
      SelectComboItem(Item(IDC_USER_LIST), entry);
      DialogDriver driver("Melvar Install to Pda Utility", [&](DialogDriver& d) {
        caption = d.Text(IDC_INSTALL_APP);
        ipConfigShown = IsWindowVisible(d.Item(IDC_INSTALL_IPCONFIG)) != FALSE;
        d.Click(IDC_INSTALL_CLOSE);
      }, IDC_INSTALL_CLOSE);
      ClickButton(Item(IDC_USER_INSTALL));
      driver.Done();
    });
    const bool pocketPc = entry == 1;
    EXPECT_EQ(pocketPc, caption.find("Including IpConfig") != std::string::npos) << caption;
    EXPECT_EQ(pocketPc, ipConfigShown);
  }
}

}  // namespace
