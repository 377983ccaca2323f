// The records of an inventory adjustment review: one item of the company
// with its counted quantities, and the stock counts the devices sent. They
// are plain values filled by AP_InvAdjData, which owns them; the pointers
// between them stay valid as long as that data object lives.
#pragma once
#include "QX_DateTime.h"
#include "QX_String.h"

#include <cstdint>
#include <memory>
#include <vector>

struct AP_InvAdjCount;
struct AP_InvAdjItem;

// One counted quantity of one item in one stock count.
struct AP_InvAdjCountLine {
  int32_t mRecId = 0;
  QX_DateTime mDateTime{0};
  AP_InvAdjCount* mCount = nullptr;
  AP_InvAdjItem* mItem = nullptr;
  double mQuantity = 0;
};

struct AP_InvAdjItem {
  // The item kinds, as the record's table gives them.
  static const int32_t kInventory = 1;
  static const int32_t kNonInventory = 3;
  // mSendToQB while the load has not decided the inclusion yet.
  static const int32_t kUndecided = -1;

  int32_t mRecId = 0;
  QX_String mListId;
  int32_t mItemType = kInventory;
  QX_String mName;
  QX_String mFullName;
  QX_String mDesc;
  QX_String mBarcode;
  double mQbQoh = 0;
  double mAdjustment = 0;
  int32_t mSendToQB = kUndecided;
  std::vector<std::unique_ptr<AP_InvAdjCountLine>> mCountLines;

  bool IsIncluded() const { return mSendToQB == 1; }
  double TotalCount() const;
  // The counted total with the review's adjustment: the new quantity sent.
  double NewQuantity() const { return TotalCount() + mAdjustment; }
  double Difference() const { return NewQuantity() - mQbQoh; }
  // Counted items are included and uncounted ones not, without adjustment;
  // only an item that departs from that needs a review line.
  bool DiffersFromDefault() const;
};

// One stock count made on a device.
struct AP_InvAdjCount {
  int32_t mRecId = 0;
  QX_DateTime mTxnDate{0};
  int32_t mUserRecId = 0;
  QX_String mUserName;
  std::vector<AP_InvAdjCountLine*> mLines;
};

// Quantities as the review shows and writes them: up to five decimals, no
// trailing zeros, no point for a whole number.
QX_String AP_InvAdjQuantityText(double value);
