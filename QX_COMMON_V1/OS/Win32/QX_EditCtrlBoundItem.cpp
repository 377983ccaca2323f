/*
 * Show fills the control from the field's text; Store trims the typed text and writes it to the
 * field.
 */
#include "QX_EditCtrlBoundItem.h"

#include "QX_EditCtrl.h"
#include "QX_FieldValue.h"

void QX_EditCtrlBoundItem::Attach(QX_Wnd* ctrl) { AttachControl(ctrl, QX_EditCtrl::GetStaticType(), false); }

void QX_EditCtrlBoundItem::Show() {
  QX_FieldValue* field = GetField();
  if (!field) return;
  QX_String text;
  field->GetAsString(text, true);
  mCtrl->SetText(text.c_str());
}

void QX_EditCtrlBoundItem::Store() {
  if (!mCtrl) return;
  QX_FieldValue* field = GetField();
  if (!field) return;
  QX_String typed;
  mCtrl->GetText(typed);
  QX_String text = typed;
  text.Trim();
  // Touches the control only when trimming changed something, so "5 " is redisplayed as "5".
  if (text != typed) mCtrl->SetText(text.c_str());
  field->SetAsString(text, true);
}
