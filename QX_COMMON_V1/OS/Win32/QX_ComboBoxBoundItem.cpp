/*
 * Shows a 32-bit field as a combo box selection and stores the selection back, by record key for a
 * look-up box and by item datum otherwise.
 */
#include "QX_ComboBoxBoundItem.h"

#include "QX_ComboBoxTableLookup.h"
#include "QX_FieldValue.h"

namespace {

QX_ComboBoxTableLookup* AsLookup(QX_Wnd* ctrl) {
  return ctrl->IsType(QX_ComboBoxTableLookup::GetStaticType()) ? static_cast<QX_ComboBoxTableLookup*>(ctrl)
                                                                : nullptr;
}

}  // namespace

void QX_ComboBoxBoundItem::Attach(QX_Wnd* ctrl) { AttachControl(ctrl, QX_ComboBox::GetStaticType(), false); }

void QX_ComboBoxBoundItem::Show() {
  QX_FieldValue* field = GetField();
  if (!field) return;
  const int32_t value = field->GetInt32();
  QX_ComboBox* combo = static_cast<QX_ComboBox*>(mCtrl);
  if (QX_ComboBoxTableLookup* lookup = AsLookup(mCtrl)) {
    // Zero and negative values are not looked up as keys; they clear the selection.
    if (value > 0)
      lookup->SelectByKey(value);
    else
      lookup->SetCurSel(-1);
    return;
  }
  // The first match wins: with data 10, 20, 20 the value 20 selects index 1. No match leaves -1,
  // which clears the selection.
  int32_t found = -1;
  for (int32_t i = 0, count = combo->ItemCount(); i < count && found < 0; ++i)
    if (combo->GetItemData(i) == value) found = i;
  combo->SetCurSel(found);
}

void QX_ComboBoxBoundItem::Store() {
  if (!mCtrl) return;
  QX_FieldValue* field = GetField();
  if (!field) return;
  QX_ComboBox* combo = static_cast<QX_ComboBox*>(mCtrl);
  // Tested first, since both readers below return -1 for no selection and that would be stored as
  // a value.
  if (combo->GetCurSel() < 0)
    field->Clear();
  else if (QX_ComboBoxTableLookup* lookup = AsLookup(mCtrl))
    field->SetInt32(lookup->GetSelectedKey());
  else
    field->SetInt32(static_cast<int32_t>(combo->GetSelectedData()));
}
