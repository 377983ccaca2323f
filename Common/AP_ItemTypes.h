// Item types: the small number a line carries beside an item's record id to
// say which of the eleven item tables the item lives in.
#pragma once
#include <cstdint>

struct AP_ItemTypePair {
  int16_t tableId;
  int16_t itemType;
};

class AP_ItemTypes {
 public:
  // The pairs in search order (the pull looks for an item by ListID in this
  // order), ended by a pair of zeros.
  static const AP_ItemTypePair kPairs[];

  // A line that refers to no item; no pair holds it.
  static const int32_t kNoItem = 12;

  // The type of the first pair holding the table id, 0 when none does.
  static int32_t ItemTypeForTable(int32_t table_id);
  // The table of the first pair holding the type, 0 when none does.
  static int32_t TableForItemType(int32_t item_type);
};
