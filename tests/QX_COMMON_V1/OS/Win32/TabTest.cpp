/*
 * Drives a tab control with two pages inside a real frame window and checks the steps the pages go
 * through as tabs are clicked, keys typed and close requests sent. Both pages write to one shared
 * log, which a test clears after its own preparations and then compares as a whole, so the order
 * and number of steps count too. The frame sets up the tabs while it is being created, and the
 * fixture makes a new frame for each test. A page's window lives only while its tab is selected,
 * but the page object and its modified state outlast it.
 */
#include "GuiTest.h"
#include "HeldKeys.h"
#include "QX_EditCtrl.h"
#include "QX_Frame.h"
#include "QX_TabCtrl.h"
#include "QX_TabCtrlPage.h"
#include "TestDialogIds.h"
#include "UserInput.h"
#include "WindowScreenshot.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One log for both pages, so that a switch shows the order across them: the old page's OnDestroy
// before the new page's OnInit.
std::vector<std::string> gCalls;

// A page that notes every step the tab control takes it through.
class NotingPage : public QX_TabCtrlPage {
 public:
  NotingPage(QX_Wnd* parent, uint16_t dialogId, const char* name)
      : QX_TabCtrlPage(parent, dialogId), mName(name), edit1(this), edit2(this), edit3(this) {}
  bool OnInit() override {
    Note("OnInit");
    // Each selection builds the page's window anew, so the edit objects are attached here to the
    // new controls and let go again in OnDestroy.
    edit1.Attach(FindDlgItem(mHandle, IDC_EDIT1));
    edit2.Attach(FindDlgItem(mHandle, IDC_EDIT2));
    edit3.Attach(FindDlgItem(mHandle, IDC_EDIT3));
    // A page without the combo box skips this; the second entry is the one the key test selects.
    if (HWND combo = FindDlgItem(mHandle, IDC_COMBO)) {
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));
    }
    return QX_TabCtrlPage::OnInit();
  }
  void OnDestroy() override {
    Note("OnDestroy");
    edit1.Detach();
    edit2.Detach();
    edit3.Detach();
  }
  bool QuerySave() override {
    // Noted before the base runs, because the base calls Apply or Cancel from inside and those
    // must come later in the log.
    Note("QuerySave");
    return QX_TabCtrlPage::QuerySave();
  }
  void OnDeselect() override { Note("OnDeselect"); }
  void Apply() override {
    Note("Apply");
    QX_TabCtrlPage::Apply();
  }
  void Cancel() override {
    Note("Cancel");
    QX_TabCtrlPage::Cancel();
  }
  // Takes every command without passing it to the base, so a click on OK leaves just "A Command 1"
  // and applies nothing.
  bool OnCommand(uint16_t id) override {
    Note("Command " + std::to_string(id));
    return true;
  }
  void Note(const std::string& call) { gCalls.push_back(mName + " " + call); }

  std::string mName;
  QX_EditCtrl edit1, edit2, edit3;
};

class TabFrame : public QX_Frame {
 public:
  TabFrame()
      : QX_Frame(IDD_FRAME, false, false),
        tabs(this),
        edits(&tabs, IDD_PAGE_EDITS, "A"),
        plain(&tabs, IDD_PAGE_PLAIN, "B") {
    mWindowTitle = "Tabs";
  }
  bool OnInit() override {
    tabs.Attach(GetItemHandle(IDC_TABS));
    tabs.InsertPage("Edits", 0, &edits);
    tabs.InsertPage("Plain", 1, &plain);
    tabs.SelectPage(0);
    return true;
  }
  void Destroy() override {
    // Mirrors the Attach in OnInit: the object lets go of the control before the frame's windows
    // are destroyed.
    tabs.Detach();
    QX_Frame::Destroy();
  }
  // Declared before the pages, which take its address as their parent; they are therefore also
  // destroyed before it.
  QX_TabCtrl tabs;
  NotingPage edits, plain;
};

