/*
 * Drives the simple control wrappers on a live dialog and checks what the user would see, what the
 * wrapper reports and which commands climb to the frame. The fixture creates a new frame for each
 * test, and its log is the shared record of commands, so a test clears it just before the action
 * it measures. Input arrives as window messages to the real control, passes through the attached
 * wrapper and shows up as text, selection, colour or log entry. Wrappers that take turns on one
 * control are detached before the next is attached.
 */
#include "GuiTest.h"
#include "HeldKeys.h"
#include "QX_Button.h"
#include "QX_CheckBox.h"
#include "QX_DateTimeCtrl.h"
#include "QX_EditCtrl.h"
#include "QX_Frame.h"
#include "QX_NumericEditCtrl.h"
#include "QX_Static.h"
#include "TestDialogIds.h"
#include "UserInput.h"

#include <string>
#include <vector>

namespace {

// A frame holding one of each simple control; notes every command.
class ControlsFrame : public QX_Frame {
 public:
  ControlsFrame() : QX_Frame(IDD_CONTROLS, false, false) { mWindowTitle = "Controls"; }
  ~ControlsFrame() override { Destroy(); }
  // Logs each command under a "frame:" prefix and reports it handled. The button test writes its
  // own entries to the same log, so the order of the entries shows who was asked first.
  bool OnCommand(uint16_t id) override {
    log.push_back("frame:" + std::to_string(id));
    return true;
  }
  std::vector<std::string> log;
};

class ControlsTest : public GuiTest {
 protected:
  void SetUp() override { ASSERT_TRUE(frame.Create(true)); }
  HWND Item(int id) { return frame.GetItemHandle(id); }
  std::string Text(HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
  }
  ControlsFrame frame;
};

// Reads the selection through the two pointers, because the message's return value packs the
// positions into 16 bits each. With nothing selected both values are the caret position.
std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// Each row types one key at a caret position and gives the text, the caret and whether the frame
// heard of it. The frame hears exactly of the keys that change the text. A minus toggles the sign
// wherever the caret is, and the caret stays by its digit: in "12" it goes from 1 to 2, in "-12"
// from 2 to 1, and from 0 it stays at 0.
TEST_F(ControlsTest, NumericKeyFilter) {
  struct Case {
    bool negatives;
    int precision;
    const char* text;
    DWORD caret;
    char key;
    const char* result;
    DWORD caretAfter;
    bool reachesFrame;
  } cases[] = {
      {false, 0, "12", 2, '3', "123", 3, true},
      {false, 0, "12", 1, 'a', "12", 1, false},
      {false, 0, "12", 0, '-', "12", 0, false},      // negatives refused wherever the caret is
      {false, 0, "12", 2, '-', "12", 2, false},
      {false, 0, "12", 1, '.', "12", 1, false},      // no decimals at precision 0
      {false, 0, "12", 2, '\b', "1", 1, true},
      {false, 0, "12", 2, '\t', "12", 2, false},     // refused: the focus stays
      {false, 0, "12", 2, '\r', "12", 2, false},
      {true, 0, "12", 0, '-', "-12", 1, true},       // typed at the start
      {true, 0, "12", 1, '-', "-12", 2, true},       // toggles, caret by the same digit
      {true, 0, "-12", 2, '-', "12", 1, true},       // toggles back
      {true, 0, "-12", 0, '-', "12", 0, true},
      {true, 2, "12.34", 5, '5', "12.34", 5, false}, // precision reached after the point
      {true, 2, "12.34", 1, '5', "152.34", 2, true}, // before the point
      {true, 2, "12.3", 4, '4', "12.34", 5, true},
      {true, 2, "12", 2, '.', "12.", 3, true},
      {true, 2, "12.3", 2, '.', "12.3", 2, false},   // a second point
      {true, 5, "1", 1, ' ', "1", 1, false},
  };
  HWND edit = Item(IDC_NUMBER);
  for (const Case& c : cases) {
    // Sign and precision are fixed at construction, so each row needs a wrapper of its own on the
    // shared edit control.
    QX_NumericEditCtrl number(&frame, c.negatives, c.precision);
    number.Attach(edit);
    SetWindowTextA(edit, c.text);
    SendMessageA(edit, EM_SETSEL, c.caret, c.caret);
    // Setting the text can itself be reported to the frame, so the log is cleared after the
    // preparation and right before the key.
    frame.log.clear();
    TypeChar(edit, c.key);
    EXPECT_EQ(Text(edit), c.result) << c.text << " + '" << c.key << "'";
    EXPECT_EQ(Selection(edit).first, c.caretAfter) << c.text << " + '" << c.key << "'";
    EXPECT_EQ(!frame.log.empty(), c.reachesFrame) << c.text << " + '" << c.key << "'";
    number.Detach();
  }
}

// Replaces the clipboard's content with the text. CF_TEXT needs the terminating zero, hence the
// extra byte, and the memory must be movable. Once SetClipboardData succeeds the system owns the
// block, so it is not freed here.
void PutOnClipboard(HWND owner, const char* text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
  memcpy(GlobalLock(data), text, strlen(text) + 1);
  GlobalUnlock(data);
  SetClipboardData(CF_TEXT, data);
  CloseClipboard();
}

TEST_F(ControlsTest, NumericPasteKeepsOnlyNumbers) {
  struct Case {
    const char* clip;
    const char* result;
    std::pair<DWORD, DWORD> selection;
  } cases[] = {
      {"abc", "12.5", {1, 3}},  // letters: text and selection restored
      {"7", "175", {2, 2}},     // a digit replaces the selected "2."
  };
  HWND edit = Item(IDC_NUMBER);
  QX_NumericEditCtrl number(&frame, false, 2);
  number.Attach(edit);
  for (const Case& c : cases) {
    PutOnClipboard(edit, c.clip);
    SetWindowTextA(edit, "12.5");
    // Selects "2." in "12.5". Pasting "abc" would give "1abc5", which is refused, so text and
    // selection come back; pasting "7" gives "175" with the caret behind the 7.
    SendMessageA(edit, EM_SETSEL, 1, 3);
    {
      // Character 0x16 is what Ctrl+V produces. The key is held just for this block, so it does
      // not affect the checks or the next row.
      HeldKeys ctrl({VK_CONTROL});
      TypeChar(edit, 0x16);
    }
    EXPECT_EQ(Text(edit), c.result) << c.clip;
    EXPECT_EQ(Selection(edit), c.selection) << c.clip;
  }
  number.Detach();
}

TEST_F(ControlsTest, NumericValidation) {
  struct Case {
    bool negatives;
    int precision;
    const char* text;
    bool valid;
  } cases[] = {
      {false, 0, "", true},     {false, 0, "123", true},  {false, 0, "-1", false}, {true, 0, "-1", true},
      {true, 0, "1-2", true},   {true, 0, "--1", false},  {true, 0, "1.5", false}, {true, 2, "1.2.3", false},
      {true, 2, "1.234", false}, {true, 2, "-1.23", true}, {true, 1, ".5", true},  {true, 3, "1a", false},
      {true, 3, "1 ", false},
  };
  for (const Case& c : cases) {
    // IsValid judges the string passed in and needs no attached control. The precision is the
    // largest number of decimals: "1.234" fails at 2 and ".5" passes at 1.
    QX_NumericEditCtrl number(&frame, c.negatives, c.precision);
    EXPECT_EQ(number.IsValid(c.text), c.valid) << c.text << " precision " << c.precision;
  }

  HWND edit = Item(IDC_NUMBER);
  QX_NumericEditCtrl number(&frame, true, 2);
  number.Attach(edit);
  number.SetText("-3.25");
  EXPECT_EQ(Text(edit), "-3.25");
  // Three decimals exceed the precision of 2, so SetText leaves the earlier text in place without
  // asserting.
  number.SetText("12.345");
  EXPECT_EQ(Text(edit), "-3.25");
  number.Detach();

  AssertCapture asserts;
  QX_NumericEditCtrl broken(&frame, false, -1);
  broken.Attach(edit);
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"mPrecision >= 0"});
  broken.Detach();
}

