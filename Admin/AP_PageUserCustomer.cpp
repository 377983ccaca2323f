/*
 * Edits what a user's device may do with customers and which customers it gets. The permission
 * boxes are bound to the user's record, while the filter is kept in an object of its own that
 * clicks change in memory. Showing a user loads the filter and fills both lists from the company's
 * tables; a click comes back through the command handler, changes the filter and marks the page
 * modified. Those changes reach the user's record only through StoreFilter, so it has to run
 * before the record is saved.
 */
#include "AP_PageUserCustomer.h"

#include "AP_App.h"
#include "AP_ControlFieldIds.h"
#include "AP_FrozenList.h"
#include "AP_ListFieldIds.h"
#include "AP_PageUser.h"
#include "AP_ResourceIds.h"
#include "AP_TableIds.h"
#include "QX_BoundRecordset.h"
#include "QX_FieldValue.h"
#include "QX_Log.h"
#include "QX_Record.h"
#include "QX_Status.h"

#include <commctrl.h>

using namespace AP_FieldId;

namespace {

const AP_UserSubPage::BitBox kBoxes[] = {
    {IDC_USERCUST_EDIT, UserConfig::kCustomerPermission, 0x2},
    {IDC_USERCUST_CREATE, UserConfig::kCustomerPermission, 0x1},
    {IDC_USERCUST_BALANCE, UserConfig::kCustomerPermission, 0x100},
};

// Counts a fill while it runs, so that the list notifications it causes
// are not taken for the administrator's.
class FillScope {
 public:
  explicit FillScope(int32_t& count) : mCount(count) { ++mCount; }
  // Runs on every way out of the fill. A count left above zero would make the page ignore list
  // clicks and refuse further fills.
  ~FillScope() { --mCount; }
  FillScope(const FillScope&) = delete;
  FillScope& operator=(const FillScope&) = delete;

 private:
  int32_t& mCount;
};

}  // namespace

// The member function pointer selects one of the two lists inside mFilter, so the same fill and
// click code serves sales reps and customer types.
AP_PageUserCustomer::FilterList::FilterList(QX_Wnd* page, uint16_t allId, uint16_t filterId, uint16_t listId,
                                            int32_t tableId, int32_t nameField, int32_t listIdField,
                                            AP_CustomerFilterList& (AP_CustomerFilter::*values)())
    : allId(allId),
      filterId(filterId),
      listId(listId),
      tableId(tableId),
      nameField(nameField),
      listIdField(listIdField),
      values(values),
      all(page),
      filter(page),
      list(page) {}

AP_PageUserCustomer::AP_PageUserCustomer(QX_Wnd* parent, AP_PageUser* owner)
    : AP_UserSubPage(parent, IDD_PAGE_USER_CUSTOMER, owner),
      mSalesReps(this, IDC_USERCUST_REPS_ALL, IDC_USERCUST_REPS_FILTER, IDC_USERCUST_REPS, AP_TableId::kSalesRep,
                 SalesRep::kFullName, SalesRep::kListId, &AP_CustomerFilter::SalesRepList),
      mCustomerTypes(this, IDC_USERCUST_TYPES_ALL, IDC_USERCUST_TYPES_FILTER, IDC_USERCUST_TYPES,
                     AP_TableId::kCustomerType, CustomerType::kName, CustomerType::kListId,
                     &AP_CustomerFilter::CustomerTypeList),
      mFilling(0) {}

bool AP_PageUserCustomer::OnInit() {
  AttachList(mSalesReps, "SalesRep");
  AttachList(mCustomerTypes, "CustomerType");
  for (FilterList* list : {&mSalesReps, &mCustomerTypes}) {
    AttachCtrl(list->all, list->allId);
    AttachCtrl(list->filter, list->filterId);
  }
  BindBits(kBoxes, sizeof kBoxes / sizeof kBoxes[0]);
  // Comes after attaching and binding, because it fills the list views and sets the radio buttons.
  Refresh();
  return AP_UserSubPage::OnInit();
}

