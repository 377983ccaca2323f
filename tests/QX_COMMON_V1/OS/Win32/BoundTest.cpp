// Controls bound to the fields of a record on a temporary database: what
// each kind of bound item shows and stores, the edit cycle of the bound
// recordset, and the table look-up combo box.
#include "GuiTest.h"
#include "QX_BoundRecordset.h"
#include "QX_CheckBitBoundItem.h"
#include "QX_CheckBox.h"
#include "QX_CheckBoxBoundItem.h"
#include "QX_ChoiceComboBoxBoundItem.h"
#include "QX_ComboBox.h"
#include "QX_ComboBoxBoundItem.h"
#include "QX_ComboBoxTableLookup.h"
#include "QX_DateTime.h"
#include "QX_DateTimeCtrl.h"
#include "QX_DateTimeCtrlBoundItem.h"
#include "QX_DbDbTableCreate.h"
#include "QX_EditCtrl.h"
#include "QX_EditCtrlBoundItem.h"
#include "QX_FieldValue.h"
#include "QX_Filter.h"
#include "QX_Frame.h"
#include "QX_RadioBitBoundItem.h"
#include "QX_RadioCtrlBoundItem.h"
#include "QX_SchemaTable.h"
#include "QX_Status.h"
#include "ScratchFolder.h"
#include "TestDialogIds.h"
#include "UserInput.h"
#include "VisitSchema.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The window is destroyed in this destructor, not in a base one, because a virtual call made
// during teardown can still reach this class at that point. OnCommand answers true for whatever it
// gets, so control notifications end here.
class BoundFrame : public QX_Frame {
 public:
  BoundFrame() : QX_Frame(IDD_BOUND, false, false) { mWindowTitle = "Visit"; }
  ~BoundFrame() override { Destroy(); }
  bool OnCommand(uint16_t) override { return true; }
};

QX_SchemaField* Field(int32_t id) { return VisitTable()->FindField(id); }

// Fixture with one visits file, one dialog and a wrapper for each bound control. SetUp makes the
// file and the dialog; a test then calls OpenBound to get the recordset, changes controls or
// fields, and compares what the controls show with what the record holds.
class BoundTest : public GuiTest {
 protected:
  void SetUp() override {
    mPath = mFolder.File("visits.krv");
    QX_Status status;
    QX_Ref<QX_DbTable> visits = OpenVisitSchemaTable(status, VisitTable(), mPath);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // The flags of visit 1 are 32 + 1 + 65536 = 65569. Bits 32 and 0x10000 belong to the bound
    // buttons, while no item from OpenBound covers bit 1, so a bound item that wrote the whole
    // field instead of its own bit would lose it. Visit 2 has no flag set, the opposite case.
    InsertVisit(visits.Get(), 1, "Acme", 32 | 1 | 0x10000);
    InsertVisit(visits.Get(), 2, "Brill", 0);
    ASSERT_TRUE(frame.Create(true));
    customer.Attach(Item(IDC_CUSTOMER));
    confirmed.Attach(Item(IDC_CONFIRMED));
    priority.Attach(Item(IDC_PRIORITY));
    on.Attach(Item(IDC_FLAG_ON));
    off.Attach(Item(IDC_FLAG_OFF));
    urgent.Attach(Item(IDC_URGENT));
    when.Attach(Item(IDC_WHEN));
    // Each datum is one more than its index: index 0 holds 1 and index 2 holds 3. The tests rely
    // on this offset to tell a stored datum from a stored index.
    for (int32_t data : {1, 2, 3}) priority.AddString(QXU_Format("P%d", static_cast<int>(data)).c_str(), data);
  }
  void TearDown() override {
    // The recordset goes first, while the controls and the frame its items are attached to still
    // exist.
    rs.reset();
    GuiTest::TearDown();
  }
  HWND Item(int id) { return frame.GetItemHandle(id); }
  std::string Text(int id) {
    char text[128] = "";
    GetWindowTextA(Item(id), text, sizeof text);
    return text;
  }
  bool Checked(int id) { return QX_CheckBox::IsChecked(Item(id)); }
  // Clicks a button as the user does: an auto radio button unchecks the
  // others of its group.
  void Click(int id) {
    SendMessageA(Item(id), BM_CLICK, 0, 0);
    PumpUntilIdle();
  }

