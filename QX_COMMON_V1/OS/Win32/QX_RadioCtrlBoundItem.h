// Binds a 32-bit field to one radio button of a group: the button is checked
// when the field holds its item value, and checking it stores that value.
#pragma once
#include "QX_BoundItem.h"

class QX_RadioCtrlBoundItem : public QX_BoundItem {
 public:
  QX_RadioCtrlBoundItem(const QX_SchemaField* schemaField, int32_t itemValue)
      : QX_BoundItem(schemaField), mItemValue(itemValue) {}
  void Attach(QX_Wnd* ctrl) override;
  void Store() override;

 protected:
  void Show() override;

 private:
  int32_t mItemValue;
};
