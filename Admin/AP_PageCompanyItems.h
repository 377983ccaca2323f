// The Company page's Items tab: the company's default items for new
// inventory, non-inventory and service items made on the devices (bound to
// the company record, chosen from the company database's items), and the
// way into the inventory adjustment review.
#pragma once
#include "AP_PageCompanyTab.h"
#include "QX_ComboBox.h"
#include "QX_Path.h"
#include "QX_Status.h"
#include "QX_String.h"

#include <cstdint>
#include <deque>

class AP_PageCompanyItems : public AP_PageCompanyTab {
  QX_DECLARE_TYPE(AP_PageCompanyItems, AP_PageCompanyTab)
 public:
  AP_PageCompanyItems(QX_Wnd* parent, AP_PageCompany* owner);

  bool OnCommand(uint16_t id) override;
  bool OnInit() override;
  void Refresh() override;
  void OnDestroy() override;

  void LoadComboBoxes(QX_Status& status);
  // The table's records in the order of its FullName index: each Name
  // indented two blanks per Sublevel, its ListID as the item's value.
  void LoadCombo(QX_Status& status, QX_ComboBox& list, int32_t textField, int32_t dataField, const QX_Path& dbPath,
                 int32_t tableId);

 private:
  struct DefaultList {
    QX_ComboBox* list;
    int32_t tableId;
    int32_t companyField;
  };
  DefaultList* FindList(uint16_t id);

  QX_ComboBox mInventory;
  QX_ComboBox mNonInventory;
  QX_ComboBox mService;
  DefaultList mLists[3];
  // The index each list showed selected when last refreshed or changed.
  int32_t mRemembered[3];
  // The ListIDs the lists' items point to.
  std::deque<QX_String> mListIds;
};
