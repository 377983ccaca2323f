#include "AP_SvrToUsrTables.h"

namespace {

const AP_SvrToUsrDocTable kDocTables[] = {
    {7300, 1900, 1901, 7311, 1904, 7304, 348, 352, 353, 7319, 7320},
    {7500, 7300, 7301, 7509, 7304, 7504, 0, 0, 0, 0, 0},
    {7700, 1900, 1901, 7710, 1904, 7704, 371, 374, 375, 7716, 7717},
    {7900, 7700, 7701, 7909, 7704, 7904, 0, 0, 0, 0, 0},
    {8100, 1900, 1901, 8110, 1904, 8104, 380, 383, 384, 8118, 8119},
    {8300, 8100, 8101, 8309, 8104, 8304, 0, 0, 0, 0, 0},
    {8500, 6900, 6901, 8511, 6904, 8504, 446, 449, 450, 8517, 8518},
    {8700, 8500, 8501, 8709, 8504, 8704, 0, 0, 0, 0, 0},
};

const AP_SvrToUsrListTable kListTables[] = {
    {1900, 343, 0, 0x100, 1904, {1948, 1958, 1951, 0}},
    {2900, 400, 0x04, 0x40, 2904, {2925, 2934, 2936, 0}},
    {3500, 404, 0x04, 0x40, 3504, {3532, 0}},
    {4900, 410, 0x04, 0x40, 4904, {4932, 0}},
    {6900, 461, 0x04, 0x100, 6904, {6941, 0}},
};

}  // namespace

const AP_SvrToUsrDocTable* AP_SvrToUsrDocTableOf(int32_t tableId) {
  for (const AP_SvrToUsrDocTable& table : kDocTables) {
    if (table.tableId == tableId) return &table;
  }
  return nullptr;
}

const AP_SvrToUsrListTable* AP_SvrToUsrListTableOf(int32_t tableId) {
  for (const AP_SvrToUsrListTable& table : kListTables) {
    if (table.tableId == tableId) return &table;
  }
  return nullptr;
}
