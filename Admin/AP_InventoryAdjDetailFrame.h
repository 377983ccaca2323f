// One item of the inventory adjustment review: its quantities, the count
// lines the devices sent for it, and the two things the administrator may
// change, the review adjustment and whether the item takes part. OK stores
// both into the item (marking the review modified when either changed);
// Cancel stores nothing.
#pragma once
#include "QX_CheckBox.h"
#include "QX_Frame.h"
#include "QX_ListCtrl.h"
#include "QX_NumericEditCtrl.h"

class AP_InvAdjData;
struct AP_InvAdjItem;

class AP_InventoryAdjDetailFrame : public QX_Frame {
  QX_DECLARE_TYPE(AP_InventoryAdjDetailFrame, QX_Frame)
 public:
  AP_InventoryAdjDetailFrame(AP_InvAdjItem* item, AP_InvAdjData* data);

  bool OnInit() override;
  bool OnCommand(uint16_t id) override;
  void Destroy() override;

 private:
  void StoreAndClose();

  QX_ListCtrl mCountList;
  AP_InvAdjData* mData;
  AP_InvAdjItem* mItem;
  QX_NumericEditCtrl mAdjustment;
  QX_CheckBox mInclude;
};