  // Opens the visits in record order with every kind of item bound, and
  // shows the first visit.
  void OpenBound() {
    // The filter orders by record id, so visit 1 (Acme) comes first and visit 2 (Brill) second;
    // the tests that move count on this.
    rs.reset(new QX_BoundRecordset(QX_NEW QX_Filter(VisitTable(), kVisitRecId)));
    QX_Status status;
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(mPath, true));
    ASSERT_TRUE(rs->Open(status, params.Get())) << status.Description().c_str();
    Bind(QX_NEW QX_EditCtrlBoundItem(Field(kVisitCustomer)), &customer);
    Bind(QX_NEW QX_CheckBoxBoundItem(Field(kVisitConfirmed)), &confirmed);
    // This is the third item added, and DateTimeAndComboItems fetches it as GetBoundItem(2).
    // Binding another item ahead of it would shift that index.
    Bind(QX_NEW QX_ComboBoxBoundItem(Field(kVisitPriority)), &priority);
    // Both radios look at the same bit: mode 2 is checked when 32 is set, as in visit 1, and mode
    // 3 when it is clear, as in a new record.
    Bind(QX_NEW QX_RadioBitBoundItem(Field(kVisitFlags), 32, 2), &on);
    Bind(QX_NEW QX_RadioBitBoundItem(Field(kVisitFlags), 32, 3), &off);
    Bind(QX_NEW QX_CheckBitBoundItem(Field(kVisitFlags), 0x10000), &urgent);
    Bind(QX_NEW QX_DateTimeCtrlBoundItem(Field(kVisitWhen)), &when);
    rs->MoveFirst(status);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
  }
  // The item joins the recordset before it gets its control, the order each binding here follows,
  // since Attach shows the field's current value at once. The fixture never deletes an item; it is
  // handed over to the recordset.
  void Bind(QX_BoundItem* item, QX_Wnd* ctrl) {
    rs->AddBoundItem(item);
    item->Attach(ctrl);
  }
  // Reads the value last stored for the current record, not the one being edited. After typing
  // "word" over "Acme" and before Update, this side still has "Acme" while GetFieldById gives
  // "word".
  int32_t Stored(int32_t fieldId) { return rs->GetStoredFieldById(fieldId)->GetInt32(); }
  void Update() {
    QX_Status status;
    rs->Update(status);
    EXPECT_TRUE(status.Ok()) << status.Description().c_str();
  }
  // The visit as stored in the file, read through a recordset of its own.
  std::string StoredCustomer(int32_t recId) {
    QX_Recordset reader(QX_NEW QX_Filter(VisitTable(), kVisitRecId));
    QX_Status status;
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(mPath, true));
    reader.Open(status, params.Get());
    // The marker sets a missing visit apart from one whose customer is empty.
    if (!reader.FindRecId(status, recId)) return "<none>";
    return reader.GetFieldById(kVisitCustomer)->GetString().c_str();
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlives the recordset
  // that has a file open in it.
  ScratchFolder mFolder;
  QX_Path mPath;
  BoundFrame frame;
  // The wrappers take the address of the frame, so the frame has to stay declared above them.
  QX_EditCtrl customer{&frame};
  QX_CheckBox confirmed{&frame};
  QX_ComboBox priority{&frame};
  QX_CheckBox on{&frame}, off{&frame}, urgent{&frame};
  QX_DateTimeCtrl when{&frame};
  std::unique_ptr<QX_BoundRecordset> rs;
};

TEST_F(BoundTest, NewRecordShowsEmptyControlsAndUpdateInsertsIt) {
  OpenBound();
  EXPECT_EQ(Text(IDC_CUSTOMER), "Acme");
  EXPECT_TRUE(Checked(IDC_FLAG_ON));
  EXPECT_TRUE(Checked(IDC_URGENT));

  QX_Status status;
  // AddNew replaces the picture of visit 1 with that of an empty record. Visit 1 was checked first
  // so that the empty controls below are known to be a change and not the dialog's initial state.
  rs->AddNew(status);
  ASSERT_TRUE(status.Ok());
  EXPECT_EQ(Text(IDC_CUSTOMER), "");
  EXPECT_FALSE(Checked(IDC_CONFIRMED));
  EXPECT_EQ(priority.GetCurSel(), -1);
  EXPECT_FALSE(Checked(IDC_FLAG_ON));
  // Empty flags have bit 32 clear, which is what the mode 3 radio stands for, so a new record
  // shows "off" and not two unchecked radios.
  EXPECT_TRUE(Checked(IDC_FLAG_OFF));
  EXPECT_FALSE(Checked(IDC_URGENT));
  SYSTEMTIME shown;
  // A picker can answer GDT_NONE only if it has the DTS_SHOWNONE style, so the dialog template
  // must keep that style on IDC_WHEN.
  EXPECT_EQ(SendMessageA(Item(IDC_WHEN), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown)), GDT_NONE);

  // No control is bound to the record id, so it is set on the field directly; 1 and 2 are taken by
  // SetUp.
  rs->GetFieldById(kVisitRecId)->SetInt32(3);
  TypeText(Item(IDC_CUSTOMER), "Cole");
  Click(IDC_CONFIRMED);
  // Index 2 carries datum 3, the value expected in the stored priority below.
  SelectComboItem(Item(IDC_PRIORITY), 2);
  Update();
  EXPECT_EQ(rs->Count(status), 3);
  EXPECT_EQ(StoredCustomer(3), "Cole");
  EXPECT_TRUE(rs->GetStoredFieldById(kVisitConfirmed)->GetBool());
  EXPECT_EQ(Stored(kVisitPriority), 3);
}

