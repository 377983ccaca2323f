// Binds the bits of a mask in a 32-bit field to a radio button, in one of
// the modes of QX_BitBoundItem (1, 2 or 3).
#pragma once
#include "QX_BitBoundItem.h"

class QX_RadioBitBoundItem : public QX_BitBoundItem {
 public:
  QX_RadioBitBoundItem(const QX_SchemaField* schemaField, int32_t mask, int32_t mode)
      : QX_BitBoundItem(schemaField, mask, mode) {}
  void Attach(QX_Wnd* ctrl) override;
};
