// Binds the bits of a mask in a 32-bit field to a check box: checked when a
// bit is set; checking sets the bits, unchecking clears them.
#pragma once
#include "QX_BitBoundItem.h"

class QX_CheckBitBoundItem : public QX_BitBoundItem {
 public:
  QX_CheckBitBoundItem(const QX_SchemaField* schemaField, int32_t mask)
      : QX_BitBoundItem(schemaField, mask, kFollowsBits) {}
  void Attach(QX_Wnd* ctrl) override;
};