TEST_F(BoundTest, TypedTextIsTrimmedAndTheModifiedFlagFollowsTheEdits) {
  OpenBound();
  EXPECT_FALSE(rs->IsFieldModifiedById(kVisitRep));
  // Typing inserts into the text already there (MovesAndDeletesShowTheCurrentRecord gets "xBrill"
  // that way), so "Acme" has to be cleared first.
  SetWindowTextA(Item(IDC_CUSTOMER), "");
  TypeText(Item(IDC_CUSTOMER), "  word  ");
  EXPECT_TRUE(rs->IsModified());
  EXPECT_EQ(Text(IDC_CUSTOMER), "word") << "the trimmed text goes back into the control";
  // Until Update the two sides of the field differ: the stored value is the old one and the
  // current value already has the trimmed text.
  EXPECT_STREQ(rs->GetStoredFieldById(kVisitCustomer)->GetString().c_str(), "Acme");
  EXPECT_STREQ(rs->GetFieldById(kVisitCustomer)->GetString().c_str(), "word");
  EXPECT_TRUE(rs->IsFieldModifiedById(kVisitCustomer));
  EXPECT_FALSE(rs->IsFieldModifiedById(kVisitFlags));
  Update();
  EXPECT_FALSE(rs->IsFieldModifiedById(kVisitRep));
  EXPECT_EQ(StoredCustomer(1), "word");

  // A change the page makes itself counts too; a move discards it.
  rs->GetFieldById(kVisitAmount)->SetDouble(9.5);
  // Amount has no bound item, so this modification can come only from the field and not from a
  // control.
  EXPECT_TRUE(rs->IsModified());
  QX_Status status;
  rs->MoveNext(status);
  EXPECT_EQ(Text(IDC_CUSTOMER), "Brill");
  EXPECT_FALSE(rs->IsFieldModifiedById(kVisitRep));
}

