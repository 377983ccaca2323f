// Binds the bits of a mask in a 32-bit field to a radio button. Mode 1: the
// button shows and sets the bits; mode 2: checked when a bit is set, and
// checking sets them; mode 3: checked when no bit is set, and checking
// clears them. A pair in modes 2 and 3 on one mask is an on/off choice.
#pragma once
#include "QX_BoundItem.h"

class QX_RadioBitBoundItem : public QX_BoundItem {
 public:
  QX_RadioBitBoundItem(const QX_SchemaField* schemaField, int32_t mask, int32_t mode)
      : QX_BoundItem(schemaField), mMask(mask), mMode(mode) {}
  void Attach(QX_Wnd* ctrl) override;
  void Store() override;

 protected:
  void Show() override;

 private:
  int32_t mMask;
  int32_t mMode;
};