class TabTest : public GuiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frame.Create(true));
    // Drops what building the frame logged, so that a test starts from an empty log.
    gCalls.clear();
  }
  void TearDown() override {
    frame.Destroy();
    GuiTest::TearDown();
  }
  HWND Tabs() { return frame.tabs.GetHandle(); }
  // Looked up on every call, since a handle from before a tab change belongs to a destroyed
  // window.
  HWND PageItem(int id) { return GetDlgItem(frame.edits.GetHandle(), id); }
  bool Enabled(int id) { return IsWindowEnabled(PageItem(id)) != FALSE; }
  TabFrame frame;
};

TEST_F(TabTest, ClickOnAnotherTabRebuildsThePagesInOrder) {
  EXPECT_EQ(frame.tabs.PageCount(), 2);
  EXPECT_STREQ(frame.tabs.GetCurrentPageTitle().c_str(), "Edits");
  // Kept to show that the old page's controls are really destroyed and not merely hidden.
  HWND oldEdit = PageItem(IDC_EDIT1);
  ClickTab(Tabs(), 1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A QuerySave", "A OnDeselect", "A OnDestroy", "B OnInit"}));
  EXPECT_EQ(frame.tabs.GetCurSel(), 1);
  EXPECT_EQ(frame.tabs.GetCurrentPage(), &frame.plain);
  EXPECT_EQ(frame.edits.GetHandle(), nullptr);
  EXPECT_FALSE(IsWindow(oldEdit));
  EXPECT_TRUE(IsWindowVisible(frame.plain.GetHandle()));

  // The page that is already shown is left alone.
  gCalls.clear();
  ClickTab(Tabs(), 1);
  frame.tabs.SelectPage(1);
  // Only building and destroying are ruled out; other steps, such as a QuerySave from the click,
  // are left open.
  EXPECT_TRUE(std::none_of(gCalls.begin(), gCalls.end(), [](const std::string& call) {
    return call.find("OnDestroy") != std::string::npos || call.find("OnInit") != std::string::npos;
  }));
}

TEST_F(TabTest, ModifiedPageAsksBeforeTheTabChanges) {
  struct Case {
    int answer;
    int selectedAfter;
    bool modifiedAfter;
    std::vector<std::string> calls;
  } cases[] = {
      {QXMB_RESULT_CANCEL, 0, true, {"A QuerySave"}},
      {QXMB_RESULT_NO, 1, false, {"A QuerySave", "A Cancel", "A OnDeselect", "A OnDestroy", "B OnInit"}},
      {QXMB_RESULT_YES, 1, false, {"A QuerySave", "A Apply", "A OnDeselect", "A OnDestroy", "B OnInit"}},
  };
  for (const Case& c : cases) {
    // After Cancel the first page is still selected, but after No the second one is, so each round
    // returns to the first before marking it modified.
    frame.tabs.SelectPage(0);
    frame.edits.SetModified(true);
    EXPECT_TRUE(Enabled(IDOK));
    EXPECT_TRUE(Enabled(IDCANCEL));
    gCalls.clear();
    MessageBoxScript boxes({c.answer});
    ClickTab(Tabs(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "The data has changed, do you wish to save the changes?");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Please Answer");
    EXPECT_EQ(boxes.Boxes()[0].kind, QXMB_YESNOCANCEL);
    EXPECT_EQ(frame.tabs.GetCurSel(), c.selectedAfter) << "answer " << c.answer;
    EXPECT_EQ(frame.edits.IsModified(), c.modifiedAfter) << "answer " << c.answer;
    EXPECT_EQ(gCalls, c.calls) << "answer " << c.answer;
  }
  // Kept by Cancel, the page still showed its Apply and Cancel enabled.
}

TEST_F(TabTest, UnmodifiedPageNeverAsks) {
  MessageBoxScript boxes;
  EXPECT_FALSE(Enabled(IDOK));
  EXPECT_FALSE(Enabled(IDCANCEL));
  ClickTab(Tabs(), 1);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(frame.tabs.GetCurSel(), 1);
}

TEST_F(TabTest, PageLeftModifiedShowsItOnReturn) {
  frame.edits.SetModified(true);
  frame.tabs.SelectPage(1);  // the program's own switch does not ask
  gCalls.clear();
  frame.tabs.SelectPage(0);
  // The program's own switch logs neither QuerySave nor OnDeselect, unlike a click.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"B OnDestroy", "A OnInit"}));
  EXPECT_TRUE(Enabled(IDOK));
  EXPECT_TRUE(Enabled(IDCANCEL));
  frame.edits.Apply();
  EXPECT_FALSE(Enabled(IDOK));
}

TEST_F(TabTest, TabAndShiftTabMoveThroughThePage) {
  HWND e1 = PageItem(IDC_EDIT1), e2 = PageItem(IDC_EDIT2), e3 = PageItem(IDC_EDIT3);
  SetFocus(e1);
  ASSERT_EQ(GetFocus(), e1);
  TypeChar(e1, '\t');
  EXPECT_EQ(GetFocus(), e2);
  TypeChar(e2, '\t');
  EXPECT_EQ(GetFocus(), e3);
  {
    // Shift is held for this block only: focus goes back from the third edit to the second, then
    // the first.
    HeldKeys shift({VK_SHIFT});
    TypeChar(e3, '\t');
    EXPECT_EQ(GetFocus(), e2);
    TypeChar(e2, '\t');
    EXPECT_EQ(GetFocus(), e1);
  }
  // The Tab characters must move the focus without ending up in the text.
  for (HWND edit : {e1, e2, e3}) EXPECT_EQ(GetWindowTextLengthA(edit), 0);
  // Each Tab still told the page which control it was typed into.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"A Command 1011", "A Command 1012", "A Command 1013",
                                              "A Command 1012"}));

  // Tab at the tab control enters the page.
  SetFocus(Tabs());
  TypeChar(Tabs(), '\t');
  EXPECT_EQ(GetFocus(), e1);
  EXPECT_FALSE(SaveWindowScreenshot(frame.GetHandle(), "frame_tabs").empty());
}

