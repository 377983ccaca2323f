// A text field bound to a combo box whose items point at the values they
// stand for: exact matching on attach, storing the chosen value or nothing.
#include "AP_ComboBoxStringBoundItem.h"
#include "GuiTest.h"
#include "QX_BoundRecordset.h"
#include "QX_ComboBox.h"
#include "QX_DbDbTableCreate.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "ScratchFolder.h"
#include "UserInput.h"
#include "VisitSchema.h"

#include <string>
#include <vector>

namespace {

class ComboBoxStringBoundItemTest : public GuiTest {
 protected:
  void SetUp() override {
    const QX_Path path = mFolder.File("visits.krv");
    QX_Status status;
    QX_Ref<QX_DbTable> visits = OpenVisitSchemaTable(status, VisitTable(), path);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    InsertVisit(visits.Get(), 1, "", 0);
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(path, true));
    ASSERT_TRUE(rs.Open(status, params.Get())) << status.Description().c_str();
    HWND window = MakeWindow(WC_DIALOG, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    box = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 120, window,
                          reinterpret_cast<HMENU>(100), nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    combo.Attach(box);
    // Names shown, values stored; "Apex" twice, "acme" only in letter case
    // apart from "ACME".
    for (const auto& item : std::vector<std::pair<const char*, int>>{
             {"Acme Corp", 0}, {"Apex (old)", 1}, {"Apex (new)", 1}, {"Brill Ltd", 2}})
      combo.AddString(item.first, reinterpret_cast<intptr_t>(&mValues[item.second]));
    item = QX_NEW AP_ComboBoxStringBoundItem(VisitTable()->FindField(kVisitCustomer));
    rs.AddBoundItem(item);
  }
  void TearDown() override {
    combo.Detach();
    GuiTest::TearDown();
  }
  QX_FieldValue* Customer() { return rs.GetFieldById(kVisitCustomer); }

  ScratchFolder mFolder;
  const QX_String mValues[3] = {"ACME", "APEX", "BRILL"};
  QX_BoundRecordset rs{QX_NEW QX_Filter(VisitTable(), kVisitRecId)};
  HWND box = nullptr;
  QX_ComboBox combo{nullptr};
  AP_ComboBoxStringBoundItem* item = nullptr;
};

TEST_F(ComboBoxStringBoundItemTest, ShowsTheFirstItemWithTheExactValue) {
  struct Case {
    const char* value;
    int shown;
    const char* stored;  // after Detach stores the shown state
  } cases[] = {
      {"BRILL", 3, "BRILL"},
      {"APEX", 1, "APEX"},  // the first of two equal values
      {"acme", -1, ""},     // letter case counts; no selection clears
      {"NOBODY", -1, ""},
  };
  for (const Case& c : cases) {
    Customer()->SetString(c.value);
    item->Attach(&combo);
    EXPECT_EQ(combo.GetCurSel(), c.shown) << c.value;
    item->Detach();
    EXPECT_STREQ(Customer()->GetString().c_str(), c.stored) << c.value;
  }
}

TEST_F(ComboBoxStringBoundItemTest, StoresTheChosenItemsValue) {
  Customer()->SetString("ACME");
  item->Attach(&combo);
  SelectComboItem(box, 2);
  QX_String text;
  item->GetString(text);
  EXPECT_STREQ(text.c_str(), "APEX");
  QX_Status status;
  rs.Update(status);
  ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  EXPECT_STREQ(rs.GetStoredFieldById(kVisitCustomer)->GetString().c_str(), "APEX");

  // Moving shows the stored value again.
  SelectComboItem(box, 3);
  rs.MoveFirst(status);
  EXPECT_EQ(combo.GetCurSel(), 1);
  item->Detach();

  // Detached, a move leaves the control alone.
  combo.SetCurSel(3);
  rs.MoveFirst(status);
  EXPECT_EQ(combo.GetCurSel(), 3);
}

}  // namespace
