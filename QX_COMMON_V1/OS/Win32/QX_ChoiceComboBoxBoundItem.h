// Binds a 32-bit field to a combo box of fixed choices, each item's datum
// the value it stands for. A stored value that is none of the choices (one
// written by another version, or by hand) shows no selection and stays as
// stored until the user picks a choice: storing an empty value for it would
// change a setting nobody touched. A box listing records, where no
// selection means the record is gone, is a QX_ComboBoxBoundItem.
#pragma once
#include "QX_ComboBoxBoundItem.h"

class QX_ChoiceComboBoxBoundItem : public QX_ComboBoxBoundItem {
 public:
  explicit QX_ChoiceComboBoxBoundItem(const QX_SchemaField* schemaField) : QX_ComboBoxBoundItem(schemaField) {}
  void Store() override;
};
