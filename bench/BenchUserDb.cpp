/*
 * Fills a user database table by table with generated records, and times zlib on a whole file.
 * FillLargeUserDb hands Fill one callback per table; Fill opens the recordset, adds the records
 * inside one cache-use scope and lets Check end the program on a failure. The row functions only
 * set fields. Record ids follow from the record number, so invoices name customers, and lines name
 * invoices and items, without a look-up.
 */
#include "BenchUserDb.h"

#include "AP_DbUtility.h"
#include "AP_Schema.h"
#include "QX_DbCacheUse.h"
#include "QX_FieldValue.h"
#include "QX_File.h"
#include "QX_SchemaTable.h"

#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

// The counter's zero point means nothing here; only the difference between two calls does.
double Seconds() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void Check(const QX_Status& status, const char* what) {
  if (status.Ok()) return;
  printf("%s failed: %s\n", what, status.Description().c_str());
  exit(1);
}

void Fill(const QX_Schema& schema, const QX_Path& db, int32_t tableId, int count,
          const std::function<void(QX_Recordset&, int)>& fill) {
  QX_Status status;
  QX_Ref<QX_Recordset> rs;
  RS_RsForTable(rs, status, db, schema.FindTable(tableId), -1);
  QX_DbCacheUse scope(QX_DbCacheUse::Kind::kDefer);
  // One status runs through every step, so the first failure stops the loop and reaches Check.
  for (int i = 0; i < count && status.Ok(); ++i) {
    rs->AddNew(status);
    fill(*rs, i);
    rs->Update(status);
  }
  // The scope ends before Check looks at the status, so a failure in ending it is reported too.
  scope.End(status);
  Check(status, "filling");
}

void Customer(QX_Recordset& rs, int i, int32_t flags) {
  rs.GetFieldById(1901)->SetInt32(1000 + i);
  rs.GetFieldById(1904)->SetInt32(flags);
  rs.GetFieldById(1909)->SetString(QXU_Format("Customer %05d", i));
}

void Item(QX_Recordset& rs, int i, int32_t flags) {
  rs.GetFieldById(2901)->SetInt32(20000 + i);
  rs.GetFieldById(2904)->SetInt32(flags);
  rs.GetFieldById(2910)->SetString(QXU_Format("Item %05d", i));
  rs.GetFieldById(2911)->SetString(QXU_Format("Item %05d", i));
}

void Invoice(QX_Recordset& rs, int32_t recId, int i, int32_t flags) {
  rs.GetFieldById(8101)->SetInt32(recId);
  rs.GetFieldById(8104)->SetInt32(flags);
  // The id and the name must follow Customer's numbering: invoice 12345 gets customer 3345,
  // "Customer 02345", which is what Customer writes for record 2345.
  rs.GetFieldById(8110)->SetInt32(1000 + i % kCustomers);
  rs.GetFieldById(8112)->SetString(QXU_Format("Customer %05d", i % kCustomers));
  rs.GetFieldById(8119)->SetString(QXU_Format("INV%06d", i));
}

void Line(QX_Recordset& rs, int32_t recId, int32_t header, int i, int32_t flags) {
  rs.GetFieldById(8301)->SetInt32(recId);
  rs.GetFieldById(8304)->SetInt32(flags);
  rs.GetFieldById(8307)->SetInt32(i % kLines + 1);
  rs.GetFieldById(8308)->SetInt32(1);
  rs.GetFieldById(8309)->SetInt32(header);
  rs.GetFieldById(8311)->SetInt32(20000 + i % kItems);
  rs.GetFieldById(8316)->SetString(QXU_Format("Item %05d, line %d", i % kItems, i % kLines + 1));
}

void FillLargeUserDb(const QX_Path& db, const char* userName, int32_t userRecId, int32_t flags,
                     int32_t settingsFlags) {
  Fill(UsrSchema, db, 300, 1, [&](QX_Recordset& rs, int) {
    rs.GetFieldById(301)->SetInt32(userRecId);
    rs.GetFieldById(304)->SetInt32(settingsFlags);
    rs.GetFieldById(305)->SetString(userName);
  });
  // Every record came from the company database and names its record there,
  // as the company-to-user merge leaves them.
  Fill(UsrSchema, db, 1900, kCustomers, [&](QX_Recordset& rs, int i) {
    Customer(rs, i, flags);
    rs.GetFieldById(1903)->SetInt32(1 + i);
  });
  Fill(UsrSchema, db, 2900, kItems, [&](QX_Recordset& rs, int i) {
    Item(rs, i, flags);
    rs.GetFieldById(2903)->SetInt32(1 + i);
  });
  Fill(UsrSchema, db, 8100, kInvoices, [&](QX_Recordset& rs, int i) {
    Invoice(rs, 100000 + i, i, flags);
    rs.GetFieldById(8103)->SetInt32(1 + i);
  });
  Fill(UsrSchema, db, 8300, kInvoices * kLines, [&](QX_Recordset& rs, int i) {
    Line(rs, 200000 + i, 100000 + i / kLines, i, flags);
    rs.GetFieldById(8303)->SetInt32(1 + i);
  });
}

double ZlibSeconds(const QX_Path& file, unsigned long& packedSize, size_t& size) {
  QX_Status status;
  QX_File db(file, "rb");
  db.Open(status);
  std::vector<uint8_t> bytes(static_cast<size_t>(db.Size()));
  db.Read(status, bytes.data(), static_cast<int32_t>(bytes.size()));
  db.Close();
  Check(status, "reading the database");
  // compressBound gives the worst-case output size. packed goes into compress2 as the room in out
  // and comes back as the compressed size.
  uLongf packed = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<uint8_t> out(packed);
  // The clock starts after the file is read and the output buffer made, so only the compression is
  // timed.
  const double start = Seconds();
  compress2(out.data(), &packed, bytes.data(), static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  const double seconds = Seconds() - start;
  packedSize = packed;
  size = bytes.size();
  return seconds;
}

}  // namespace bench
