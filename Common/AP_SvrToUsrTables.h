// What a device user may see of the company's records, table by table: the
// documents and the parent (customer, vendor or header) that takes them
// along, the history settings of each document kind, and the lists and
// fields that the user's permission bits withhold. The company-to-user merge
// reads these when it adds records and when it applies the settings
// afterwards.
#pragma once
#include <cstdint>

// A document table and its parent. Headers also name the history settings
// of the user's UserConfig row; lines have 0 there.
struct AP_SvrToUsrDocTable {
  int32_t tableId;
  int32_t parentTableId;
  int32_t parentKeyField;  // the parent's RecId
  int32_t referenceField;
  int32_t parentFlagsField;
  int32_t flagsField;
  int32_t historyField;
  int32_t permissionField;  // bit 0x20: every document, whatever its prefix
  int32_t prefixField;
  int32_t dateField;
  int32_t numberField;
};

// A list the user's permission field may withhold (bit receiveBit), and
// fields of it hidden without bit visibleBit.
struct AP_SvrToUsrListTable {
  int32_t tableId;
  int32_t permissionField;
  int32_t receiveBit;  // 0: always received (customers pass the filter)
  int32_t visibleBit;
  int32_t flagsField;
  int32_t hiddenFields[4];  // ended by 0
};

const int32_t AP_DOC_ALL_DOCUMENTS_BIT = 0x20;

// Null for a table that is neither.
const AP_SvrToUsrDocTable* AP_SvrToUsrDocTableOf(int32_t tableId);
const AP_SvrToUsrListTable* AP_SvrToUsrListTableOf(int32_t tableId);
