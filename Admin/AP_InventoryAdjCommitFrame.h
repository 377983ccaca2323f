// The commit of an inventory adjustment review to QuickBooks: the
// administrator picks the kind (new quantities or differences), the date
// and the expense account, then commits. The picked account is stored in
// the company record at once, whether or not a commit follows.
#pragma once
#include "QX_Button.h"
#include "QX_CheckBox.h"
#include "QX_ComboBox.h"
#include "QX_DateTimeCtrl.h"
#include "QX_Frame.h"
#include "QX_Path.h"

#include <cstdint>

class AP_InvAdjData;

class AP_InventoryAdjCommitFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_InventoryAdjCommitFrame, QX_Frame)
 public:
  AP_InventoryAdjCommitFrame(AP_InvAdjData* data, const QX_Path& companyDbPath, int32_t companyRecId);

  bool OnInit() override;
  bool OnCommand(uint16_t id) override;
  void Destroy() override;

 private:
  void FillAccounts(QX_Status& status);
  void Commit();
  // Writes the picked account's ListID into the company record.
  void StoreAccount();

  QX_DateTimeCtrl mDate;
  QX_CheckBox mDifference;
  QX_CheckBox mNewQuantity;
  QX_ComboBox mAccount;
  QX_Button mCommitButton;
  AP_InvAdjData* mData;
  QX_Path mCompanyDbPath;
  int32_t mCompanyRecId;
};