void AP_PageUserCustomer::AttachList(FilterList& list, const char* column) {
  AttachCtrl(list.list, list.listId);
  list.list.SetColumn(column, 0, 100, LVCFMT_LEFT);
  // Passed as both mask and value, so that only these two extended styles are switched on and the
  // others stay as they are.
  const LPARAM styles = LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES;
  SendMessageA(list.list.GetHandle(), LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
}

void AP_PageUserCustomer::OnDestroy() {
  for (FilterList* list : {&mSalesReps, &mCustomerTypes}) list->ids.RemoveAll();
  AP_UserSubPage::OnDestroy();
}

void AP_PageUserCustomer::Refresh() {
  AP_UserSubPage::Refresh();
  FillLists();
}

void AP_PageUserCustomer::FillLists() {
  // Without the users there is no record to read the filter from. During a fill a second one would
  // empty the lists under the first.
  if (mFilling > 0 || !Users()) return;
  FillScope filling(mFilling);
  QX_Record& user = *Users()->GetRecord();
  // With true the filter's unsaved edits survive, which TakeRadio relies on when it refills right
  // after a change; ReloadFilter passes false to drop them.
  mFilter.Load(user, true);
  const QX_FieldValue* company = user.FieldById(UserConfig::kUserCompanyRecId);
  const int32_t companyRecId = company ? company->GetInt32() : 0;
  QX_Status status;
  // A company database that cannot be opened leaves this list and the
  // next empty.
  if (FillList(status, mCustomerTypes, companyRecId)) FillList(status, mSalesReps, companyRecId);
  if (status.Ok()) return;
  QXU_Log("%s", status.Description().c_str());
  MessageBox(status.Description().c_str());
}

// Sets the radio buttons and enabling before the table is opened, so they match the filter even
// when opening fails. A user without a company gets an empty, disabled list and true, which is not
// an error.
bool AP_PageUserCustomer::FillList(QX_Status& status, FilterList& list, int32_t companyRecId) {
  AP_FrozenList frozen(list.list.GetHandle());
  list.list.DeleteAllItems();
  list.ids.RemoveAll();
  const AP_CustomerFilterList& values = (mFilter.*list.values)();
  const bool hasCompany = companyRecId != 0;
  // Single rows can be checked only while the filter is a set; under "all" the list is shown but
  // disabled.
  list.list.Enable(hasCompany && !values.IsAll());
  list.all.Enable(hasCompany);
  list.filter.Enable(hasCompany);
  list.all.SetCheck(values.IsAll());
  list.filter.SetCheck(!values.IsAll());
  if (!hasCompany) return true;
  QX_Ref<QX_Recordset> rows = AP_App::GetApp()->OpenCompanyTable(status, companyRecId, list.tableId);
  if (!status.Ok()) return false;
  for (; status.Ok() && !rows->Bof() && !rows->Eof(); rows->MoveNext(status)) {
    const QX_String listId = rows->GetFieldById(list.listIdField)->GetString();
    const int32_t row = list.list.AddItem(rows->GetFieldById(list.nameField)->GetString().c_str());
    // Row n of the view belongs to entry n of the ids, which is how TakeChecks finds the list id
    // again. Both must grow together and the view must not be reordered.
    list.ids.Add(listId);
    list.list.SetCheck(row, values.Contains(listId));
  }
  return status.Ok();
}

AP_PageUserCustomer::FilterList* AP_PageUserCustomer::ListWith(uint16_t id) {
  for (FilterList* list : {&mSalesReps, &mCustomerTypes})
    if (id == list->allId || id == list->filterId || id == list->listId) return list;
  return nullptr;
}

bool AP_PageUserCustomer::OnCommand(uint16_t id) {
  if (BitBoxCtrl(id)) {
    MarkModified();
  } else if (FilterList* list = ListWith(id)) {
    // Checking rows during a fill sends the same notifications as a click; taking them would
    // rebuild the filter from a half-filled list.
    if (mFilling == 0) {
      if (id == list->listId)
        TakeChecks(*list);
      else
        TakeRadio(*list);
    }
  }
  return AP_UserSubPage::OnCommand(id);
}

// Rebuilds the set from nothing instead of toggling one id: with rows A, B and C and checks on A
// and C, the set becomes A and C. An id that has no row in the list drops out of the filter.
void AP_PageUserCustomer::TakeChecks(FilterList& list) {
  AP_CustomerFilterList& values = (mFilter.*list.values)();
  values.FromString("<blank>");
  for (int32_t row = 0; row < list.list.ItemCount() && row < list.ids.Count(); ++row)
    if (list.list.GetCheck(row)) values.Add(list.ids.GetAt(row));
  MarkModified();
}

// Serves both radio buttons by looking only at the "all" one. Switching to "all" and back leaves
// an empty set, as the earlier choice is not kept.
void AP_PageUserCustomer::TakeRadio(FilterList& list) {
  (mFilter.*list.values)().FromString(list.all.GetCheck() ? "<all>" : "<blank>");
  MarkModified();
  // The lists only: reloading the bound items would drop a permission box
  // changed and not yet stored.
  FillLists();
}

void AP_PageUserCustomer::ReloadFilter() {
  if (Users()) mFilter.Load(*Users()->GetRecord(), false);
}

void AP_PageUserCustomer::StoreFilter() {
  if (!Users()) return;
  QX_Record& user = *Users()->GetRecord();
  // Loaded first because the filter may not have been read for this user yet, for instance when
  // this sub-page was not shown; edits already made are kept.
  mFilter.Load(user, true);
  mFilter.Store(user);
}
