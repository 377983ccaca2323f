// Binds a boolean field to a check box.
#pragma once
#include "QX_BoundItem.h"

class QX_CheckBoxBoundItem : public QX_BoundItem {
 public:
  explicit QX_CheckBoxBoundItem(const QX_SchemaField* schemaField) : QX_BoundItem(schemaField) {}
  void Attach(QX_Wnd* ctrl) override;
  void Store() override;

 protected:
  void Show() override;
};
