// Binds a 32-bit field to a combo box: to the item whose datum equals the
// value, or, for a table look-up combo box, to the record whose key it is.
// No selection stores an empty value.
#pragma once
#include "QX_BoundItem.h"

class QX_ComboBoxBoundItem : public QX_BoundItem {
 public:
  explicit QX_ComboBoxBoundItem(const QX_SchemaField* schemaField) : QX_BoundItem(schemaField) {}
  void Attach(QX_Wnd* ctrl) override;
  void Store() override;

 protected:
  void Show() override;
};
