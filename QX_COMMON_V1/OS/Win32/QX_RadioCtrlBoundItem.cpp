/*
 * Show and Store both work on the shared field, each comparing or writing one item value.
 */
#include "QX_RadioCtrlBoundItem.h"

#include "QX_CheckBox.h"
#include "QX_FieldValue.h"

void QX_RadioCtrlBoundItem::Attach(QX_Wnd* ctrl) { AttachControl(ctrl, "QX_RadioCtrlBoundItem", true); }

void QX_RadioCtrlBoundItem::Show() {
  if (QX_FieldValue* field = GetField()) QX_CheckBox::Check(mCtrl->GetHandle(), field->GetInt32() == mItemValue);
}

void QX_RadioCtrlBoundItem::Store() {
  // An unchecked button stores nothing, so it cannot overwrite the checked one's value.
  if (!mCtrl || !QX_CheckBox::IsChecked(mCtrl->GetHandle())) return;
  if (QX_FieldValue* field = GetField()) field->SetInt32(mItemValue);
}
