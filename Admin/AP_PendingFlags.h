// Whether documents a device user sends are committed to QuickBooks as
// pending, per kind: the user's "PendingFlags" text holds one character a
// kind, the credit memos' first and the invoices' second. "1" is set; any
// other character, or none, is clear, so older and shorter texts read as
// "not pending".
#pragma once
#include "QX_String.h"

class AP_PendingFlags {
 public:
  // The kind's character position in the text.
  enum Kind { kCreditMemo = 0, kInvoice = 1, kKindCount };

  static AP_PendingFlags FromString(const QX_String& text);
  // Always one "1" or "0" a kind.
  QX_String ToString() const;

  bool IsSet(Kind kind) const { return mSet[kind]; }
  void Set(Kind kind, bool set) { mSet[kind] = set; }

 private:
  bool mSet[kKindCount] = {};
};
