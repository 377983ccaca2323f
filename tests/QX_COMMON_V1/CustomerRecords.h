// The customer table's records as the thread tests look at them: walks that
// hold the table, records by RecId, and the soundness of the file and its
// indexes afterwards.
#pragma once
#include "QX_DbTable.h"
#include "QX_Path.h"
#include "QX_Record.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>

class QX_Status;

// Each customer, the table held throughout, until visit returns false.
void ForEachCustomer(QX_DbTable* table, const std::function<bool(QX_Record&)>& visit);
// RecId -> name of every customer; a RecId stored twice fails the test.
std::map<int32_t, std::string> Records(QX_DbTable* table);
std::set<int32_t> UniqueIds(QX_DbTable* table);
uint32_t UniqueIdOf(QX_DbTable* table, int32_t rec_id);
void Rename(QX_DbTable* table, int32_t rec_id, const char* name);
void Remove(QX_DbTable* table, int32_t rec_id);
uint32_t NextSlotId(QX_DbTable* table);
// The consistency check finds nothing, and the record-id and name indexes
// each list every record once.
void ExpectSound(const QX_Path& path, QX_DbTable* table, const std::string& label);
// Inserts without failing the test: the insert may be the one that gives way.
void TryInsert(QX_Status& status, QX_DbTable* table, int32_t rec_id, const char* name);