// With mask 32 a pair of radios in modes 2 and 3 is an on/off choice over
// that bit alone; a check box on mask 0x10000 sets and clears only its bit.
TEST_F(BoundTest, BitItemsChangeOnlyTheirBits) {
  OpenBound();
  EXPECT_TRUE(Checked(IDC_FLAG_ON));
  EXPECT_FALSE(Checked(IDC_FLAG_OFF));
  // The click also unchecks the "on" radio. Both radios write the same bit, so they have to agree
  // when Update collects them: 65569 - 32 = 65537, which is 1 | 0x10000.
  Click(IDC_FLAG_OFF);
  Update();
  EXPECT_EQ(Stored(kVisitFlags), 1 | 0x10000);
  Click(IDC_URGENT);
  Update();
  EXPECT_EQ(Stored(kVisitFlags), 1);
  // Two items change the same field before a single Update. Each has to merge its bit into the
  // value: 1 + 32 + 65536 = 65569. If either wrote back an older copy of the flags, the other's
  // bit would be missing.
  Click(IDC_FLAG_ON);
  Click(IDC_URGENT);
  Update();
  EXPECT_EQ(Stored(kVisitFlags), 1 | 32 | 0x10000);

  // Mode 1 shows and sets the bits by itself; a radio bound to a value is
  // checked for that value and stores it when checked.
  struct Case {
    // Each row puts "before" in the field, attaches the item and expects "shown", then sets the
    // box to "check", detaches and expects "after". Unchecking mask 4 turns 5 (4 + 1) into 1, and
    // checking it turns 1 into 5. An unchecked value radio leaves 3 alone, because being unchecked
    // does not say which other value applies.
    const char* name;
    std::function<QX_BoundItem*()> make;
    int32_t before;
    bool shown;
    bool check;
    int32_t after;
  } cases[] = {
      {"mode 1 set", [] { return QX_NEW QX_RadioBitBoundItem(Field(kVisitPriority), 4, 1); }, 5, true, false, 1},
      {"mode 1 clear", [] { return QX_NEW QX_RadioBitBoundItem(Field(kVisitPriority), 4, 1); }, 1, false, true, 5},
      {"value shown", [] { return QX_NEW QX_RadioCtrlBoundItem(Field(kVisitPriority), 2); }, 2, true, true, 2},
      {"value chosen", [] { return QX_NEW QX_RadioCtrlBoundItem(Field(kVisitPriority), 2); }, 3, false, true, 2},
      {"value unchecked", [] { return QX_NEW QX_RadioCtrlBoundItem(Field(kVisitPriority), 2); }, 3, false, false, 3},
  };
  QX_CheckBox box(&frame);
  box.Attach(Item(IDC_CONFIRMED));
  for (const Case& c : cases) {
    QX_BoundItem* item = c.make();
    rs->AddBoundItem(item);
    // The value must be in the field before Attach, since Attach is what shows it.
    rs->GetFieldById(kVisitPriority)->SetInt32(c.before);
    item->Attach(&box);
    EXPECT_EQ(box.GetCheck(), c.shown) << c.name;
    box.SetCheck(c.check);
    // Detach carries the box's state into the field, so the result can be read without an Update.
    item->Detach();
    EXPECT_EQ(rs->GetFieldById(kVisitPriority)->GetInt32(), c.after) << c.name;
  }
  box.Detach();
}

TEST_F(BoundTest, DateTimeAndComboItems) {
  OpenBound();
  QX_Status status;
  SYSTEMTIME date = {};
  date.wYear = 2026;
  date.wMonth = 5;
  date.wDay = 17;
  date.wHour = 9;
  SendMessageA(Item(IDC_WHEN), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&date));
  Update();
  struct tm fields = {};
  // struct tm counts years from 1900 and months from 0, while SYSTEMTIME holds the year itself and
  // months from 1: 2026 becomes 126 and May becomes 4 instead of 5.
  fields.tm_year = 126;
  fields.tm_mon = 4;
  fields.tm_mday = 17;
  fields.tm_hour = 9;
  QX_DateTime expected(0);
  expected.SetTm(fields);
  EXPECT_EQ(Stored(kVisitWhen), expected.GetTime());
  // Leaving the record and coming back makes the picker show the stored date; otherwise the check
  // below could pass on the value the test itself put there.
  rs->MoveLast(status);
  rs->MoveFirst(status);
  SYSTEMTIME shown = {};
  ASSERT_EQ(SendMessageA(Item(IDC_WHEN), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&shown)), GDT_VALID);
  EXPECT_EQ(shown.wDay, 17);
  // With GDT_NONE the picker ignores the date passed along and becomes empty, which is stored as
  // 0.
  SendMessageA(Item(IDC_WHEN), DTM_SETSYSTEMTIME, GDT_NONE, reinterpret_cast<LPARAM>(&date));
  Update();
  EXPECT_EQ(Stored(kVisitWhen), 0);

  // A plain combo box shows the item whose datum is the value; none when no
  // datum equals it, and no selection stores an empty value.
  rs->GetFieldById(kVisitPriority)->SetInt32(2);
  rs->Refresh(false);
  EXPECT_EQ(priority.GetCurSel(), 1);
  rs->GetFieldById(kVisitPriority)->SetInt32(7);
  rs->Refresh(false);
  EXPECT_EQ(priority.GetCurSel(), -1);
  SelectComboItem(Item(IDC_PRIORITY), 0);
  // The item already gives the datum of the picked line, 1 for index 0, before any Update.
  EXPECT_EQ(rs->GetBoundItem(2)->GetInt32(), 1);
  priority.SetCurSel(-1);
  Update();
  EXPECT_EQ(Stored(kVisitPriority), 0);
}

