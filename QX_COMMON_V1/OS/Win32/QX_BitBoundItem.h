// Binds the bits of a mask in a 32-bit field to a control that is checked
// or not (a check box or a radio button). How the check and the bits
// follow each other is the mode: kFollowsBits shows and sets the bits;
// kSetsBits is checked when a bit is set, and checking sets them;
// kClearsBits is checked when no bit is set, and checking clears them. A
// pair of radio buttons in kSetsBits and kClearsBits on one mask is an
// on/off choice.
#pragma once
#include "QX_BoundItem.h"

class QX_BitBoundItem : public QX_BoundItem {
 public:
  enum Mode { kFollowsBits = 1, kSetsBits = 2, kClearsBits = 3 };

  void Store() override;

 protected:
  QX_BitBoundItem(const QX_SchemaField* schemaField, int32_t mask, int32_t mode)
      : QX_BoundItem(schemaField), mMask(mask), mMode(mode) {}
  void Show() override;

 private:
  int32_t mMask;
  int32_t mMode;
};
