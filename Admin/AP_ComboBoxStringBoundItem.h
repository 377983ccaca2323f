// Binds a text field to a combo box whose items each carry, as datum, a
// pointer to the text value the item stands for (the box shows names, the
// record stores values). The combo box's owner keeps those texts alive as
// long as the items exist.
#pragma once
#include "QX_BoundItem.h"

class AP_ComboBoxStringBoundItem : public QX_BoundItem {
 public:
  explicit AP_ComboBoxStringBoundItem(const QX_SchemaField* schemaField) : QX_BoundItem(schemaField) {}

  void Attach(QX_Wnd* ctrl) override;
  void Store() override;
  void Load(QX_Recordset* source) override;

 protected:
  // Selects the first item whose text equals the field's exactly.
  void Show() override;
};
