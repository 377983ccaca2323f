/*
 * Carries a text value between a record field and a combo box through the item data, not the
 * displayed captions: Show selects by it and Store writes it back.
 */
#include "AP_ComboBoxStringBoundItem.h"

#include "QX_ComboBox.h"
#include "QX_FieldValue.h"

namespace {

const QX_String* ItemValue(QX_ComboBox* combo, int32_t idx) {
  return reinterpret_cast<const QX_String*>(combo->GetItemData(idx));
}

}  // namespace

void AP_ComboBoxStringBoundItem::Attach(QX_Wnd* ctrl) { AttachControl(ctrl, QX_ComboBox::GetStaticType(), false); }

void AP_ComboBoxStringBoundItem::Show() {
  QX_FieldValue* field = GetField();
  if (!field) return;
  QX_String value;
  field->GetAsString(value, true);
  QX_ComboBox* combo = static_cast<QX_ComboBox*>(mCtrl);
  int32_t found = -1;
  // Ends at the first match; without one, found stays -1, the index Store takes as no selection.
  for (int32_t i = 0, count = combo->ItemCount(); i < count && found < 0; ++i) {
    const QX_String* text = ItemValue(combo, i);
    if (text && *text == value) found = i;
  }
  combo->SetCurSel(found);
}

void AP_ComboBoxStringBoundItem::Store() {
  if (!mCtrl) return;
  QX_FieldValue* field = GetField();
  if (!field) return;
  QX_ComboBox* combo = static_cast<QX_ComboBox*>(mCtrl);
  const int32_t selected = combo->GetCurSel();
  // No selection and an item without a datum both give null, which clears the field.
  const QX_String* text = selected >= 0 ? ItemValue(combo, selected) : nullptr;
  if (text)
    field->SetAsString(*text, true);
  else
    field->Clear();
}

void AP_ComboBoxStringBoundItem::Load(QX_Recordset* source) {
  if (mCtrl) QX_BoundItem::Load(source);
}
