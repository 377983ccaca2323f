// Binds a date-time field (seconds) to a date-time picker; 0 is no date.
#pragma once
#include "QX_BoundItem.h"

class QX_DateTimeCtrlBoundItem : public QX_BoundItem {
 public:
  explicit QX_DateTimeCtrlBoundItem(const QX_SchemaField* schemaField) : QX_BoundItem(schemaField) {}
  void Attach(QX_Wnd* ctrl) override;
  void Store() override;

 protected:
  void Show() override;
};
