#include "QX_CheckBitBoundItem.h"

#include "QX_CheckBox.h"
#include "QX_FieldValue.h"

void QX_CheckBitBoundItem::Attach(QX_Wnd* ctrl) { AttachControl(ctrl, "QX_CheckBitBoundItem", true); }

void QX_CheckBitBoundItem::Show() {
  if (QX_FieldValue* field = GetField()) QX_CheckBox::Check(mCtrl->GetHandle(), (field->GetInt32() & mMask) != 0);
}

void QX_CheckBitBoundItem::Store() {
  if (!mCtrl) return;
  QX_FieldValue* field = GetField();
  if (!field) return;
  const int32_t value = field->GetInt32();
  field->SetInt32(QX_CheckBox::IsChecked(mCtrl->GetHandle()) ? value | mMask : value & ~mMask);
}
