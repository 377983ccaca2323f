// The part the User page's Settings, Customer, Vendor and Items sub-pages
// share: their controls show fields of the shown user's edit record, which
// the User page's bound recordset holds, and any change marks the User page
// modified, whose Apply and Cancel buttons save or discard it.
#pragma once
#include "QX_CheckBox.h"
#include "QX_TabCtrlPage.h"

#include <cstdint>
#include <memory>
#include <vector>

class AP_PageUser;
class QX_BoundItem;
class QX_BoundRecordset;
class QX_SchemaField;

class AP_UserSubPage : public QX_TabCtrlPage {
  QX_DECLARE_TYPE(AP_UserSubPage, QX_TabCtrlPage)
 public:
  AP_UserSubPage(QX_Wnd* parent, uint16_t dialogId, AP_PageUser* owner);
  ~AP_UserSubPage() override;

  // Reloads every bound item from the edit record.
  void Refresh() override;
  // Detaches the bound items, which stores their controls into the edit
  // record, then the controls.
  void OnDestroy() override;

  // A check box bound to the bits of a mask in a UserConfig field.
  struct BitBox {
    uint16_t ctrlId;
    int32_t fieldId;
    int32_t mask;
  };

 protected:
  QX_BoundRecordset* Users();
  static const QX_SchemaField* UserField(int32_t fieldId);
  // Attaches the wrapper to the page's control of that id; OnDestroy
  // detaches it.
  void AttachCtrl(QX_Wnd& ctrl, uint16_t ctrlId);
  // Hands the item to the user recordset and attaches the control, which
  // then shows the edit record's value.
  void Bind(QX_BoundItem* item, QX_Wnd& ctrl);
  // A check box per entry, attached and bound to its bits, in order.
  void BindBits(const BitBox* boxes, int32_t count);
  // The check box BindBits attached with that id; null for other ids.
  QX_CheckBox* BitBoxCtrl(uint16_t ctrlId);
  void MarkModified();

  AP_PageUser* mOwner;

 private:
  std::vector<QX_BoundItem*> mItems;
  std::vector<QX_Wnd*> mControls;
  std::vector<std::unique_ptr<QX_CheckBox>> mBitBoxes;
};