TEST_F(ControlsTest, EditShowsLineFeedsAsLineBreaks) {
  QX_EditCtrl edit(&frame);
  edit.Attach(Item(IDC_TEXT));
  edit.SetText("a\nb");
  EXPECT_EQ(SendMessageA(Item(IDC_TEXT), EM_GETLINECOUNT, 0, 0), 2);
  QX_String text;
  edit.GetText(text);
  // The line break is not converted back on reading: three characters went in and four come out,
  // so comparing with the original string would report a difference.
  EXPECT_STREQ(text.c_str(), "a\r\nb");
  EXPECT_TRUE(edit.IsType("QX_EditCtrl"));
  QX_NumericEditCtrl number(&frame, false, 0);
  // The numeric control reports its base type, so a check for QX_EditCtrl accepts it as well.
  EXPECT_STREQ(number.GetType().c_str(), "QX_EditCtrl");
  edit.Detach();
}

TEST_F(ControlsTest, ButtonClickReachesTheButtonThenItsParent) {
  class LoggingButton : public QX_Button {
   public:
    LoggingButton(QX_Wnd* parent, std::vector<std::string>& log, bool handles)
        : QX_Button(parent), mLog(log), mHandles(handles) {}
    // The return value decides the route: false passes the command on to the frame, true ends it
    // at the button.
    bool OnCommand(uint16_t id) override {
      mLog.push_back("button:" + std::to_string(id));
      return mHandles;
    }
    std::vector<std::string>& mLog;
    bool mHandles;
  };
  for (bool handles : {false, true}) {
    LoggingButton button(&frame, frame.log, handles);
    button.Attach(Item(IDC_BUTTON));
    frame.log.clear();
    ClickButton(Item(IDC_BUTTON));
    // The expected strings spell out the number of IDC_BUTTON and must follow it if the id
    // changes.
    std::vector<std::string> expected = {"button:1044"};
    if (!handles) expected.push_back("frame:1044");
    EXPECT_EQ(frame.log, expected);
    button.Detach();
  }
}

