// Binds the bits of a mask in a 32-bit field to a check box: checked when a
// bit is set; checking sets the bits, unchecking clears them.
#pragma once
#include "QX_BoundItem.h"

class QX_CheckBitBoundItem : public QX_BoundItem {
 public:
  QX_CheckBitBoundItem(const QX_SchemaField* schemaField, int32_t mask)
      : QX_BoundItem(schemaField), mMask(mask) {}
  void Attach(QX_Wnd* ctrl) override;
  void Store() override;

 protected:
  void Show() override;

 private:
  int32_t mMask;
};
