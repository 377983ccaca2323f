// The combo box and list control wrappers on real controls: items and their
// data, which combo notifications reach the frame, a control outliving its
// wrapper, and the list's plain and virtual modes.
#include "GuiTest.h"
#include "QX_ComboBox.h"
#include "QX_Frame.h"
#include "QX_ListCtrl.h"
#include "TestDialogIds.h"
#include "UserInput.h"

#include <string>
#include <vector>

namespace {

// The frame of the bound controls; notes every command it hears.
class BoundControlsFrame : public QX_Frame {
 public:
  BoundControlsFrame() : QX_Frame(IDD_BOUND, false, false) { mWindowTitle = "Bound"; }
  ~BoundControlsFrame() override { Destroy(); }
  bool OnCommand(uint16_t id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<int> commands;
};

class ComboListTest : public GuiTest {
 protected:
  void SetUp() override { ASSERT_TRUE(frame.Create(true)); }
  HWND Item(int id) { return frame.GetItemHandle(id); }
  BoundControlsFrame frame;
};

// A datum above 4 GB: a pointer on this build, never dereferenced.
const intptr_t kWideDatum = static_cast<intptr_t>(0x123456789ALL);

TEST_F(ComboListTest, ComboItemsAndData) {
  QX_ComboBox combo(&frame);
  combo.Attach(Item(IDC_PRIORITY));
  EXPECT_EQ(combo.AddString("alpha", kWideDatum), 0);
  EXPECT_EQ(combo.AddString("beta", 7), 1);
  EXPECT_EQ(combo.GetItemData(0), kWideDatum);
  EXPECT_EQ(combo.GetSelectedData(), CB_ERR);
  EXPECT_STREQ(combo.GetSelectedText().c_str(), "");
  combo.SetCurSel(0);
  EXPECT_EQ(combo.GetSelectedData(), kWideDatum);
  EXPECT_STREQ(combo.GetSelectedText().c_str(), "alpha");
  combo.SetItemData(1, kWideDatum + 1);
  EXPECT_EQ(combo.GetItemData(1), kWideDatum + 1);
  EXPECT_EQ(combo.FindString("be"), 1);
  combo.SetCurSel(-1);
  EXPECT_EQ(combo.GetCurSel(), -1);
  QX_String text;
  combo.GetItemText(text, 1);
  EXPECT_STREQ(text.c_str(), "beta");
  combo.DeleteString(0);
  EXPECT_EQ(combo.ItemCount(), 1);
  {
    AssertCapture asserts;
    combo.SetCurSel(combo.ItemCount());
    combo.GetItemText(text, combo.ItemCount());
    EXPECT_EQ(asserts.Expressions(),
              (std::vector<std::string>{"idx >= -1 && idx < ItemCount()", "idx >= 0 && idx < ItemCount()"}));
  }

  // Inserting at the top of a box of one item replaces that item.
  combo.InsertString(0, "gamma", 3);
  EXPECT_EQ(combo.ItemCount(), 1);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_STREQ(combo.GetSelectedText().c_str(), "gamma");

  // "High:2" takes its datum from the colon, "Low" its line number 2.
  combo.ResetContent();
  combo.LoadStrings(IDS_PRIORITIES);
  ASSERT_EQ(combo.ItemCount(), 2);
  combo.GetItemText(text, 0);
  EXPECT_STREQ(text.c_str(), "High");
  combo.GetItemText(text, 1);
  EXPECT_STREQ(text.c_str(), "Low");
  EXPECT_EQ(combo.GetItemData(0), 2);
  EXPECT_EQ(combo.GetItemData(1), 2);
  combo.Detach();

  QX_ComboBox unattached(&frame);
  AssertCapture asserts;
  EXPECT_EQ(unattached.ItemCount(), 0);
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"mHandle != NULL"});
}

// Of the combo box's notifications only a change of selection reaches the
// frame, under the combo box's id, whether the box or its drop-down list
// reports it.
TEST_F(ComboListTest, OnlySelectionChangesReachTheFrame) {
  HWND box = Item(IDC_PRIORITY);
  QX_ComboBox combo(&frame);
  combo.Attach(box);
  combo.AddString("one", 1);
  combo.AddString("two", 2);

  SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
  SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
  PumpUntilIdle();
  EXPECT_EQ(frame.commands, std::vector<int>{}) << "drop-down and close-up reached the frame";

  SelectComboItem(box, 1);
  EXPECT_EQ(frame.commands, std::vector<int>{IDC_PRIORITY});

  frame.commands.clear();
  HWND list = GetWindow(box, GW_CHILD);  // absent on some systems: the box's own list reports the same way
  SendMessageA(box, WM_COMMAND, MAKEWPARAM(1000, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  ASSERT_FALSE(frame.commands.empty());
  EXPECT_EQ(frame.commands.front(), IDC_PRIORITY);
  combo.Detach();
}

// A wrapper deleted while its control lives hands the control back its own
// procedure: the box still drops down and selects.
TEST_F(ComboListTest, ControlOutlivesItsWrapper) {
  HWND box = Item(IDC_PRIORITY);
  SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
  SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("second"));
  {
    QX_ComboBox combo(&frame);
    combo.Attach(box);
  }
  SendMessageA(box, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0));
  SendMessageA(box, CB_SETCURSEL, 1, 0);
  SendMessageA(box, CB_SHOWDROPDOWN, FALSE, 0);
  char text[32] = "";
  GetWindowTextA(box, text, sizeof text);
  EXPECT_STREQ(text, "second");
  PumpUntilIdle();
}