TEST_F(TabTest, KeysInAnEditReachThePageAsCommands) {
  struct Case {
    char key;
    std::vector<std::string> calls;
    const char* text;
  } cases[] = {
      {'\r', {"A Command 1011"}, "ab"},                    // once, and not typed
      {'c', {"A Command 1011", "A Command 1011"}, "abc"},  // the key, then the change
  };
  HWND e1 = PageItem(IDC_EDIT1);
  for (const Case& c : cases) {
    SetWindowTextA(e1, "ab");
    // Puts the caret behind "ab", so that a typed 'c' gives "abc".
    SendMessageA(e1, EM_SETSEL, 2, 2);
    // Cleared only now, as setting the text can itself send a change notification to the page.
    gCalls.clear();
    TypeChar(e1, c.key);
    EXPECT_EQ(gCalls, c.calls) << "key " << int(c.key);
    char text[16];
    GetWindowTextA(e1, text, sizeof text);
    EXPECT_STREQ(text, c.text);
  }

  gCalls.clear();
  SelectComboItem(PageItem(IDC_COMBO), 1);
  EXPECT_EQ(gCalls, std::vector<std::string>{"A Command 1014"});
  gCalls.clear();
  ClickButton(PageItem(IDOK));
  EXPECT_EQ(gCalls, std::vector<std::string>{"A Command 1"});
}

TEST_F(TabTest, DialogsKeepTheirOwnDefaultProcessing) {
  // A dialog's close request becomes its Cancel command; it must never be
  // taken as the close of the window around it.
  HWND page = frame.edits.GetHandle();
  SendMessageA(page, WM_CLOSE, 0, 0);
  SendMessageA(frame.GetChildDialog(), WM_CLOSE, 0, 0);
  // The default dialog procedure posts the Cancel command instead of sending it, so the queue has
  // to be emptied before the checks.
  PumpUntilIdle();
  EXPECT_TRUE(IsWindow(page));
  EXPECT_TRUE(IsWindow(frame.GetChildDialog()));
  EXPECT_TRUE(IsWindow(frame.GetHandle()));
  // 2 is IDCANCEL. Only the page's command is logged, because the frame's own dialog reports to
  // the frame, which keeps no log.
  EXPECT_EQ(gCalls, std::vector<std::string>{"A Command 2"});
}

}  // namespace
