/*
 * Skips the inherited Store while an attached box has no selection.
 */
#include "QX_ChoiceComboBoxBoundItem.h"

#include "QX_ComboBox.h"

void QX_ChoiceComboBoxBoundItem::Store() {
  if (mCtrl && static_cast<QX_ComboBox*>(mCtrl)->GetCurSel() < 0) return;
  QX_ComboBoxBoundItem::Store();
}
