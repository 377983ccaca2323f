/*
 * Shows the masked bits of a field as a check mark and writes the check mark back as bits.
 */
#include "QX_BitBoundItem.h"

#include "QX_CheckBox.h"
#include "QX_FieldValue.h"

void QX_BitBoundItem::Show() {
  QX_FieldValue* field = GetField();
  if (!field) return;
  const bool anySet = (field->GetInt32() & mMask) != 0;
  QX_CheckBox::Check(mCtrl->GetHandle(), mMode == kClearsBits ? !anySet : anySet);
}

void QX_BitBoundItem::Store() {
  if (!mCtrl) return;
  QX_FieldValue* field = GetField();
  if (!field) return;
  const int32_t value = field->GetInt32();
  // An unchecked kSetsBits or kClearsBits control writes nothing, so the pair's checked button
  // alone decides, whichever is stored first.
  if (QX_CheckBox::IsChecked(mCtrl->GetHandle()))
    field->SetInt32(mMode == kClearsBits ? value & ~mMask : value | mMask);
  else if (mMode == kFollowsBits)
    field->SetInt32(value & ~mMask);
}
