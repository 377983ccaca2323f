// The User page's "Customer" sub-page: what the user's device may do with
// customers, and which customers reach it: those of the chosen sales reps
// or of the chosen customer types, each list either all or a set of
// QuickBooks list ids. The filter is edited here and written into the
// user's record by the User page's save.
#pragma once
#include "AP_CustomerFilter.h"
#include "AP_UserSubPage.h"
#include "QX_CheckBox.h"
#include "QX_ListCtrl.h"
#include "QX_StringArray.h"

class QX_Status;

class AP_PageUserCustomer : public AP_UserSubPage {
  QX_DECLARE_TYPE(AP_PageUserCustomer, AP_UserSubPage)
 public:
  AP_PageUserCustomer(QX_Wnd* parent, AP_PageUser* owner);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  // Reloads the bound items, then the lists.
  void Refresh() override;
  void OnDestroy() override;

  // Both lists from the user's company, checked as the user's filter says.
  void FillLists();
  // Writes the filter into the stored current user record, which the save
  // stores next.
  void StoreFilter();
  // Reads the filter again from the stored current user record, dropping
  // its edits.
  void ReloadFilter();

 private:
  // One filter list with its radio buttons, its list view, its table in
  // the company database and the list id of each row.
  struct FilterList {
    FilterList(QX_Wnd* page, uint16_t allId, uint16_t filterId, uint16_t listId, int32_t tableId, int32_t nameField,
               int32_t listIdField, AP_CustomerFilterList& (AP_CustomerFilter::*values)());

    uint16_t allId, filterId, listId;
    int32_t tableId, nameField, listIdField;
    AP_CustomerFilterList& (AP_CustomerFilter::*values)();
    QX_CheckBox all, filter;
    QX_ListCtrl list;
    QX_StringArray ids;
  };

  void AttachList(FilterList& list, const char* column);
  // Empties the list; with a company fills it from its table. False when
  // the table could not be opened (the status says why).
  bool FillList(QX_Status& status, FilterList& list, int32_t companyRecId);
  // The checked rows become the filter's set.
  void TakeChecks(FilterList& list);
  // A radio button: all, or the empty set.
  void TakeRadio(FilterList& list);
  FilterList* ListWith(uint16_t id);

  FilterList mSalesReps;
  FilterList mCustomerTypes;
  AP_CustomerFilter mFilter;
  int32_t mFilling;
};