// A box of fixed choices shows no selection for a value that is none of
// them, and letting it go keeps the value (where a plain bound box, above,
// clears it) until a choice is picked.
TEST_F(BoundTest, AChoiceBoxKeepsAValueItCannotShowUntilOneIsPicked) {
  OpenBound();
  rs->GetFieldById(kVisitRep)->SetInt32(7);
  // Storing the 7 first leaves the field unmodified, so the check after Detach shows whether
  // letting the box go touched it.
  Update();
  QX_ComboBox choices{&frame};
  choices.Attach(Item(IDC_REP));
  for (int32_t data : {1, 2, 3}) choices.AddString(QXU_Format("R%d", static_cast<int>(data)).c_str(), data);
  QX_BoundItem* item = QX_NEW QX_ChoiceComboBoxBoundItem(Field(kVisitRep));
  rs->AddBoundItem(item);
  item->Attach(&choices);
  EXPECT_EQ(choices.GetCurSel(), -1);
  item->Detach();
  EXPECT_FALSE(rs->IsFieldModifiedById(kVisitRep));
  Update();
  EXPECT_EQ(Stored(kVisitRep), 7);

  // A detached item stays in the recordset and can be attached again. Index 1 now gives datum 2,
  // which replaces the 7.
  item->Attach(&choices);
  SelectComboItem(Item(IDC_REP), 1);
  item->Detach();
  Update();
  EXPECT_EQ(Stored(kVisitRep), 2);
  choices.Detach();
}

TEST_F(BoundTest, MovesAndDeletesShowTheCurrentRecord) {
  OpenBound();
  QX_Status status;
  rs->MoveNext(status);
  EXPECT_EQ(Text(IDC_CUSTOMER), "Brill");
  TypeText(Item(IDC_CUSTOMER), "x");
  rs->MoveNext(status);  // past the end: nothing to show
  EXPECT_TRUE(rs->Eof());
  // Past the end the controls are left as they were, half-typed text included. The edit itself is
  // dropped: once visit 1 is deleted below, visit 2 shows "Brill" and not "xBrill".
  EXPECT_EQ(Text(IDC_CUSTOMER), "xBrill");
  EXPECT_TRUE(rs->FindRecId(status, 1));
  EXPECT_EQ(Text(IDC_CUSTOMER), "Acme");

  // Deleting moves on to the following visit and shows it. Deleting the last one empties the
  // controls, unlike moving past the end, which leaves them alone.
  rs->Delete(status);
  ASSERT_TRUE(status.Ok());
  EXPECT_EQ(Text(IDC_CUSTOMER), "Brill");
  rs->Delete(status);
  ASSERT_TRUE(status.Ok());
  EXPECT_EQ(rs->Count(status), 0);
  EXPECT_EQ(Text(IDC_CUSTOMER), "");
  EXPECT_FALSE(Checked(IDC_URGENT));
  EXPECT_EQ(StoredCustomer(2), "<none>");
}

TEST_F(BoundTest, AttachAndDetachAreChecked) {
  OpenBound();
  AssertCapture asserts;
  QX_EditCtrlBoundItem* item = QX_NEW QX_EditCtrlBoundItem(Field(kVisitCustomer));
  rs->AddBoundItem(item);
  // The first assertion comes from this Detach without a control, the next two from attaching a
  // combo box and then null to an edit item, and the fourth from attaching the radio item twice.
  // The list below compares the text of the asserted expressions, so rewording one of them means
  // changing it here too.
  item->Detach();
  item->Attach(&priority);
  item->Attach(nullptr);
  QX_RadioBitBoundItem* radio = QX_NEW QX_RadioBitBoundItem(Field(kVisitFlags), 1, 1);
  rs->AddBoundItem(radio);
  radio->Attach(&customer);  // any window object will do
  radio->Attach(&customer);
  EXPECT_EQ(asserts.Expressions(),
            (std::vector<std::string>{"mCtrl != NULL", "ctrl != NULL && ctrl->IsType(QX_EditCtrl::GetStaticType())",
                                      "ctrl != NULL && ctrl->IsType(QX_EditCtrl::GetStaticType())", "mCtrl == NULL"}));
  // Refused attachments leave the item without a control, and the refused second Attach of the
  // radio keeps the first one.
  EXPECT_EQ(item->GetCtrl(), nullptr);
  EXPECT_EQ(radio->GetCtrl(), &customer);
  radio->Detach();
}