TEST_F(ControlsTest, CheckBoxStaticBitmapAndColours) {
  QX_CheckBox check(&frame);
  check.Attach(Item(IDC_CHECK));
  EXPECT_FALSE(check.GetCheck());
  check.SetCheck(true);
  EXPECT_TRUE(check.GetCheck());
  EXPECT_EQ(SendMessageA(Item(IDC_CHECK), BM_GETCHECK, 0, 0), BST_CHECKED);
  check.Detach();

  // The pixels stay uninitialised, since the test compares handles and never looks at the picture.
  HBITMAP first = CreateBitmap(8, 8, 1, 32, nullptr);
  HBITMAP second = CreateBitmap(8, 8, 1, 32, nullptr);
  {
    QX_Static picture(&frame);
    picture.Attach(Item(IDC_PICTURE));
    EXPECT_EQ(picture.SetBitmap(first), nullptr);
    EXPECT_EQ(picture.GetBitmap(), first);
    EXPECT_EQ(picture.SetBitmap(second), first);
    // SetBitmap hands back the previous bitmap and leaves deleting to the caller, so the picture
    // is emptied before both are deleted below.
    picture.SetBitmap(nullptr);
    picture.Detach();
  }
  DeleteObject(first);
  DeleteObject(second);
  {
    AssertCapture asserts;
    QX_Static unattached(&frame);
    unattached.GetBitmap();
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"mHandle != NULL"});
  }

  // The dialog asks its frame for the colours of its controls.
  QX_EditCtrl edit(&frame);
  edit.Attach(Item(IDC_TEXT));
  // The background comes first and the text colour second, as the two reads from the device
  // context confirm.
  edit.SetColors(RGB(1, 2, 3), RGB(200, 100, 50));
  HDC dc = GetDC(Item(IDC_TEXT));
  // Sends what an edit control sends its parent before painting. The reply is the background
  // brush, and the colours are set on the device context passed in, so they must be read before it
  // is released.
  LRESULT brush = SendMessageA(frame.GetChildDialog(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                               reinterpret_cast<LPARAM>(Item(IDC_TEXT)));
  EXPECT_NE(brush, 0);
  EXPECT_EQ(GetTextColor(dc), RGB(200, 100, 50));
  EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3));
  ReleaseDC(Item(IDC_TEXT), dc);
  edit.Detach();
}

}  // namespace

namespace {

TEST_F(ControlsTest, DateTimePickerKeepsItsOwnHandling) {
  // The picker is created as a child of the same dialog as the template's controls, so a command
  // it raised would take the usual way to the frame.
  HWND picker = CreateWindowExA(0, DATETIMEPICK_CLASSA, "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20,
                                frame.GetChildDialog(), reinterpret_cast<HMENU>(1050), nullptr, nullptr);
  ASSERT_NE(picker, nullptr);
  QX_DateTimeCtrl date(&frame);
  date.Attach(picker);
  EXPECT_TRUE(date.IsType(QX_DateTimeCtrl::GetStaticType()));
  SYSTEMTIME set = {};
  set.wYear = 2026;
  set.wMonth = 3;
  set.wDay = 14;
  EXPECT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set)));
  SYSTEMTIME got = {};
  EXPECT_EQ(SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_VALID);
  EXPECT_EQ(got.wDay, 14);
  frame.log.clear();
  TypeChar(picker, '\r');
  TypeChar(picker, 'x');
  // Neither Enter nor a letter typed into the picker becomes a command for the frame.
  EXPECT_TRUE(frame.log.empty());
  // Detached while the window still exists, so the wrapper is not left holding a destroyed handle.
  date.Detach();
  DestroyWindow(picker);
}

}  // namespace
