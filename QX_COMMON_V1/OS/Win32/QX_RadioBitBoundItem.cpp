#include "QX_RadioBitBoundItem.h"

#include "QX_CheckBox.h"
#include "QX_FieldValue.h"

void QX_RadioBitBoundItem::Attach(QX_Wnd* ctrl) { AttachControl(ctrl, "QX_RadioBitBoundItem", true); }

void QX_RadioBitBoundItem::Show() {
  QX_FieldValue* field = GetField();
  if (!field) return;
  const bool anySet = (field->GetInt32() & mMask) != 0;
  QX_CheckBox::Check(mCtrl->GetHandle(), mMode == 3 ? !anySet : anySet);
}

void QX_RadioBitBoundItem::Store() {
  if (!mCtrl) return;
  QX_FieldValue* field = GetField();
  if (!field) return;
  const int32_t value = field->GetInt32();
  if (QX_CheckBox::IsChecked(mCtrl->GetHandle()))
    field->SetInt32(mMode == 3 ? value & ~mMask : value | mMask);
  else if (mMode == 1)
    field->SetInt32(value & ~mMask);
}