TEST_F(ComboListTest, ListItemsSelectionAndChecks) {
  HWND view = Item(IDC_LIST);
  SendMessageA(view, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  QX_ListCtrl list(&frame);
  list.Attach(view);
  EXPECT_EQ(list.GetColumnWidth(0), 1600);
  list.SetColumnWidth(0, 60);
  list.InsertColumn("City", 1, 50, LVCFMT_LEFT);
  list.InsertColumn("Total", 2, 40, LVCFMT_RIGHT);
  list.SetColumn("Place", 1, -1, LVCFMT_LEFT);
  EXPECT_EQ(list.GetColumnWidth(1), 50);

  EXPECT_EQ(list.GetSelectedIndex(), -1);
  EXPECT_EQ(list.AddItem("Anne", kWideDatum), 0);
  int32_t row = 7;  // an int lvalue must not be taken for anything but the datum
  EXPECT_EQ(list.AddItem("Bob", row), 1);
  EXPECT_EQ(list.AddItem("Dora"), 2);
  EXPECT_EQ(list.GetItemData(1), 7);
  EXPECT_EQ(list.InsertItem(0, "Carl", 5), 0);
  list.SetItemText(1, 1, "Leeds");
  list.SetItem(2, "12.50", 1);
  QX_String text;
  list.GetItemText(text, 1, 0);
  EXPECT_STREQ(text.c_str(), "Anne");
  list.GetItemText(text, 1, 1);
  EXPECT_STREQ(text.c_str(), "Leeds");
  list.GetItemText(text, 1, 2);
  EXPECT_STREQ(text.c_str(), "12.50");
  EXPECT_EQ(list.GetSelectedIndex(), -1);

  list.SelectItem(1);
  EXPECT_EQ(list.GetSelectedIndex(), 1);
  EXPECT_EQ(list.GetSelectedData(), kWideDatum);
  EXPECT_EQ(list.GetNextSelected(1), -1);
  list.EnsureSelectedVisible();
  EXPECT_EQ(GetFocus(), view);

  list.SetCheck(2, true);
  list.SetCheck(0, false);
  EXPECT_TRUE(list.GetCheck(2));
  EXPECT_FALSE(list.GetCheck(0));
  {
    AssertCapture asserts;
    list.GetItemText(text, list.ItemCount(), 0);
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"idx >= 0 && idx < ItemCount()"});
  }
  list.DeleteColumn(2);
  list.DeleteAllItems();
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_EQ(list.GetSelectedIndex(), -1);
}

// A virtual list asks its owner for every text it shows.
TEST_F(ComboListTest, VirtualListAsksItsOwner) {
  HWND view = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 200, 100,
                              frame.GetChildDialog(), reinterpret_cast<HMENU>(1070), nullptr, nullptr);
  ASSERT_NE(view, nullptr);
  struct Owner {
    std::vector<std::string> asked;
    static void Text(void* object, QX_String& text, QX_ListCtrl*, int32_t item, int32_t subItem) {
      Owner* owner = static_cast<Owner*>(object);
      owner->asked.push_back(std::to_string(item) + "," + std::to_string(subItem));
      if (item >= 0) text = QXU_Format("row %d col %d", static_cast<int>(item), static_cast<int>(subItem));
    }
  } owner;
  QX_ListCtrl list(&frame);
  list.SetHandle(view);
  list.InsertColumn("A", 0, 80, LVCFMT_LEFT);
  list.InsertColumn("B", 1, 80, LVCFMT_LEFT);
  list.SetCallback(&owner, &Owner::Text);
  EXPECT_EQ(owner.asked, std::vector<std::string>{"-1,-1"});
  list.SetItemCount(3);
  EXPECT_EQ(list.ItemCount(), 3);

  char buffer[64] = "";
  LVITEMA item = {};
  item.iSubItem = 1;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  SendMessageA(view, LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(buffer, "row 2 col 1");

  QX_String text;
  list.GetItemText(text, 1, 0);
  EXPECT_STREQ(text.c_str(), "row 1 col 0");
  list.SelectItem(0);
  EXPECT_STREQ(list.GetSelectedText().c_str(), "row 0 col 0");
  owner.asked.clear();
  list.Invalidate(false);
  EXPECT_EQ(owner.asked, std::vector<std::string>{"-1,-1"});
  {
    AssertCapture asserts;
    list.InsertItem(0, "x", 0);
    EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"mPfnCallback == NULL"});
  }
  DestroyWindow(view);
}

}  // namespace