// The reps in name order, keyed by their numbers.
class LookupTest : public BoundTest {
 protected:
  // The base SetUp must run first, because it sets the path and creates the frame that the lookups
  // use.
  void SetUp() override {
    BoundTest::SetUp();
    QX_Status status;
    QX_Ref<QX_DbTable> reps = OpenVisitSchemaTable(status, RepTable(), mPath);
    ASSERT_TRUE(status.Ok()) << status.Description().c_str();
    // The arguments are record id, rep number and name. Insertion order is Zoe, Adam, Mia, so a
    // list in name order cannot be mistaken for one in record order.
    InsertRep(reps.Get(), 1, 30, "Zoe");
    InsertRep(reps.Get(), 2, 10, "Adam");
    InsertRep(reps.Get(), 3, 20, "Mia");
  }
  // Returns a lookup already attached to the IDC_REP box, with its list filled. With kRepNo the
  // key is the rep number; with -1 it is the record id. The caller detaches it before another
  // lookup takes the same box.
  std::unique_ptr<QX_ComboBoxTableLookup> MakeLookup(int32_t keyField) {
    QX_Ref<QX_DbDbTableCreate> params(QX_NEW QX_DbDbTableCreate(RepTable(), mPath, true));
    std::unique_ptr<QX_ComboBoxTableLookup> lookup(
        new QX_ComboBoxTableLookup(&frame, params.Get(), kRepName, kRepName, keyField));
    lookup->Attach(Item(IDC_REP));
    return lookup;
  }
  std::vector<std::string> Items(QX_ComboBox* combo) {
    std::vector<std::string> items;
    for (int32_t i = 0; i < combo->ItemCount(); ++i) {
      QX_String text;
      combo->GetItemText(text, i);
      items.push_back(text.c_str());
    }
    return items;
  }
};

TEST_F(LookupTest, ItemsFollowTheSortIndexAndSelectByKey) {
  std::unique_ptr<QX_ComboBoxTableLookup> lookup = MakeLookup(kRepNo);
  EXPECT_EQ(Items(lookup.get()), (std::vector<std::string>{"Adam", "Mia", "Zoe"}));
  EXPECT_EQ(lookup->GetSelectedKey(), -1);
  lookup->SelectByKey(30);
  EXPECT_EQ(lookup->GetCurSel(), 2);
  EXPECT_EQ(lookup->GetSelectedKey(), 30);
  lookup->SelectByKey(99);
  EXPECT_EQ(lookup->GetCurSel(), 2) << "an unknown key leaves the selection";
  lookup->SelectByKey(-1);
  EXPECT_EQ(lookup->GetCurSel(), -1);
  lookup->Detach();

  std::unique_ptr<QX_ComboBoxTableLookup> byRecId = MakeLookup(-1);
  // Record id 3 is Mia, second by name, hence index 1.
  byRecId->SelectByKey(3);
  EXPECT_EQ(byRecId->GetCurSel(), 1);
  EXPECT_EQ(byRecId->GetSelectedKey(), 3);
  AssertCapture asserts;
  // An unknown key is treated differently here: by record id it asserts and clears the selection,
  // while by rep number, above, the selection stayed at 2.
  byRecId->SelectByKey(9);
  EXPECT_EQ(byRecId->GetCurSel(), -1);
  EXPECT_EQ(asserts.Expressions(), std::vector<std::string>{"false"});
  byRecId->Detach();
}

TEST_F(LookupTest, BoundItemBindsTheKey) {
  std::unique_ptr<QX_ComboBoxTableLookup> lookup = MakeLookup(kRepNo);
  OpenBound();
  QX_BoundItem* item = QX_NEW QX_ComboBoxBoundItem(Field(kVisitRep));
  rs->AddBoundItem(item);
  // Keys that match no rep, 0 and -5, leave the box without a selection; 20 is Mia at index 1 and
  // 10 is Adam at index 0.
  struct Case {
    int32_t value;
    int32_t shown;
  } cases[] = {{0, -1}, {-5, -1}, {20, 1}, {10, 0}};
  for (const Case& c : cases) {
    rs->GetFieldById(kVisitRep)->SetInt32(c.value);
    item->Attach(lookup.get());
    EXPECT_EQ(lookup->GetCurSel(), c.shown) << c.value;
    item->Detach();
  }
  item->Attach(lookup.get());
  // Index 2 is Zoe, so the stored value is her number 30, neither the index nor her record id 1.
  // The same kind of item stores the line's datum when its control is a plain combo box.
  SelectComboItem(Item(IDC_REP), 2);
  Update();
  EXPECT_EQ(Stored(kVisitRep), 30);
  // Undone in reverse order: the item lets go of the lookup before the lookup lets go of the
  // window.
  item->Detach();
  lookup->Detach();
}

}  // namespace
