/*
 * Carries a boolean between the edit field and the check box. Attach names QX_CheckBox as the
 * accepted type because Show and Store cast to it.
 */
#include "QX_CheckBoxBoundItem.h"

#include "QX_CheckBox.h"
#include "QX_FieldValue.h"

void QX_CheckBoxBoundItem::Attach(QX_Wnd* ctrl) { AttachControl(ctrl, QX_CheckBox::GetStaticType(), false); }

void QX_CheckBoxBoundItem::Show() {
  if (QX_FieldValue* field = GetField()) static_cast<QX_CheckBox*>(mCtrl)->SetCheck(field->GetBool());
}

void QX_CheckBoxBoundItem::Store() {
  if (!mCtrl) return;
  if (QX_FieldValue* field = GetField()) field->SetBool(static_cast<QX_CheckBox*>(mCtrl)->GetCheck());
}
