// Rules shared by every merge stage and the device transfer code for the
// records of the synchronised tables. Fields are found by their names, so
// the functions serve the tables of every application schema alike. The
// functions never interpret single SyncFlags bits: each caller says which
// bits it sets and clears.
#pragma once
#include <cstdint>

class QX_Record;

// SyncFlags bits the callers name: deleted in QuickBooks, new on the device.
const int32_t SF_HST_DEL = 0x04;
const int32_t SF_PDA_NEW = 0x10;

// The record's RecId; 0 when it holds no such field.
int32_t GetRecId(QX_Record& record);
// The record's SyncFlags; 0 when it holds no such field.
int32_t GetSyncFlags(QX_Record& record);
// SyncFlags := (SyncFlags without clear) with set, so that a bit named in
// both ends up set; the field is made when the record lacks it.
void SetSyncFlags(QX_Record& record, int32_t set, int32_t clear);
