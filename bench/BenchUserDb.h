// The user database of a large company for the benchmarks: 10k customers,
// 5k items, 20k invoices of 5 lines, and the settings record; plus the
// figure set beside the sync figures: the whole file compressed with zlib.
#pragma once
#include "QX_Path.h"
#include "QX_Recordset.h"
#include "QX_Schema.h"
#include "QX_Status.h"

#include <cstdint>
#include <functional>

namespace bench {

const int kCustomers = 10000;
const int kItems = 5000;
const int kInvoices = 20000;
const int kLines = 5;
const int kRecords = 1 + kCustomers + kItems + kInvoices * (1 + kLines);

double Seconds();
// Prints the failure and ends the program.
void Check(const QX_Status& status, const char* what);

// Adds count records to the table, each filled by fill (record number from 0).
void Fill(const QX_Schema& schema, const QX_Path& db, int32_t tableId, int count,
          const std::function<void(QX_Recordset&, int)>& fill);
void Customer(QX_Recordset& rs, int i, int32_t flags);
void Item(QX_Recordset& rs, int i, int32_t flags);
void Invoice(QX_Recordset& rs, int32_t recId, int i, int32_t flags);
void Line(QX_Recordset& rs, int32_t recId, int32_t header, int i, int32_t flags);

// Every record with the given SyncFlags and a company record id; the
// settings record (RecId userRecId, user name) with settingsFlags.
void FillLargeUserDb(const QX_Path& db, const char* userName, int32_t userRecId, int32_t flags,
                     int32_t settingsFlags);

// Compresses the whole file with zlib's default level; seconds taken.
double ZlibSeconds(const QX_Path& file, unsigned long& packedSize, size_t& size);

}  // namespace bench
