/*
 * Ties dialog controls to fields of the user's edit record and undoes this when the page goes. A
 * control must be attached to its window before Bind, as BindBits does it, and Bind needs the
 * owner's recordset to exist, while Refresh puts up with none.
 */
#include "AP_UserSubPage.h"

#include "AP_PageUser.h"
#include "AP_Schema.h"
#include "AP_TableIds.h"
#include "QX_BoundItem.h"
#include "QX_BoundRecordset.h"
#include "QX_CheckBitBoundItem.h"

AP_UserSubPage::AP_UserSubPage(QX_Wnd* parent, uint16_t dialogId, AP_PageUser* owner)
    : QX_TabCtrlPage(parent, dialogId), mOwner(owner) {}

AP_UserSubPage::~AP_UserSubPage() = default;

QX_BoundRecordset* AP_UserSubPage::Users() { return mOwner->GetUserRecordset(); }

const QX_SchemaField* AP_UserSubPage::UserField(int32_t fieldId) {
  return SvrSchema.FindTable(AP_TableId::kUserConfig)->FindField(fieldId);
}

void AP_UserSubPage::AttachCtrl(QX_Wnd& ctrl, uint16_t ctrlId) {
  ctrl.Attach(GetDlgItem(mHandle, ctrlId));
  mControls.push_back(&ctrl);
}

void AP_UserSubPage::Bind(QX_BoundItem* item, QX_Wnd& ctrl) {
  Users()->AddBoundItem(item);
  item->Attach(&ctrl);
  mItems.push_back(item);
}

void AP_UserSubPage::BindBits(const BitBox* boxes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    mBitBoxes.emplace_back(new QX_CheckBox(this));
    // The boxes are held by pointer, so growth of the vector leaves the addresses kept in
    // mControls valid.
    QX_CheckBox& box = *mBitBoxes.back();
    AttachCtrl(box, boxes[i].ctrlId);
    Bind(QX_NEW QX_CheckBitBoundItem(UserField(boxes[i].fieldId), boxes[i].mask), box);
  }
}

QX_CheckBox* AP_UserSubPage::BitBoxCtrl(uint16_t ctrlId) {
  for (const std::unique_ptr<QX_CheckBox>& box : mBitBoxes)
    if (box->GetHandle() && box->GetId() == ctrlId) return box.get();
  return nullptr;
}

void AP_UserSubPage::MarkModified() { mOwner->SetModified(true); }

void AP_UserSubPage::Refresh() {
  if (QX_BoundRecordset* users = Users()) users->Refresh(false);
}

void AP_UserSubPage::OnDestroy() {
  // Items let go first, while their controls still have windows to read from; the check boxes are
  // freed last because mControls points to them.
  for (QX_BoundItem* item : mItems) item->Detach();
  mItems.clear();
  for (QX_Wnd* ctrl : mControls) ctrl->Detach();
  mControls.clear();
  mBitBoxes.clear();
  QX_TabCtrlPage::OnDestroy();
}
